// One page read: its readings prepared, their bands read on the models, the two made one.
#include "recognition.h"

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "band_pool.h"
#include "bands.h"
#include "columns.h"
#include "cuts.h"
#include "geometry.h"
#include "merging.h"
#include "pix_ptr.h"
#include "preparation.h"
#include "rows.h"
#include "serial_openmp.h"

namespace ocroscript {

// The reading's image, its bands and what they read.
struct Recognizer::Prepared {
    const ReadingPolicy* policy = nullptr;
    Page* page = nullptr;
    // What is read: the scan, or the image the reading's steps made of it.
    Pix* pix = nullptr;
    PixPtr normalised;
    PixPtr turned;
    // The rows of each band of the image, top to bottom; a page read whole is one band.
    std::vector<BandRows> rows;
    // Once the models are there: each band's image (none for a page read whole), its first
    // row on the page, and for one thresholding of the whole page, its thresholded rows.
    std::vector<PixPtr> images;
    std::vector<PixPtr> binaries;
    std::vector<int> starts;
    std::vector<Page> band_pages;
    std::vector<PageOutcome> outcomes;
};

namespace {

// Uneven paper and pale ink on it are normalised first; without memory for it the page is
// read as it is. Returns the image read from here on.
Pix* NormaliseBackground(Pix* pix, const ReadingPolicy& policy, Page* page, PixPtr* normalised) {
    page->levels = PageLevels();
    page->background_normalised = page->contrast_stretched = false;
    if (!policy.background || !MeasureLevels(pix, &page->levels) ||
        !NormalisesBackground(policy, page->levels))
        return pix;
    // Only a page whose paper varies is stretched: on even paper, ink as pale as that is
    // mostly small print blurred, whose noise a stretch raises into ink.
    bool stretched = false;
    *normalised = NormalisedBackground(pix, policy.background->stretch_below_contrast.value_or(0),
                                       &stretched);
    if (!*normalised) return pix;
    page->background_normalised = true;
    page->contrast_stretched = stretched;
    return normalised->get();
}

// Lines turned on the page run into each other where they are set close; straightened, the
// recognizer finds every one. Without memory for it, the page is read as it is.
Pix* Straighten(Pix* pix, const ReadingPolicy& policy, Page* page, PixPtr* turned) {
    page->deskewed = 0;
    if (!policy.deskewing) return pix;
    double skew = 0;
    PixPtr converted;
    Pix* gray = ReadOnlyGray(pix, &converted);
    if (!gray || !FindSkew(gray, &skew) || !Deskews(policy, pixGetXRes(pix), skew)) return pix;
    *turned = TurnedGray(gray, skew);
    if (!*turned) return pix;
    page->deskewed = skew;
    return turned->get();
}

// The bands the image is read in. Bands read as the page does whole only where each band's
// own rows are thresholded as on the page: by local thresholds (Sauvola's), taken from around
// them, or by one threshold of the whole page (Otsu's) cut to them. An enlarged page's layout
// is found on it whole, and so are Leptonica's tiled thresholds.
std::vector<BandRows> BandsOf(Pix* pix, int quality, const ReadingPolicy& policy) {
    const int height = static_cast<int>(pixGetHeight(pix));
    const int dpi = static_cast<int>(pixGetYRes(pix));
    const bool may_cut = policy.thresholding != Thresholding::kLeptonicaOtsu &&
                         !MayEnlarge(policy, dpi, quality) && CutsIntoBands(policy, dpi);
    int ink_top = 0, ink_bottom = height;
    const std::vector<Cut> cuts =
        may_cut ? FindCuts(pix, policy.banding->most, &ink_top, &ink_bottom) : std::vector<Cut>();
    return BandsBetween(cuts, ink_top, ink_bottom, height);
}

}  // namespace

PageOutcome Recognizer::Recognize(Pix* pix, int quality, int deadline_ms, Page* page) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    page->read_again = page->plain_kept = false;
    // Tesseract's own reading is what a user would otherwise have got. A coarse page is merged
    // with it line by line; any other keeps it unless the first is better (KeepsPlain). It is
    // cut into the first reading's bands, which read as the page does whole.
    const bool merges = MergesPlain(policy_, static_cast<int>(pixGetYRes(pix)));
    const ReadingPolicy plain_policy = PlainPolicy(policy_);
    Page plain;
    Prepared first_read, plain_read;
    Prepare(pix, quality, policy_, page, &first_read);
    // The two are read at once where the page is merged, or where there is a model for each
    // band of both. Else the plain one is read after the first, and only where the first
    // leaves the choice open (ReadsAgain).
    const bool beside = (merges && (pool_ || threads_ > 1)) ||
                        (policy_.second && policy_.second->every_page && !pool_ &&
                         threads_ >= 2 * static_cast<int>(first_read.rows.size()));
    if (beside) Prepare(pix, quality, plain_policy, &plain, &plain_read);
    ReadPrepared(beside ? std::vector<Prepared*>{&first_read, &plain_read}
                        : std::vector<Prepared*>{&first_read},
                 quality, deadline_ms);
    const PageOutcome first = Finish(&first_read);
    PageOutcome plain_outcome = beside ? Finish(&plain_read) : PageOutcome::kNotRecognised;
    if (first != PageOutcome::kRead) return first;
    const int left_ms = MillisecondsLeft(start, deadline_ms);
    if (!beside && (merges || ReadsAgain(policy_, page->score, page->levels)) && left_ms >= 0) {
        Prepare(pix, quality, plain_policy, &plain, &plain_read);
        ReadPrepared({&plain_read}, quality, left_ms);
        plain_outcome = Finish(&plain_read);
    }
    if (plain_outcome == PageOutcome::kRead) {
        page->read_again = true;
        if (merges) {
            page->plain_kept = MergeReadings(plain, counts_, page) > 0;
        } else if (KeepsPlain(policy_, page->score, page->levels, plain.score)) {
            // The plain reading measures nothing of the page: the levels stay the first's.
            plain.levels = page->levels;
            plain.read_again = plain.plain_kept = true;
            *page = std::move(plain);
        }
    }
    if (policy_.layout.join_row_pieces) JoinRowPieces(page);
    if (policy_.layout.columns_apart) ReadColumnsApart(page);
    FitLines(page);
    return first;
}

