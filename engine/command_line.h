// The ocroscript command: its arguments, and the run that `main` makes of them.
#pragma once

#include <string>

namespace ocroscript {

// The environment variable that names a file for the run's progress: a line "READ/PAGES" as
// each page has been read, apart from the document and the error line.
constexpr char kProgressVariable[] = "OCROSCRIPT_PROGRESS";

struct Request {
    bool help = false;
    std::string language;  // as the user gave it, before ModelLanguage()
    std::string image;
};

bool ParseArguments(int argc, const char* const* argv, Request* request, std::string* error);

// Everything `main` does; prints the document on success, sets `error` on failure.
bool Run(int argc, const char* const* argv, std::string* error);

}  // namespace ocroscript
