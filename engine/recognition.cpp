#include "recognition.h"

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "band_pool.h"
#include "columns.h"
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
// how much of it the word list accepts; a word the list does not know is replaced, as the
// reading says, by its likeliest known alternative (KnownAlternative) or by itself without
// French or acute accents where the language's `counts` have it (PlainFrenchVowels,
// PlainAcuteVowels). Only lines whose middle lies in rows `keep_top` to `keep_bottom` are kept.
void CollectLines(tesseract::TessBaseAPI& api, const Reading& reading, const WordCounts& counts,
                  int keep_top, int keep_bottom, Page* page) {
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
            // A printed apostrophe is read as one, straight, as the dialog's spelling splits
            // words at it.
            std::string text = StraightApostrophes(word.get());
            bool known = it->WordIsFromDictionary();
            // Words of the list that the language's text uses at least `times`.
            const auto counted = [&](int times) {
                return [&, times](const std::string& letters) {
                    return counts.Count(letters) >= times && api.IsValidWord(letters.c_str()) != 0;
                };
            };
            const auto take = [&](std::string known_word) {
                if (known_word.empty()) return;
                text = std::move(known_word);
                known = true;
            };
            // The list also holds French words and names without their accents ("la", "Irene");
            // Basque text uses those it counts.
            if (!known && reading.plain_french_vowels) take(PlainFrenchVowels(text, counted(1)));
            if (!known && reading.plain_acute_min_count > 0)
                take(PlainAcuteVowels(text, counted(reading.plain_acute_min_count)));
            if (!known && reading.alternatives) take(KnownAlternative(api, *it, text));
            const int letters = Letters(text.c_str());
            Line& line = page->lines.back();
            WordPlace place;
            int top = 0, bottom = 0;
            it->BoundingBox(RIL_WORD, &place.left, &top, &place.right, &bottom);
            place.letters = letters;
            place.known = known;
            place.sureness = it->Confidence(RIL_WORD) / 100.0f;
            line.places.push_back(place);
            line.words.push_back(std::move(text));
            ++line.score.words;
            line.score.letters += letters;
            line.score.sure_letters += letters * place.sureness;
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

}  // namespace

Recognizer::Recognizer() = default;

Recognizer::~Recognizer() {
    if (loader_.joinable()) loader_.join();
}

bool Recognizer::Init(const std::string& tesslanguage, const Reading& reading, int threads,
                      std::string* error) {
    return Start(tesslanguage, reading, threads, error) && Loaded(error);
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
    // here, before the loader runs, and only read once set, as other recognizers may be
    // loading.
    if (std::strcmp(std::setlocale(LC_ALL, nullptr), "C") != 0) std::setlocale(LC_ALL, "C");
    apis_.clear();
    reading_ = reading;
    language_ = tesslanguage;
    threads_ = std::max(1, threads);
    loader_ = std::thread([this, folder, model] {
        // The models load at once, each on a thread: in little more than the time of one.
        std::vector<std::unique_ptr<tesseract::TessBaseAPI>> apis(static_cast<size_t>(threads_));
        for (auto& api : apis) api = std::make_unique<tesseract::TessBaseAPI>();
        // One of the process's variables: set once, before any model loads.
        static std::once_flag quiet;
        std::call_once(quiet, [&apis] { apis.front()->SetVariable("debug_file", "/dev/null"); });
        const auto load = [&](size_t i) {
            SerialiseOpenMp();
            if (apis[i]->Init(folder.c_str(), model.c_str(), tesseract::OEM_LSTM_ONLY) != 0)
                apis[i].reset();
        };
        std::vector<std::thread> others;
        for (size_t i = 1; i < apis.size(); ++i) others.emplace_back(load, i);
        load(0);
        for (std::thread& thread : others) thread.join();
        // Beside the model, where the build puts them; a model without them merges without.
        counts_.Load(folder + "/" + model + ".word-counts");
        for (auto& api : apis)
            if (api) apis_.push_back(std::move(api));
        // A page may change it (PreparePage); the next one starts from the model's.
        if (!apis_.empty())
            apis_.front()->GetVariableAsString("thresholding_method", &thresholding_);
    });
    return true;
}

bool Recognizer::Loaded(std::string* error) {
    if (loader_.joinable()) loader_.join();
    if (!apis_.empty()) return true;
    *error = ModelNotLoaded(language_);
    return false;
}

bool Recognizer::Models() {
    // A document's models are waited for by its first reader, all of them before any reads.
    if (pool_)
        pool_->WaitForModels();
    else if (loader_.joinable())
        loader_.join();
    return !apis_.empty();
}

