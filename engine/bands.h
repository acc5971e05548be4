// A page's bands: the rows each lays out and keeps, each read by one Tesseract api under its
// deadline (the page's variables and pixels set up, its rows laid out, its own lines
// collected), and their lines put back together.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "cuts.h"
#include "page.h"
#include "reading.h"
#include "word_counts.h"

struct Pix;
namespace tesseract {
class TessBaseAPI;
}

namespace ocroscript {

enum class PageOutcome { kRead, kNotEnlarged, kNotRecognised, kTimedOut };

// Tesseract's range of credible resolutions (it takes the lowest for any other) and the
// pixels it reads around a line's box.
constexpr int kMinCredibleResolution = 70;
constexpr int kMaxCredibleResolution = 2400;
constexpr int kLineImagePadding = 8;

// The rows of a band's image: those laid out (LayOutRows) and those whose lines it keeps
// (CollectLines); the image's own height for a page read whole.
struct BandRows {
    int layout_top = 0;
    int layout_bottom = 0;
    int keep_top = 0;
    int keep_bottom = 0;
};

inline BandRows WholeImage(int height) { return {0, height, 0, height}; }

// Reads the image on `api` into `read` (its size set): its lines, in the image's pixels, its
// x-height and scale, and what the word list accepts of it; of a band, only its own lines,
// thresholded as `thresholded` says if given. `counts` are the model's language's.
PageOutcome ReadImage(tesseract::TessBaseAPI& api, const WordCounts& counts, Pix* pix, int quality,
                      const ReadingPolicy& policy, int deadline_ms, const BandRows& rows,
                      Pix* thresholded, Page* read);

// The bands of an image `height` rows tall cut at `cuts` (FindCuts, which found its ink
// between `ink_top` and `ink_bottom`); the image whole when there are none.
std::vector<BandRows> BandsBetween(const std::vector<Cut>& cuts, int ink_top, int ink_bottom,
                                   int height);

// The bands' lines moved into `lines`, in the pixels of the image they were cut from (band b
// starting at its row `starts[b]`), top to bottom, and their score added to `score`.
void JoinBands(std::vector<Page>* band_pages, const std::vector<int>& starts,
               std::vector<Line>* lines, ReadingScore* score);

// The time left of `deadline_ms` (0: none) since `start`; -1 when none is left.
int MillisecondsLeft(std::chrono::steady_clock::time_point start, int deadline_ms);

}  // namespace ocroscript
