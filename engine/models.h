// Which Tesseract model reads a language, and where it is found.
#pragma once

#include <string>

namespace ocroscript {

// The Tesseract model that reads the given --tesslanguage best.
std::string ModelLanguage(const std::string& tesslanguage);

// Finds a folder holding every model of `model` (e.g. "Latin" or "eus+eng"):
// a tessdata folder next to the executable, else the system's.
bool FindModelFolder(const std::string& model, std::string* folder);

}  // namespace ocroscript