// The reading's image, its bands and what they read.
struct Recognizer::Prepared {
    const Reading* reading = nullptr;
    Page* page = nullptr;
    // What is read: the scan, or the image the reading's steps made of it.
    Pix* pix = nullptr;
    PixPtr even;
    PixPtr turned;
    std::string thresholding;
    // One band per part of the image, top to bottom; a page read whole is one.
    std::vector<BandRows> rows;
    // Once the models are there: each band's image (none for a page read whole), its first
    // row on the page, and for one thresholding of the whole page, its thresholded rows.
    std::vector<PixPtr> images;
    std::vector<PixPtr> binaries;
    std::vector<int> starts;
    std::vector<Page> parts;
    std::vector<PageOutcome> outcomes;
};

PageOutcome Recognizer::Recognize(Pix* pix, int quality, int deadline_ms, Page* page) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    page->read_again = page->plain_kept = false;
    // Tesseract's own reading is what a user would otherwise have got: read at once with the
    // first where there is more than one model, a coarse page is merged with it line by line,
    // and any other keeps it unless the first is better (KeepsPlain). It is cut into the
    // first reading's bands, which read as the page does whole.
    const bool merges = MergesPlain(reading_, static_cast<int>(pixGetYRes(pix)));
    Reading plain_reading = PlainReading();
    plain_reading.parts = reading_.parts;
    plain_reading.parts_min_dpi = reading_.parts_min_dpi;
    // ... in the characters the first reads, its accents read as the first's are.
    plain_reading.plain_french_vowels = reading_.plain_french_vowels;
    plain_reading.plain_acute_min_count = reading_.plain_acute_min_count;
    for (const auto& [name, value] : reading_.variables)
        for (auto& [plain_name, plain_value] : plain_reading.variables)
            if (name == "tessedit_char_whitelist" && plain_name == name) plain_value = value;
    Page plain;
    Prepared first_read, plain_read;
    Prepare(pix, quality, reading_, page, &first_read);
    // ... where it is merged, or where there is a model for each band of both: else only where
    // the first leaves the choice open, after it, as the first's bands are read at once.
    const bool beside = (merges && (pool_ || threads_ > 1)) ||
                        (reading_.plain_beside && !pool_ &&
                         threads_ >= 2 * static_cast<int>(first_read.rows.size()));
    if (beside) Prepare(pix, quality, plain_reading, &plain, &plain_read);
    ReadPrepared(beside ? std::vector<Prepared*>{&first_read, &plain_read}
                        : std::vector<Prepared*>{&first_read},
                 quality, deadline_ms);
    const PageOutcome first = Finish(&first_read);
    PageOutcome plain_outcome = beside ? Finish(&plain_read) : PageOutcome::kNotRecognised;
    if (first != PageOutcome::kRead) return first;
    const int left_ms = MillisecondsLeft(start, deadline_ms);
    if (!beside && (merges || ReadsAgain(reading_, page->score, page->levels)) && left_ms >= 0) {
        Prepare(pix, quality, plain_reading, &plain, &plain_read);
        ReadPrepared({&plain_read}, quality, left_ms);
        plain_outcome = Finish(&plain_read);
    }
    if (plain_outcome == PageOutcome::kRead) {
        page->read_again = true;
        if (merges) {
            page->plain_kept = MergeReadings(plain, counts_, page) > 0;
        } else if (KeepsPlain(reading_, page->score, page->levels, plain.score)) {
            // The plain reading measures nothing of the page: the levels stay the first's.
            plain.levels = page->levels;
            plain.read_again = plain.plain_kept = true;
            *page = std::move(plain);
        }
    }
    if (reading_.join_row_pieces) JoinRowPieces(page);
    if (reading_.columns_apart) ReadColumnsApart(page);
    FitLines(page);
    return first;
}

