// Recognising a page image with Tesseract, as the reading says.
#pragma once

#include <string>

#include "page.h"
#include "reading.h"

namespace ocroscript {

// Recognises the image: the page's size and its lines, fitted (FitLines), in the scan's
// pixels. `error` gets one line when it returns false.
bool RecognizePage(const std::string& image_path, const std::string& tesslanguage, Page* page,
                   std::string* error);
bool RecognizePage(const std::string& image_path, const std::string& tesslanguage,
                   const Reading& reading, Page* page, std::string* error);

}  // namespace ocroscript
