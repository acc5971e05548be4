// The fonts the written page sets its lines in.
#include "font_metrics.h"

#include <cstddef>
#include <string>

namespace ocroscript {

// The header's extern declaration gives this array external linkage; a const at namespace scope is
// otherwise local to its file.
const char kFonts[] = "'Liberation Serif', 'Times New Roman', Times, serif";

namespace {

// Advance widths of those fonts (from Liberation Serif), in 1/2048 em, so that a line fits its
// box without a script too: U+0020 to U+00FF.
constexpr unsigned short kLatinWidths[] = {
#include "font_widths.def"
};
struct Advance {
    char32_t code;
    unsigned short width;
};
constexpr Advance kPunctuationWidths[] = {
    {0x2013, 1024}, {0x2014, 2048}, {0x2018, 682}, {0x2019, 682}, {0x201A, 682},
    {0x201C, 909},  {0x201D, 909},  {0x201E, 909}, {0x2022, 717}, {0x2026, 2048},
    {0x20AC, 1024}, {0x2039, 682},  {0x203A, 682}};
// Half an em, for characters in none of the tables and for broken UTF-8 sequences.
constexpr unsigned short kOtherWidth = 1024;

unsigned short AdvanceOf(char32_t code) {
    if (code >= 0x20 && code <= 0xFF) return kLatinWidths[code - 0x20];
    for (const Advance& advance : kPunctuationWidths) {
        if (advance.code == code) return advance.width;
    }
    return kOtherWidth;
}

}  // namespace

double TextWidth(const Line& line) {
    long units = 0;
    for (size_t w = 0; w < line.words.size(); ++w) {
        if (w > 0) units += AdvanceOf(' ');
        const std::string& word = line.words[w];
        for (size_t i = 0; i < word.size();) {
            const unsigned char lead = static_cast<unsigned char>(word[i]);
            const size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            // Keeps the lead byte's payload bits: 5, 4 or 3 for lengths 2, 3 and 4. For C3 A9, C3
            // gives 3, and the next byte makes it 0xE9, which is 909 units wide.
            char32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
            size_t k = 1;
            for (; k < length && i + k < word.size(); ++k) {
                const unsigned char next = static_cast<unsigned char>(word[i + k]);
                // The byte that breaks a sequence is not consumed, so it starts the next
                // character.
                if ((next & 0xC0) != 0x80) break;
                code = (code << 6) | (next & 0x3F);
            }
            units += k < length ? kOtherWidth : AdvanceOf(code);
            i += k;
        }
    }
    // The words "I" and "am" give 682 + 512 + 909 + 1593 = 3696 units, about 1.8 em.
    return units / 2048.0;
}

}  // namespace ocroscript
