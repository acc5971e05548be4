// Tesseract's results collected into a page's lines, and what the word list accepts of them.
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

}  // namespace

void CollectLines(tesseract::TessBaseAPI& api, const Accents& accents, const WordCounts& counts,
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
            if (!known && accents.plain_french_vowels) take(PlainFrenchVowels(text, counted(1)));
            if (!known && accents.plain_acute_min_count)
                take(PlainAcuteVowels(text, counted(*accents.plain_acute_min_count)));
            const int letters = LetterCount(text.c_str());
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
