// ocroscript: recognises a page image with Tesseract and prints it as hOCR.
#pragma once

#include <string>
#include <vector>

namespace ocroscript {

// One recognised text line, in page pixels (left, top, right, bottom).
struct Line {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    std::vector<std::string> words;
};

struct Page {
    int width = 0;
    int height = 0;
    std::vector<Line> lines;
};

struct Request {
    bool help = false;
    std::string language;  // as the user gave it, before ModelLanguage()
    std::string image;
};

// The usage line, also printed for argument errors.
extern const char kUsage[];

bool ParseArguments(int argc, const char* const* argv, Request* request, std::string* error);

// The Tesseract model that reads the given --tesslanguage best.
std::string ModelLanguage(const std::string& tesslanguage);

// Finds a folder holding every model of `model` (e.g. "Latin" or "eus+eng"):
// a tessdata folder next to the executable, else the system's.
bool FindModelFolder(const std::string& model, std::string* folder);

// Recognises the image; `error` gets one line when it returns false.
bool RecognizePage(const std::string& image_path, const std::string& tesslanguage, Page* page,
                   std::string* error);

// The hOCR document. The dialog relies on the exact layout of its first four lines.
std::string FormatHocr(const Page& page);

// Everything `main` does; prints the document on success, sets `error` on failure.
bool Run(int argc, const char* const* argv, std::string* error);

}  // namespace ocroscript