void Recognizer::Prepare(Pix* pix, int quality, const Reading& reading, Page* page,
                         Prepared* prepared) {
    prepared->reading = &reading;
    prepared->page = page;
    page->width = static_cast<int>(pixGetWidth(pix));
    page->height = static_cast<int>(pixGetHeight(pix));
    page->lines.clear();
    page->score = ReadingScore();
    // Pale ink, grey paper and uneven light are evened out first; without memory for it the
    // page is read as it is.
    page->levels = PageLevels();
    page->flattened = page->stretched = false;
    const bool may_even = reading.flatten_above_spread < 256 || reading.stretch_even_paper;
    if (may_even && MeasureLevels(pix, &page->levels)) {
        // Only a page whose paper varies is stretched: on even paper, ink as pale as that is
        // mostly small print blurred, whose noise a stretch raises into ink.
        const bool flatten = Flattens(reading, page->levels);
        bool stretched = false;
        PixPtr even;
        if (flatten || reading.stretch_even_paper)
            even =
                EvenedGray(pix, page->levels, flatten, reading.stretch_below_contrast, &stretched);
        if (even && (flatten || stretched)) {
            prepared->even = std::move(even);
            pix = prepared->even.get();
            page->flattened = flatten;
            page->stretched = stretched;
        }
    }
    // Lines turned on the page run into each other where they are set close; straightened,
    // the recognizer finds every one. Without memory for it, the page is read as it is.
    page->deskewed = 0;
    double skew = 0;
    const int dpi = pixGetXRes(pix);
    PixPtr converted;
    Pix* gray = MayDeskew(reading, dpi) ? ReadOnlyGray(pix, &converted) : nullptr;
    if (gray && FindSkew(gray, &skew) && Deskews(reading, dpi, skew)) {
        prepared->turned = TurnedGray(gray, skew);
        if (prepared->turned) {
            pix = prepared->turned.get();
            page->deskewed = skew;
        }
    }
    prepared->pix = pix;
    const int height = static_cast<int>(pixGetHeight(pix));
    // Bands read as the page does whole only where each band's own rows are thresholded as
    // on the page: by local thresholds (Sauvola's), taken from around them, or by one
    // threshold of the whole page (Otsu's) cut to them. An enlarged page's layout is found on
    // it whole, and a reading that leaves the thresholds to the model reads the page whole.
    for (const auto& [name, value] : reading.variables)
        if (name == "thresholding_method") prepared->thresholding = value;
    const bool may_cut = (prepared->thresholding == "2" || prepared->thresholding == "0") &&
                         !MayEnlarge(reading, static_cast<int>(pixGetYRes(pix)), quality) &&
                         CutsIntoBands(reading, static_cast<int>(pixGetYRes(pix)));
    int ink_top = 0, ink_bottom = height;
    const std::vector<Cut> cuts =
        may_cut ? FindCuts(pix, reading.parts, &ink_top, &ink_bottom) : std::vector<Cut>();
    prepared->rows.clear();
    if (cuts.empty()) {
        prepared->rows.push_back(WholeImage(height));
        return;
    }
    // A band's own rows, and those it lays out: a line or two beyond each cut. The white
    // above the first line and below the last is left out but for the thresholds' margin.
    BandRows band{ink_top, 0, 0, 0};
    for (const Cut& cut : cuts) {
        band.layout_bottom = cut.below;
        band.keep_bottom = cut.row;
        prepared->rows.push_back(band);
        band = {cut.above, 0, cut.row, 0};
    }
    band.layout_bottom = ink_bottom;
    band.keep_bottom = height;
    prepared->rows.push_back(band);
}

void Recognizer::ReadPrepared(const std::vector<Prepared*>& readings, int quality,
                              int deadline_ms) {
    // Each band's page, outcome and first row; the image read whole is one band.
    const auto sized = [](Prepared* prepared) {
        const size_t bands = prepared->rows.size();
        prepared->outcomes.assign(bands, PageOutcome::kNotRecognised);
        prepared->parts.assign(bands, Page());
        prepared->starts.assign(bands, 0);
        prepared->images.clear();
        prepared->binaries.clear();
        prepared->parts[0].width = static_cast<int>(pixGetWidth(prepared->pix));
        prepared->parts[0].height = static_cast<int>(pixGetHeight(prepared->pix));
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
        if (prepared->thresholding == "0") {
            SerialiseOpenMp();
            tesseract::TessBaseAPI& api = *apis_.front();
            api.SetVariable("thresholding_method", prepared->thresholding.c_str());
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
        bool cut = prepared->thresholding != "0" || binary;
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
            prepared->parts[b].width = width;
            prepared->parts[b].height = end - prepared->starts[b];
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
            ReadImage(api, thresholding_, counts_, whole ? prepared.pix : prepared.images[b].get(),
                      quality, *prepared.reading, left_ms,
                      whole ? own
                            : BandRows{own.layout_top - top, own.layout_bottom - top,
                                       own.keep_top - top, own.keep_bottom - top},
                      whole || prepared.binaries.empty() ? nullptr : prepared.binaries[b].get(),
                      &prepared.parts[b]);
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
    page->x_height = prepared->parts[0].x_height;
    page->scale = prepared->parts[0].scale;
    page->steepness = prepared->parts[0].steepness;
    page->bands = static_cast<int>(prepared->parts.size());
    for (const PageOutcome outcome : prepared->outcomes)
        if (outcome != PageOutcome::kRead) return outcome;
    // The bands' lines in the pixels of the image read, top to bottom.
    std::vector<Line> lines;
    ReadingScore score;
    for (size_t b = 0; b < prepared->parts.size(); ++b) {
        for (Line& line : prepared->parts[b].lines) {
            line.top += prepared->starts[b];
            line.bottom += prepared->starts[b];
            line.baseline_left += prepared->starts[b];
            lines.push_back(std::move(line));
        }
        score += prepared->parts[b].score;
    }
    if (prepared->turned)
        RotateLinesBack(page->deskewed, static_cast<int>(pixGetWidth(prepared->pix)),
                        static_cast<int>(pixGetHeight(prepared->pix)), page->width, page->height,
                        &lines);
    page->lines = std::move(lines);
    page->score = score;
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
