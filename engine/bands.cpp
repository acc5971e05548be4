// A page's bands: where each lies, each read by one api under the deadline, and joined again.
#include "bands.h"

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>

#include <algorithm>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "geometry.h"
#include "pix_ptr.h"
#include "preparation.h"
#include "results.h"
#include "serial_openmp.h"

namespace ocroscript {

namespace {

// The narrowest page, in pixels, that Sauvola's thresholds can read.
constexpr int kMinLocalThresholdSide = 16;

// The policy's variables on the api, its thresholds and characters first.
void SetPolicyVariables(tesseract::TessBaseAPI& api, const ReadingPolicy& policy) {
    api.SetVariable("thresholding_method",
                    std::to_string(static_cast<int>(policy.thresholding)).c_str());
    api.SetVariable("tessedit_char_whitelist", policy.characters.c_str());
    for (const auto& [name, value] : policy.variables) api.SetVariable(name.c_str(), value.c_str());
}

// The page's pixels and Tesseract's variables for this page, up to recognition: `*large` gets
// the enlarged image when the policy enlarges the page. False when it cannot be enlarged.
bool PreparePage(tesseract::TessBaseAPI& api, const ReadingPolicy& policy, Pix* pix, int quality,
                 Page* page, PixPtr* large) {
    SetPolicyVariables(api, policy);
    // Local thresholds need a window of several pixels inside the page, or recognition fails:
    // a sliver of a page gets one threshold for all of it.
    if (std::min(page->width, page->height) < kMinLocalThresholdSide)
        api.SetVariable("thresholding_method", "0");
    api.SetPageSegMode(tesseract::PSM_AUTO);
    api.SetImage(pix);
    page->steepness =
        MayEnlarge(policy, static_cast<int>(pixGetYRes(pix)), quality) ? EdgeSteepness(pix) : 0;
    const bool enlarge = page->steepness > 0 && page->steepness >= policy.enlarging->min_steepness;
    page->x_height = enlarge ? LayoutXHeight(api) : 0;
    page->scale = ScaleFor(policy, page->x_height);
    if (page->scale > 1) {
        *large = EnlargeImage(pix, page->scale, policy.enlarging->interpolation);
        if (!*large) return false;
        // The layout found on the scan is dropped with it.
        api.SetImage(large->get());
    }
    // What the recognizer reads, sharpened: the layout stays the one found on the unsharpened
    // image. Without memory for it, the page is read as it is.
    if (Sharpens(policy, quality)) {
        PixPtr gray = SharpenedGray(*large ? large->get() : pix, policy.sharpening->half_width,
                                    policy.sharpening->fraction);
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
PageOutcome ReadImage(tesseract::TessBaseAPI& api, const WordCounts& counts, Pix* pix, int quality,
                      const ReadingPolicy& policy, int deadline_ms, const BandRows& rows,
                      Pix* thresholded, Page* read) {
    // OpenMP's settings are a thread's own.
    SerialiseOpenMp();
    PixPtr large;
    if (!PreparePage(api, policy, pix, quality, read, &large)) return PageOutcome::kNotEnlarged;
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
        CollectLines(api, policy.accents, counts, 0, INT_MAX, &enlarged);
        ScaleLinesBack(read->scale, read->width, read->height, &enlarged.lines);
        read->lines = std::move(enlarged.lines);
        read->score = enlarged.score;
    } else {
        CollectLines(api, policy.accents, counts, rows.keep_top, rows.keep_bottom, read);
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

std::vector<BandRows> BandsBetween(const std::vector<Cut>& cuts, int ink_top, int ink_bottom,
                                   int height) {
    if (cuts.empty()) return {WholeImage(height)};
    // A band's own rows, and those it lays out: a line or two beyond each cut. The white
    // above the first line and below the last is left out but for the thresholds' margin.
    std::vector<BandRows> bands;
    BandRows band{ink_top, 0, 0, 0};
    for (const Cut& cut : cuts) {
        band.layout_bottom = cut.below;
        band.keep_bottom = cut.row;
        bands.push_back(band);
        band = {cut.above, 0, cut.row, 0};
    }
    band.layout_bottom = ink_bottom;
    band.keep_bottom = height;
    bands.push_back(band);
    return bands;
}

void JoinBands(std::vector<Page>* band_pages, const std::vector<int>& starts,
               std::vector<Line>* lines, ReadingScore* score) {
    for (size_t b = 0; b < band_pages->size(); ++b) {
        for (Line& line : (*band_pages)[b].lines) {
            line.top += starts[b];
            line.bottom += starts[b];
            line.baseline_left += starts[b];
            lines->push_back(std::move(line));
        }
        *score += (*band_pages)[b].score;
    }
}

}  // namespace ocroscript
