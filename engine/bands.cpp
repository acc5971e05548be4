// One band read by one api: Tesseract set up for the page, the band's rows laid out, its lines
// collected, within the time the page has left.
#include "bands.h"

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>

#include <algorithm>
#include <climits>
#include <utility>

#include "geometry.h"
#include "pix_ptr.h"
#include "preparation.h"
#include "results.h"
#include "serial_openmp.h"

namespace ocroscript {

namespace {

// The narrowest page, in pixels, that Sauvola's thresholds can read.
constexpr int kMinLocalThresholdSide = 16;

// The page's pixels and Tesseract's variables for this page, up to recognition: `*large` gets
// the enlarged image when the reading enlarges the page. False when it cannot be enlarged.
bool PreparePage(tesseract::TessBaseAPI& api, const Reading& reading, Pix* pix, int quality,
                 Page* page, PixPtr* large) {
    for (const auto& [name, value] : reading.variables)
        api.SetVariable(name.c_str(), value.c_str());
    // Local thresholds need a window of several pixels inside the page, or recognition fails:
    // a sliver of a page gets one threshold for all of it.
    if (std::min(page->width, page->height) < kMinLocalThresholdSide)
        api.SetVariable("thresholding_method", "0");
    // The LSTM keeps each character's runners-up only when asked to.
    api.SetVariable("lstm_choice_mode", reading.alternatives ? "2" : "0");
    api.SetPageSegMode(tesseract::PSM_AUTO);
    api.SetImage(pix);
    page->steepness =
        MayEnlarge(reading, static_cast<int>(pixGetYRes(pix)), quality) ? EdgeSteepness(pix) : 0;
    const bool enlarge = page->steepness > 0 && page->steepness >= reading.enlarge_min_steepness;
    page->x_height = enlarge ? LayoutXHeight(api) : 0;
    page->scale = ScaleFor(reading, page->x_height);
    if (page->scale > 1) {
        *large = EnlargeImage(pix, page->scale, reading.interpolation);
        if (!*large) return false;
        // The layout found on the scan is dropped with it.
        api.SetImage(large->get());
    }
    // What the recognizer reads, sharpened: the layout stays the one found on the unsharpened
    // image. Without memory for it, the page is read as it is.
    if (Sharpens(reading, quality)) {
        PixPtr gray = SharpenedGray(*large ? large->get() : pix, reading.sharpen_half_width,
                                    reading.sharpen_fraction);
        // Tesseract owns its input image.
        if (gray) api.SetInputImage(gray.release());
    }
    return true;
}

// Only rows `top` to `bottom` of the api's image are laid out, thresholded by the api or as
// `thresholded` (if given) says: its other rows, a band's neighbours, are left out of it and only
// read where its lines reach into them, as they are read on the page whole. False without memory
// for it.
bool LayOutRows(tesseract::TessBaseAPI& api, int top, int bottom, Pix* thresholded) {
    PixPtr input(pixClone(api.GetInputImage()));
    PixPtr binary(thresholded ? pixClone(thresholded) : api.GetThresholdedImage());
    if (!input || !binary) return false;
    PixPtr band(pixCopy(nullptr, binary.get()));
    if (!band) return false;
    const int width = static_cast<int>(pixGetWidth(band.get()));
    const int height = static_cast<int>(pixGetHeight(band.get()));
    for (const auto& [from, to] :
         {std::pair<int, int>{0, top}, std::pair<int, int>{bottom, height}}) {
        if (to <= from) continue;
        BOX* box = boxCreate(0, from, width, to - from);
        if (!box) return false;
        pixClearInRect(band.get(), box);
        boxDestroy(&box);
    }
    // Tesseract judges sizes by the resolution of the image it lays out.
    pixCopyResolution(band.get(), input.get());
    api.SetImage(band.get());
    // Tesseract owns its input image.
    api.SetInputImage(input.release());
    return true;
}

}  // namespace

// Reads the image on `api` into `read` (its size set): its lines, in the image's pixels, its
// x-height and scale, and what the word list accepts of it; of a band, only its own lines,
// thresholded as `thresholded` says if given. `thresholding` is the model's, `counts` its
// language's.
PageOutcome ReadImage(tesseract::TessBaseAPI& api, const std::string& thresholding,
                      const WordCounts& counts, Pix* pix, int quality, const Reading& reading,
                      int deadline_ms, const BandRows& rows, Pix* thresholded, Page* read) {
    // OpenMP's settings are a thread's own.
    SerialiseOpenMp();
    api.SetVariable("thresholding_method", thresholding.c_str());
    PixPtr large;
    if (!PreparePage(api, reading, pix, quality, read, &large)) return PageOutcome::kNotEnlarged;
    if ((thresholded || rows.layout_top > 0 || rows.layout_bottom < read->height) &&
        !LayOutRows(api, rows.layout_top, rows.layout_bottom, thresholded)) {
        api.Clear();
        return PageOutcome::kNotRecognised;
    }
    tesseract::ETEXT_DESC monitor;
    monitor.set_deadline_msecs(deadline_ms);
    const int recognised = api.Recognize(&monitor);
    if (monitor.deadline_exceeded()) {
        api.Clear();
        return PageOutcome::kTimedOut;
    }
    if (recognised != 0) {
        api.Clear();
        return PageOutcome::kNotRecognised;
    }
    if (large) {
        Page enlarged;
        enlarged.width = static_cast<int>(pixGetWidth(large.get()));
        enlarged.height = static_cast<int>(pixGetHeight(large.get()));
        CollectLines(api, reading, counts, 0, INT_MAX, &enlarged);
        ScaleLinesBack(read->scale, read->width, read->height, &enlarged.lines);
        read->lines = std::move(enlarged.lines);
        read->score = enlarged.score;
    } else {
        CollectLines(api, reading, counts, rows.keep_top, rows.keep_bottom, read);
    }
    // The page's images are let go before the next one is read.
    api.Clear();
    return PageOutcome::kRead;
}

// The time left of `deadline_ms` (0: none) since `start`; -1 when none is left.
int MillisecondsLeft(std::chrono::steady_clock::time_point start, int deadline_ms) {
    if (deadline_ms <= 0) return 0;
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now() - start)
                           .count();
    return spent >= deadline_ms ? -1 : static_cast<int>(deadline_ms - spent);
}

}  // namespace ocroscript
