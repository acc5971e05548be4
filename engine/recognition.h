// Recognising a page image with Tesseract, as the reading says.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "page.h"
#include "reading.h"

struct Pix;
namespace tesseract {
class TessBaseAPI;
}

namespace ocroscript {

enum class PageOutcome { kRead, kNotEnlarged, kNotRecognised, kTimedOut };

// Tesseract with its model loaded, for the pages of a document one after another, a page's
// bands (Reading::parts) at once on as many threads as it has models. One per page read at
// once. The caller keeps the libraries' output off the streams (QuietStreams).
class Recognizer {
  public:
    Recognizer();
    ~Recognizer();
    Recognizer(const Recognizer&) = delete;
    Recognizer& operator=(const Recognizer&) = delete;

    // Loads the model that reads `tesslanguage`, once for each of `threads`; `error` gets one
    // line when it returns false.
    bool Init(const std::string& tesslanguage, const Reading& reading, int threads,
              std::string* error);

    // Reads the scan (`quality`: its JpegQuality) into `page`: its size and its lines, fitted
    // (FitLines), in the scan's pixels. Recognition stops after `deadline_ms` (0: never),
    // through Tesseract's own monitor. A page the reading is unsure of is read twice
    // (ReadsAgain) within that time.
    PageOutcome Recognize(Pix* pix, int quality, int deadline_ms, Page* page);

  private:
    PageOutcome ReadOnce(Pix* pix, int quality, const Reading& reading, int deadline_ms,
                         Page* page);
    PageOutcome ReadBands(Pix* pix, int quality, const Reading& reading, int deadline_ms,
                          Page* read);

    std::vector<std::unique_ptr<tesseract::TessBaseAPI>> apis_;
    Reading reading_;
    std::string thresholding_;
};

// Recognises the image: the page's size and its lines, fitted (FitLines), in the scan's
// pixels. `error` gets one line when it returns false.
bool RecognizePage(const std::string& image_path, const std::string& tesslanguage, Page* page,
                   std::string* error);
bool RecognizePage(const std::string& image_path, const std::string& tesslanguage,
                   const Reading& reading, Page* page, std::string* error);

// True for kRead; else false, with the outcome's line for the image in `error`.
bool ReportOutcome(PageOutcome outcome, const std::string& image_path, std::string* error);

}  // namespace ocroscript
