// The fonts the written page sets its lines in.
#include "font_metrics.h"

#include <cstddef>
#include <string>

namespace ocroscript {

const char kFonts[] = "'Liberation Serif', 'Times New Roman', Times, serif";

namespace {

// Advance widths of those fonts (from Liberation Serif), in 1/2048 em, so that a line fits its
// box without a script too: U+0020 to U+007E, then U+00A0 to U+00FF.
constexpr unsigned short kAsciiWidths[] = {
    512,  682,  836,  1024, 1024, 1706, 1593, 369,  682,  682,  1024, 1155, 512,  682,  512,  569,
    1024, 1024, 1024, 1024, 1024, 1024, 1024, 1024, 1024, 1024, 569,  569,  1155, 1155, 1155, 909,
    1886, 1479, 1366, 1366, 1479, 1251, 1139, 1479, 1479, 682,  797,  1479, 1251, 1821, 1479, 1479,
    1139, 1479, 1366, 1139, 1251, 1479, 1479, 1933, 1479, 1479, 1251, 682,  569,  682,  961,  1024,
    682,  909,  1024, 909,  1024, 909,  682,  1024, 1024, 569,  569,  1024, 569,  1593, 1024, 1024,
    1024, 1024, 682,  797,  569,  1024, 1024, 1479, 1024, 1024, 909,  983,  410,  983,  1108};
constexpr unsigned short kLatin1Widths[] = {
    512,  682,  1024, 1024, 1024, 1024, 410,  1024, 682,  1556, 565,  1024, 1155, 682,  1556, 1024,
    819,  1124, 614,  614,  682,  1180, 928,  512,  682,  614,  635,  1024, 1536, 1536, 1536, 909,
    1479, 1479, 1479, 1479, 1479, 1479, 1821, 1366, 1251, 1251, 1251, 1251, 682,  682,  682,  682,
    1479, 1479, 1479, 1479, 1479, 1479, 1479, 1155, 1479, 1479, 1479, 1479, 1479, 1479, 1139, 1024,
    909,  909,  909,  909,  909,  909,  1366, 909,  909,  909,  909,  909,  569,  569,  569,  569,
    1024, 1024, 1024, 1024, 1024, 1024, 1024, 1124, 1024, 1024, 1024, 1024, 1024, 1024, 1024, 1024};
struct Advance {
    char32_t code;
    unsigned short width;
};
constexpr Advance kPunctuationWidths[] = {
    {0x2013, 1024}, {0x2014, 2048}, {0x2018, 682}, {0x2019, 682}, {0x201A, 682},
    {0x201C, 909},  {0x201D, 909},  {0x201E, 909}, {0x2022, 717}, {0x2026, 2048},
    {0x20AC, 1024}, {0x2039, 682},  {0x203A, 682}};
constexpr unsigned short kOtherWidth = 1024;

unsigned short AdvanceOf(char32_t code) {
    if (code >= 0x20 && code <= 0x7E) return kAsciiWidths[code - 0x20];
    if (code >= 0xA0 && code <= 0xFF) return kLatin1Widths[code - 0xA0];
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
            char32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
            size_t k = 1;
            for (; k < length && i + k < word.size(); ++k) {
                const unsigned char next = static_cast<unsigned char>(word[i + k]);
                if ((next & 0xC0) != 0x80) break;
                code = (code << 6) | (next & 0x3F);
            }
            units += k < length ? kOtherWidth : AdvanceOf(code);
            i += k;
        }
    }
    return units / 2048.0;
}

}  // namespace ocroscript
