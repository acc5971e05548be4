// Recognising a page image with Tesseract, as the reading says.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <thread>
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

    // As Init, but only the model's file is looked for here: the models load on a thread of
    // their own while the caller goes on (decoding the page, say), and a page's reading waits
    // for as many as it needs once it is prepared; a page read whole needs one, and the
    // loading stops there if it can. No other recognizer may load or read meanwhile: some of
    // Tesseract's variables are the process's.
    bool Start(const std::string& tesslanguage, const Reading& reading, int threads,
               std::string* error);

    // Waits for the first of Start's models; false, with the line that says so, when it did
    // not load.
    bool Loaded(std::string* error);

    // Reads the scan (`quality`: its JpegQuality) into `page`: its size and its lines, fitted
    // (FitLines), in the scan's pixels. Recognition stops after `deadline_ms` (0: never),
    // through Tesseract's own monitor. A coarse page (MergesPlain) or one the reading is
    // unsure of (ReadsAgain) is read twice within that time.
    PageOutcome Recognize(Pix* pix, int quality, int deadline_ms, Page* page);

  private:
    // Loads the next model; false when it does not load (`failed_` if it was the first).
    bool LoadOne();
    // The first `wanted` models (at most Start's `threads`), once the loader has stopped;
    // false when the first did not load.
    bool Models(int wanted);
    // One reading of the scan, its lines not yet fitted: in bands on every model if it may be
    // cut (`model` 0), else whole on that model (-1: the first, while another reads beside).
    PageOutcome ReadOnce(Pix* pix, int quality, const Reading& reading, int deadline_ms, int model,
                         Page* page);
    PageOutcome ReadBands(Pix* pix, int quality, const Reading& reading, int deadline_ms, int model,
                          Page* read);

    std::vector<std::unique_ptr<tesseract::TessBaseAPI>> apis_;
    Reading reading_;
    std::string thresholding_;
    std::string language_;
    std::string folder_;
    std::string model_;
    int threads_ = 1;
    std::thread loader_;
    std::mutex wanted_mutex_;
    int wanted_ = 0;       // 0: as many as `threads_`
    bool failed_ = false;  // the first model did not load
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