void Recognizer::Prepare(Pix* pix, int quality, const ReadingPolicy& policy, Page* page,
                         Prepared* prepared) {
    prepared->policy = &policy;
    prepared->page = page;
    page->width = static_cast<int>(pixGetWidth(pix));
    page->height = static_cast<int>(pixGetHeight(pix));
    page->lines.clear();
    page->score = ReadingScore();
    pix = NormaliseBackground(pix, policy, page, &prepared->normalised);
    pix = Straighten(pix, policy, page, &prepared->turned);
    prepared->pix = pix;
    prepared->rows = BandsOf(pix, quality, policy);
}

void Recognizer::ReadPrepared(const std::vector<Prepared*>& readings, int quality,
                              int deadline_ms) {
    // Each band's page, outcome and first row; the image read whole is one band.
    const auto sized = [](Prepared* prepared) {
        const size_t bands = prepared->rows.size();
        prepared->outcomes.assign(bands, PageOutcome::kNotRecognised);
        prepared->band_pages.assign(bands, Page());
        prepared->starts.assign(bands, 0);
        prepared->images.clear();
        prepared->binaries.clear();
        prepared->band_pages[0].width = static_cast<int>(pixGetWidth(prepared->pix));
        prepared->band_pages[0].height = static_cast<int>(pixGetHeight(prepared->pix));
    };
    for (Prepared* prepared : readings) sized(prepared);
    // Every model is loaded before any of them reads: some of Tesseract's variables are the
    // process's.
    if (!Models()) return;
    for (Prepared* prepared : readings) {
        const int width = static_cast<int>(pixGetWidth(prepared->pix));
        const int height = static_cast<int>(pixGetHeight(prepared->pix));
        const size_t bands = prepared->rows.size();
        if (bands == 1) continue;
        // The one threshold of the whole page, cut to each band.
        PixPtr binary;
        const bool otsu = prepared->policy->thresholding == Thresholding::kOtsu;
        if (otsu) {
            SerialiseOpenMp();
            tesseract::TessBaseAPI& api = *apis_.front();
            api.SetVariable("thresholding_method", "0");
            api.SetImage(prepared->pix);
            binary.reset(api.GetThresholdedImage());
            api.Clear();
        }
        // Each band is cut with as many of its neighbours' rows as the thresholds of its own
        // rows take in, and the recognizer reads around its lines.
        const int resolution = std::clamp(static_cast<int>(pixGetYRes(prepared->pix)),
                                          kMinCredibleResolution, kMaxCredibleResolution);
        double window = 0;
        apis_.front()->GetDoubleVariable("thresholding_window_size", &window);
        const int margin = static_cast<int>(std::ceil(window * resolution)) + kLineImagePadding;
        prepared->images.resize(bands);
        prepared->binaries.resize(bands);
        bool cut = !otsu || binary;
        for (size_t b = 0; b < bands && cut; ++b) {
            const BandRows& rows = prepared->rows[b];
            prepared->starts[b] = std::max(0, rows.layout_top - margin);
            const int end = std::min(height, rows.layout_bottom + margin);
            BOX* box = boxCreate(0, prepared->starts[b], width, end - prepared->starts[b]);
            if (box) {
                prepared->images[b].reset(pixClipRectangle(prepared->pix, box, nullptr));
                if (binary)
                    prepared->binaries[b].reset(pixClipRectangle(binary.get(), box, nullptr));
            }
            boxDestroy(&box);
            cut = prepared->images[b] && (!binary || prepared->binaries[b]);
            prepared->band_pages[b].width = width;
            prepared->band_pages[b].height = end - prepared->starts[b];
        }
        // Without memory for the bands, the page is read whole.
        if (!cut) {
            prepared->rows = {WholeImage(height)};
            sized(prepared);
        }
    }
    struct Task {
        Prepared* reading;
        size_t band;
    };
    std::vector<Task> tasks;
    for (Prepared* prepared : readings)
        for (size_t b = 0; b < prepared->rows.size(); ++b) tasks.push_back({prepared, b});
    // The page's time is that of its bands together.
    const auto start = std::chrono::steady_clock::now();
    const auto read = [&](const Task& task, tesseract::TessBaseAPI& api) {
        Prepared& prepared = *task.reading;
        const size_t b = task.band;
        const int left_ms = MillisecondsLeft(start, deadline_ms);
        if (left_ms < 0) {
            prepared.outcomes[b] = PageOutcome::kTimedOut;
            return;
        }
        const bool whole = prepared.images.empty();
        const BandRows& own = prepared.rows[b];
        const int top = prepared.starts[b];
        prepared.outcomes[b] =
            ReadImage(api, counts_, whole ? prepared.pix : prepared.images[b].get(), quality,
                      *prepared.policy, left_ms,
                      whole ? own
                            : BandRows{own.layout_top - top, own.layout_bottom - top,
                                       own.keep_top - top, own.keep_bottom - top},
                      whole || prepared.binaries.empty() ? nullptr : prepared.binaries[b].get(),
                      &prepared.band_pages[b]);
        if (!whole) prepared.images[b].reset();
    };
    // A document's bands go to whichever reader's model is free.
    if (pool_) {
        std::vector<BandPool::Task> shared;
        for (const Task& task : tasks) {
            const BandRows& rows = task.reading->rows[task.band];
            shared.push_back({[&read, &task](tesseract::TessBaseAPI& api) { read(task, api); },
                              static_cast<double>(rows.layout_bottom - rows.layout_top) /
                                  std::max(1, static_cast<int>(pixGetYRes(task.reading->pix)))});
        }
        pool_->Read(shared, *apis_.front());
        return;
    }
    // Each model takes the next band of any reading until none is left, the first on this
    // thread.
    std::atomic<size_t> next{0};
    const auto work = [&](size_t model) {
        for (size_t t = next++; t < tasks.size(); t = next++) read(tasks[t], *apis_[model]);
    };
    std::vector<std::thread> others;
    for (size_t i = 1; i < std::min(apis_.size(), tasks.size()); ++i) others.emplace_back(work, i);
    work(0);
    for (std::thread& thread : others) thread.join();
}

void Recognizer::Help() {
    if (pool_) pool_->Help(Models() ? apis_.front().get() : nullptr);
}

PageOutcome Recognizer::Finish(Prepared* prepared) {
    Page* page = prepared->page;
    page->x_height = prepared->band_pages[0].x_height;
    page->scale = prepared->band_pages[0].scale;
    page->steepness = prepared->band_pages[0].steepness;
    page->bands = static_cast<int>(prepared->band_pages.size());
    for (const PageOutcome outcome : prepared->outcomes)
        if (outcome != PageOutcome::kRead) return outcome;
    std::vector<Line> lines;
    ReadingScore score;
    JoinBands(&prepared->band_pages, prepared->starts, &lines, &score);
    if (prepared->turned)
        RotateLinesBack(page->deskewed, static_cast<int>(pixGetWidth(prepared->pix)),
                        static_cast<int>(pixGetHeight(prepared->pix)), page->width, page->height,
                        &lines);
    page->lines = std::move(lines);
    page->score = score;
    return PageOutcome::kRead;
}

}  // namespace ocroscript
