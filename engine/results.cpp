// Tesseract's results collected into a page's lines: their words, each the likeliest known
// alternative where the word list does not know it, and their boxes and baselines.
#include "results.h"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "geometry.h"
#include "letters.h"

namespace ocroscript {

namespace {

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

}  // namespace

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

}  // namespace ocroscript
