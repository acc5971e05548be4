// The ocroscript command: its arguments, and the run that `main` makes of them.
#pragma once

#include <string>

namespace ocroscript {

struct Request {
    bool help = false;
    std::string language;  // as the user gave it, before ModelLanguage()
    std::string image;
};

bool ParseArguments(int argc, const char* const* argv, Request* request, std::string* error);

// Everything `main` does; prints the document on success, sets `error` on failure.
bool Run(int argc, const char* const* argv, std::string* error);

}  // namespace ocroscript
