// Recognising a page image with Tesseract, as the reading says.
#pragma once

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bands.h"
#include "page.h"
#include "reading.h"
#include "word_counts.h"

struct Pix;
namespace tesseract {
class TessBaseAPI;
}

namespace ocroscript {

class BandPool;

// Tesseract with its model loaded, for the pages of a document one after another, a page's
// bands (ReadingPolicy::banding) at once on as many threads as it has models. One per page read at
// once. The caller keeps the libraries' output off the streams (QuietStreams).
class Recognizer {
  public:
    Recognizer();
    ~Recognizer();

    // Looks for the model that reads `tesslanguage` (`error` gets one line when it returns
    // false) and loads it, once for each of `threads`, on threads of their own while the
    // caller goes on (decoding the page, say); a page's reading waits for them once it is
    // prepared. No other recognizer may load or read meanwhile: some of
    // Tesseract's variables are the process's.
    bool Start(const std::string& tesslanguage, const ReadingPolicy& policy, int threads,
               std::string* error);

    // Waits for Start's models; false, with the line that says so, when none loaded.
    bool Loaded(std::string* error);

    // Reads the scan (`quality`: its JpegQuality) into `page`: its size and its lines, fitted
    // (FitLines), in the scan's pixels. Recognition stops after `deadline_ms` (0: never),
    // through Tesseract's own monitor. A page is read twice within that time, as the reading
    // and as Tesseract reads it alone (ReadsAgain, MergesPlain), and the two made one
    // (KeepsPlain, MergeReadings); its rows are then joined and its columns kept apart.
    PageOutcome Recognize(Pix* pix, int quality, int deadline_ms, Page* page);

    // A reader of a document whose bands are read by whichever reader's model is free, its
    // own one model among them. Set before its first page.
    void Share(BandPool* pool) { pool_ = pool; }
    // Once this reader has no page left: reads the others' bands until all have finished.
    void Help();

  private:
    // A reading of the scan made ready for recognition: the image its steps leave and the
    // bands it is read in.
    struct Prepared;

    // Waits for Start's models; false when none loaded.
    bool Models();
    // Evens and turns the scan (a JPEG of that quality, 0: none) as the reading says, and finds
    // the bands it is read in.
    static void Prepare(Pix* pix, int quality, const ReadingPolicy& reading, Page* page,
                        Prepared* prepared);
    // Reads the bands of every reading at once, as many at a time as there are models (no
    // model loads meanwhile), within `deadline_ms`; then the readings' pages get their lines.
    void ReadPrepared(const std::vector<Prepared*>& readings, int quality, int deadline_ms);
    // The reading's page from its bands, in the scan's pixels, or why it was not read.
    static PageOutcome Finish(Prepared* prepared);

    std::vector<std::unique_ptr<tesseract::TessBaseAPI>> apis_;
    ReadingPolicy policy_;
    // How common the words of the model's language are, for the merge (MergeReadings) and for
    // words read with French accents (CollectLines).
    WordCounts counts_;
    std::string language_;
    int threads_ = 1;
    BandPool* pool_ = nullptr;
    std::thread loader_;
};

}  // namespace ocroscript
