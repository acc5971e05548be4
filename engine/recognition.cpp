#include "recognition.h"

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <climits>
#include <clocale>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "geometry.h"
#include "letters.h"
#include "merging.h"
#include "messages.h"
#include "models.h"
#include "page_image.h"
#include "pix_ptr.h"
#include "preparation.h"
#include "quiet_streams.h"
#include "serial_openmp.h"

namespace ocroscript {

namespace {

// The narrowest page, in pixels, that Sauvola's thresholds can read.
constexpr int kMinLocalThresholdSide = 16;
// Tesseract's range of credible resolutions (it takes the lowest for any other) and the
// pixels it reads around a line's box.
constexpr int kMinCredibleResolution = 70;
constexpr int kMaxCredibleResolution = 2400;
constexpr int kLineImagePadding = 8;

// Tesseract hands out new[]'d strings.
struct TextDeleter {
    void operator()(char* text) const { delete[] text; }
};
using TextPtr = std::unique_ptr<char[], TextDeleter>;

// Tesseract reads stray specks on a poor scan as words of white space.
bool IsBlank(const char* text) {
    for (; *text != '\0'; ++text) {
        if (*text != ' ' && *text != '\t' && *text != '\n' && *text != '\r') return false;
    }
    return true;
}

// The LSTM's alternatives for a word the word list does not know: of the words made by
// taking a runner-up for one or two of its characters, the likeliest that the list knows, or
// "" when there is none. Punctuation around the word is kept as it was read.
constexpr float kMinAlternative = 0.05f;
constexpr size_t kMaxAlternativeChecks = 200;

std::string KnownAlternative(const tesseract::TessBaseAPI& api, const tesseract::ResultIterator& it,
                             const std::string& read) {
    const auto* choices = it.GetBestLSTMSymbolChoices();
    if (choices == nullptr || choices->empty()) return "";
    // Each character's choices: the one read comes first, the runners-up after it.
    std::vector<std::vector<std::pair<std::string, float>>> symbols;
    std::string best;
    for (const auto& options : *choices) {
        if (options.empty() || options.front().first == nullptr) return "";
        // The space before the word is one of its steps.
        if (std::string(options.front().first) == " ") continue;
        std::vector<std::pair<std::string, float>> sorted = {
            {options.front().first, std::max(options.front().second, kMinAlternative)}};
        for (size_t i = 1; i < options.size(); ++i)
            if (options[i].first != nullptr && options[i].second >= kMinAlternative)
                sorted.emplace_back(options[i].first, options[i].second);
        std::stable_sort(sorted.begin() + 1, sorted.end(),
                         [](const auto& a, const auto& b) { return a.second > b.second; });
        if (sorted.size() > 3) sorted.resize(3);
        best += sorted.front().first;
        symbols.push_back(std::move(sorted));
    }
    // The choices must spell what was read, or they belong to another segmentation.
    if (best != read) return "";
    // Letters and digits are what the word list knows; punctuation around them stays.
    const auto is_edge = [](const std::string& text) {
        return text.size() == 1 && !std::isalnum(static_cast<unsigned char>(text[0]));
    };
    size_t first = 0, last = symbols.size();
    while (first < last && is_edge(symbols[first].front().first)) ++first;
    while (last > first && is_edge(symbols[last - 1].front().first)) --last;
    if (last - first < 2) return "";
    struct Candidate {
        double likelihood;
        size_t a, ia, b, ib;  // positions and the runner-up taken there (b == a: one only)
    };
    std::vector<Candidate> candidates;
    for (size_t a = first; a < last; ++a) {
        for (size_t ia = 1; ia < symbols[a].size(); ++ia) {
            const double one = symbols[a][ia].second / symbols[a][0].second;
            candidates.push_back({one, a, ia, a, 0});
            for (size_t b = a + 1; b < last; ++b)
                for (size_t ib = 1; ib < symbols[b].size(); ++ib)
                    candidates.push_back(
                        {one * symbols[b][ib].second / symbols[b][0].second, a, ia, b, ib});
        }
    }
    std::stable_sort(
        candidates.begin(), candidates.end(),
        [](const Candidate& x, const Candidate& y) { return x.likelihood > y.likelihood; });
    if (candidates.size() > kMaxAlternativeChecks) candidates.resize(kMaxAlternativeChecks);
    for (const Candidate& c : candidates) {
        std::string core;
        for (size_t i = first; i < last; ++i) {
            const size_t choice = i == c.a ? c.ia : (i == c.b && c.b != c.a) ? c.ib : 0;
            core += symbols[i][choice].first;
        }
        if (api.IsValidWord(core.c_str()) == 0) continue;
        std::string word;
        for (size_t i = 0; i < first; ++i) word += symbols[i][0].first;
        word += core;
        for (size_t i = last; i < symbols.size(); ++i) word += symbols[i][0].first;
        return word;
    }
    return "";
}

// The lines, their words, boxes, baselines and row attributes as Tesseract gives them, and
// how much of it the word list accepts; with `alternatives`, a word the list does not know
// is replaced by its likeliest known alternative (KnownAlternative). Only lines whose middle
// lies in rows `keep_top` to `keep_bottom` are kept.
void CollectLines(tesseract::TessBaseAPI& api, bool alternatives, int keep_top, int keep_bottom,
                  Page* page) {
    using tesseract::RIL_BLOCK;
    using tesseract::RIL_TEXTLINE;
    using tesseract::RIL_WORD;
    std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    if (!it) return;  // nothing recognised on the page
    bool line_open = false;
    while (!it->Empty(RIL_BLOCK)) {
        if (it->Empty(RIL_WORD)) {  // image or separator blocks
            it->Next(RIL_WORD);
            continue;
        }
        if (!line_open || it->IsAtBeginningOf(RIL_TEXTLINE)) {
            Line line;
            it->BoundingBox(RIL_TEXTLINE, &line.left, &line.top, &line.right, &line.bottom);
            // A line of the next band's, read only to lay out this band's lines beside it.
            const int middle = (line.top + line.bottom) / 2;
            if (middle < keep_top || middle >= keep_bottom) {
                line_open = false;
                if (!it->Next(RIL_TEXTLINE)) break;
                continue;
            }
            float descenders = 0;
            it->RowAttributes(&line.x_size, &descenders, &line.x_ascenders);
            line.x_descenders = -descenders;
            int x1, y1, x2, y2;
            if (it->Baseline(RIL_TEXTLINE, &x1, &y1, &x2, &y2) && x1 != x2) {
                line.baseline_slope = static_cast<double>(y2 - y1) / (x2 - x1);
                line.baseline_left = y1 + line.baseline_slope * (line.left - x1);
                line.has_baseline = true;
            }
            page->lines.push_back(line);
            line_open = true;
        }
        TextPtr word(it->GetUTF8Text(RIL_WORD));
        if (word && !IsBlank(word.get())) {
            std::string text = word.get();
            bool known = it->WordIsFromDictionary();
            if (!known && alternatives) {
                std::string alternative = KnownAlternative(api, *it, text);
                if (!alternative.empty()) {
                    text = std::move(alternative);
                    known = true;
                }
            }
            const int letters = Letters(text.c_str());
            Line& line = page->lines.back();
            WordPlace place;
            int top = 0, bottom = 0;
            it->BoundingBox(RIL_WORD, &place.left, &top, &place.right, &bottom);
            place.letters = letters;
            place.known = known;
            line.places.push_back(place);
            line.words.push_back(std::move(text));
            ++line.score.words;
            line.score.letters += letters;
            if (known) {
                ++line.score.known_words;
                line.score.known_letters += letters;
            }
        }
        it->Next(RIL_WORD);
    }
    TidyLines(page);
    for (const Line& line : page->lines) page->score += line.score;
}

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
    const bool enlarge = reading.target_x_height > 0;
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

// Only rows `top` to `bottom` of the api's image are laid out: its other rows, a band's
// neighbours, are left out of its thresholded image and only read where its lines reach
// into them, as they are read on the page whole. False without memory for it.
bool LayOutRows(tesseract::TessBaseAPI& api, int top, int bottom) {
    PixPtr input(pixClone(api.GetInputImage()));
    PixPtr binary(api.GetThresholdedImage());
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

// The rows of a band's image: those laid out (LayOutRows) and those whose lines it keeps
// (CollectLines); the image's own height for a page read whole.
struct BandRows {
    int layout_top = 0;
    int layout_bottom = 0;
    int keep_top = 0;
    int keep_bottom = 0;
};

BandRows WholeImage(int height) { return {0, height, 0, height}; }

// Reads the image on `api` into `read` (its size set): its lines, in the image's pixels, its
// x-height and scale, and what the word list accepts of it; of a band, only its own lines.
// `thresholding` is the model's.
PageOutcome ReadImage(tesseract::TessBaseAPI& api, const std::string& thresholding, Pix* pix,
                      int quality, const Reading& reading, int deadline_ms, const BandRows& rows,
                      Page* read) {
    // OpenMP's settings are a thread's own.
    SerialiseOpenMp();
    api.SetVariable("thresholding_method", thresholding.c_str());
    PixPtr large;
    if (!PreparePage(api, reading, pix, quality, read, &large)) return PageOutcome::kNotEnlarged;
    if ((rows.layout_top > 0 || rows.layout_bottom < read->height) &&
        !LayOutRows(api, rows.layout_top, rows.layout_bottom)) {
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
        CollectLines(api, reading.alternatives, 0, INT_MAX, &enlarged);
        ScaleLinesBack(read->scale, read->width, read->height, &enlarged.lines);
        read->lines = std::move(enlarged.lines);
        read->score = enlarged.score;
    } else {
        CollectLines(api, reading.alternatives, rows.keep_top, rows.keep_bottom, read);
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

}  // namespace

Recognizer::Recognizer() = default;

Recognizer::~Recognizer() {
    if (loader_.joinable()) loader_.join();
}

bool Recognizer::Init(const std::string& tesslanguage, const Reading& reading, int threads,
                      std::string* error) {
    if (!Start(tesslanguage, reading, threads, error)) return false;
    if (Models(threads_)) return true;
    *error = ModelNotLoaded(language_);
    return false;
}

bool Recognizer::Start(const std::string& tesslanguage, const Reading& reading, int threads,
                       std::string* error) {
    const std::string model = ModelLanguage(tesslanguage);
    std::string folder;
    if (!FindModelFolder(model, &folder)) {
        *error = NoModel(tesslanguage, model);
        return false;
    }
    if (loader_.joinable()) loader_.join();
    // Tesseract parses its numeric parameters with the C locale, which is the process's: set
    // here, before the loader runs.
    std::setlocale(LC_ALL, "C");
    apis_.clear();
    reading_ = reading;
    language_ = tesslanguage;
    folder_ = folder;
    model_ = model;
    threads_ = std::max(1, threads);
    wanted_ = 0;
    failed_ = false;
    loader_ = std::thread([this] {
        SerialiseOpenMp();
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(wanted_mutex_);
                const int wanted = wanted_ > 0 ? wanted_ : threads_;
                if (static_cast<int>(apis_.size()) >= wanted) return;
            }
            if (!LoadOne()) return;
        }
    });
    return true;
}

bool Recognizer::Loaded(std::string* error) {
    if (Models(1)) return true;
    *error = ModelNotLoaded(language_);
    return false;
}

bool Recognizer::LoadOne() {
    auto api = std::make_unique<tesseract::TessBaseAPI>();
    api->SetVariable("debug_file", "/dev/null");
    if (api->Init(folder_.c_str(), model_.c_str(), tesseract::OEM_LSTM_ONLY) != 0) {
        failed_ = apis_.empty();
        return false;
    }
    // A page may change it (PreparePage); the next one starts from the model's.
    if (apis_.empty()) api->GetVariableAsString("thresholding_method", &thresholding_);
    apis_.push_back(std::move(api));
    return true;
}

bool Recognizer::Models(int wanted) {
    wanted = std::clamp(wanted, 1, threads_);
    {
        std::lock_guard<std::mutex> lock(wanted_mutex_);
        // The loader stops after the model it is loading if that is enough.
        if (wanted_ == 0 || wanted_ < wanted) wanted_ = wanted;
    }
    if (loader_.joinable()) loader_.join();
    if (failed_) return false;
    // A later page may want more than the loader was left to load.
    while (static_cast<int>(apis_.size()) < wanted && LoadOne()) {
    }
    return !apis_.empty();
}

PageOutcome Recognizer::Recognize(Pix* pix, int quality, int deadline_ms, Page* page) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    page->read_again = page->plain_kept = false;
    // Tesseract's own reading is what a user would otherwise have got: a coarse page is merged
    // with it line by line, read beside the first on a model of its own where there is one,
    // and a page the first reading is unsure of takes it if it is better.
    const bool merges = MergesPlain(reading_, static_cast<int>(pixGetYRes(pix)));
    Page plain;
    PageOutcome plain_outcome = PageOutcome::kNotRecognised;
    std::thread beside;
    if (merges && Models(2) && apis_.size() > 1)
        beside = std::thread([&] {
            plain_outcome = ReadOnce(pix, quality, PlainReading(), deadline_ms, 1, &plain);
        });
    const bool alone = !beside.joinable();
    const PageOutcome first = ReadOnce(pix, quality, reading_, deadline_ms, alone ? 0 : -1, page);
    if (beside.joinable()) beside.join();
    if (first != PageOutcome::kRead) return first;
    const int left_ms = MillisecondsLeft(start, deadline_ms);
    if (alone && (merges || ReadsAgain(reading_, page->score, page->levels)) && left_ms >= 0)
        plain_outcome = ReadOnce(pix, quality, PlainReading(), left_ms, 0, &plain);
    if (plain_outcome == PageOutcome::kRead) {
        page->read_again = true;
        if (merges) {
            page->plain_kept = MergeReadings(plain, page) > 0;
        } else if (KeepsPlain(page->score, plain.score)) {
            // The plain reading measures nothing of the page: the levels stay the first's.
            plain.levels = page->levels;
            plain.read_again = plain.plain_kept = true;
            *page = std::move(plain);
        }
    }
    FitLines(page);
    return first;
}

PageOutcome Recognizer::ReadOnce(Pix* pix, int quality, const Reading& reading, int deadline_ms,
                                 int model, Page* page) {
    page->width = static_cast<int>(pixGetWidth(pix));
    page->height = static_cast<int>(pixGetHeight(pix));
    page->lines.clear();
    page->score = ReadingScore();
    // Pale ink, grey paper and uneven light are evened out first; without memory for it the
    // page is read as it is.
    PixPtr even;
    page->levels = PageLevels();
    page->flattened = page->stretched = false;
    const bool may_even = reading.flatten_above_spread < 256 || reading.stretch_even_paper;
    if (may_even && MeasureLevels(pix, &page->levels)) {
        // Only a page whose paper varies is stretched: on even paper, ink as pale as that is
        // mostly small print blurred, whose noise a stretch raises into ink.
        const bool flatten = Flattens(reading, page->levels);
        bool stretched = false;
        if (flatten || reading.stretch_even_paper)
            even =
                EvenedGray(pix, page->levels, flatten, reading.stretch_below_contrast, &stretched);
        if (even && (flatten || stretched)) {
            pix = even.get();
            page->flattened = flatten;
            page->stretched = stretched;
        }
    }
    // Lines turned on the page run into each other where they are set close; straightened,
    // the recognizer finds every one. Without memory for it, the page is read as it is.
    PixPtr turned;
    page->deskewed = 0;
    double skew = 0;
    const int dpi = pixGetXRes(pix);
    PixPtr converted;
    Pix* gray = MayDeskew(reading, dpi) ? ReadOnlyGray(pix, &converted) : nullptr;
    if (gray && FindSkew(gray, &skew) && Deskews(reading, dpi, skew)) {
        turned = TurnedGray(gray, skew);
        if (turned) {
            pix = turned.get();
            page->deskewed = skew;
        }
    }
    // What is read: the page as the steps above left it, in its own size.
    Page read;
    read.width = static_cast<int>(pixGetWidth(pix));
    read.height = static_cast<int>(pixGetHeight(pix));
    const PageOutcome outcome = ReadBands(pix, quality, reading, deadline_ms, model, &read);
    page->x_height = read.x_height;
    page->scale = read.scale;
    page->bands = read.bands;
    if (outcome != PageOutcome::kRead) return outcome;
    if (turned)
        RotateLinesBack(page->deskewed, read.width, read.height, page->width, page->height,
                        &read.lines);
    page->lines = std::move(read.lines);
    page->score = read.score;
    return PageOutcome::kRead;
}

PageOutcome Recognizer::ReadBands(Pix* pix, int quality, const Reading& reading, int deadline_ms,
                                  int model, Page* read) {
    // A band's own rows are thresholded as on the page whole only by local thresholds
    // (Sauvola's); an enlarged page's layout is found on it whole. The page is prepared, and
    // now the models are needed: the first for the model's thresholds if the reading sets
    // none, and one for each band.
    std::string thresholding;
    for (const auto& [name, value] : reading.variables)
        if (name == "thresholding_method") thresholding = value;
    if (thresholding.empty()) {
        if (!Models(1)) return PageOutcome::kNotRecognised;
        thresholding = thresholding_;
    }
    int ink_top = 0, ink_bottom = read->height;
    const bool may_cut = model == 0 && thresholding == "2" && !(reading.target_x_height > 0) &&
                         CutsIntoBands(reading, static_cast<int>(pixGetYRes(pix)));
    const std::vector<Cut> cuts =
        may_cut ? FindCuts(pix, reading.parts, &ink_top, &ink_bottom) : std::vector<Cut>();
    if (!Models(static_cast<int>(cuts.size()) + 1)) return PageOutcome::kNotRecognised;
    tesseract::TessBaseAPI& whole = *apis_[model > 0 ? static_cast<size_t>(model) : 0];
    if (cuts.empty())
        return ReadImage(whole, thresholding_, pix, quality, reading, deadline_ms,
                         WholeImage(read->height), read);
    // A band's own rows, and those it lays out: a line or two beyond each cut. The white
    // above the first line and below the last is left out but for the thresholds' margin.
    std::vector<BandRows> rows;
    BandRows band{ink_top, 0, 0, 0};
    for (const Cut& cut : cuts) {
        band.layout_bottom = cut.below;
        band.keep_bottom = cut.row;
        rows.push_back(band);
        band = {cut.above, 0, cut.row, 0};
    }
    band.layout_bottom = ink_bottom;
    band.keep_bottom = read->height;
    rows.push_back(band);
    const size_t bands = rows.size();
    // Each band is cut with as many of its neighbours' rows as the thresholds of its own rows
    // take in, and the recognizer reads around its lines.
    const int resolution = std::clamp(static_cast<int>(pixGetYRes(pix)), kMinCredibleResolution,
                                      kMaxCredibleResolution);
    double window = 0;
    apis_.front()->GetDoubleVariable("thresholding_window_size", &window);
    const int margin = static_cast<int>(std::ceil(window * resolution)) + kLineImagePadding;
    std::vector<PixPtr> images(bands);
    std::vector<Page> parts(bands);
    std::vector<int> starts(bands);
    for (size_t b = 0; b < bands; ++b) {
        starts[b] = std::max(0, rows[b].layout_top - margin);
        const int end = std::min(read->height, rows[b].layout_bottom + margin);
        BOX* box = boxCreate(0, starts[b], read->width, end - starts[b]);
        if (box) images[b].reset(pixClipRectangle(pix, box, nullptr));
        boxDestroy(&box);
        // Without memory for the bands, the page is read whole.
        if (!images[b])
            return ReadImage(*apis_.front(), thresholding_, pix, quality, reading, deadline_ms,
                             WholeImage(read->height), read);
        parts[b].width = read->width;
        parts[b].height = end - starts[b];
    }
    // Each model reads every so many bands, the first on this thread; the page's time is
    // theirs together.
    const auto start = std::chrono::steady_clock::now();
    std::vector<PageOutcome> outcomes(bands, PageOutcome::kNotRecognised);
    const auto work = [&](size_t first) {
        for (size_t b = first; b < bands; b += apis_.size()) {
            const int left_ms = MillisecondsLeft(start, deadline_ms);
            const BandRows& own = rows[b];
            const int top = starts[b];
            outcomes[b] = left_ms < 0 ? PageOutcome::kTimedOut
                                      : ReadImage(*apis_[first], thresholding_, images[b].get(),
                                                  quality, reading, left_ms,
                                                  {own.layout_top - top, own.layout_bottom - top,
                                                   own.keep_top - top, own.keep_bottom - top},
                                                  &parts[b]);
            images[b].reset();
        }
    };
    std::vector<std::thread> others;
    for (size_t i = 1; i < std::min(apis_.size(), bands); ++i) others.emplace_back(work, i);
    work(0);
    for (std::thread& thread : others) thread.join();
    for (const PageOutcome outcome : outcomes)
        if (outcome != PageOutcome::kRead) return outcome;
    // The bands' lines in the page's pixels, top to bottom.
    for (size_t b = 0; b < bands; ++b) {
        for (Line& line : parts[b].lines) {
            line.top += starts[b];
            line.bottom += starts[b];
            line.baseline_left += starts[b];
            read->lines.push_back(std::move(line));
        }
        read->score += parts[b].score;
    }
    read->bands = static_cast<int>(bands);
    return PageOutcome::kRead;
}

bool RecognizePage(const std::string& image_path, const std::string& tesslanguage, Page* page,
                   std::string* error) {
    return RecognizePage(image_path, tesslanguage, DefaultReading(), page, error);
}

bool RecognizePage(const std::string& image_path, const std::string& tesslanguage,
                   const Reading& reading, Page* page, std::string* error) {
    // A missing model is what the user hears first, before the image is read.
    const std::string model = ModelLanguage(tesslanguage);
    std::string folder;
    if (!FindModelFolder(model, &folder)) {
        *error = NoModel(tesslanguage, model);
        return false;
    }

    QuietStreams quiet;
    // Quiet at the source too (here and debug_file): nothing to format for /dev/null.
    setMsgSeverity(L_SEVERITY_NONE);
    PixPtr pix;
    int width = 0, height = 0, quality = 0;
    const ImageRead outcome = ReadPageImage(image_path, &pix, &width, &height, &quality);
    if (outcome == ImageRead::kTooLarge) {
        *error = ImageTooLarge(image_path, width, height);
        return false;
    }
    if (!pix) {
        *error = ImageUnreadable(image_path);
        return false;
    }
    Recognizer recognizer;
    if (!recognizer.Init(tesslanguage, reading, 1, error)) return false;
    return ReportOutcome(recognizer.Recognize(pix.get(), quality, 0, page), image_path, error);
}

bool ReportOutcome(PageOutcome outcome, const std::string& image_path, std::string* error) {
    switch (outcome) {
        case PageOutcome::kRead:
            return true;
        case PageOutcome::kNotEnlarged:
            *error = ImageNotEnlarged(image_path);
            return false;
        case PageOutcome::kNotRecognised:
        case PageOutcome::kTimedOut:
            break;
    }
    *error = TextNotRecognised(image_path);
    return false;
}

}  // namespace ocroscript
