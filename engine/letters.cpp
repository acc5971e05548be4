// A recognised word's letters: apostrophes made one, accents read plain where the list says.
#include "letters.h"

#include <algorithm>
#include <cctype>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

namespace ocroscript {

std::u32string LettersOf(const char* text) {
    std::u32string letters;
    const auto* byte = reinterpret_cast<const unsigned char*>(text);
    while (*byte != 0) {
        // The unsigned view matters: a plain char may be negative, which isalnum does not accept.
        if (*byte < 0x80) {
            if (std::isalnum(*byte) != 0) letters.push_back(*byte);
            ++byte;
            continue;
        }
        int length = *byte >= 0xF0 ? 4 : *byte >= 0xE0 ? 3 : *byte >= 0xC0 ? 2 : 1;
        // The mask drops the length bits of the lead byte. "é" is C3 A9: C3 & 1F gives 3, and (3
        // << 6) | 29 gives E9.
        unsigned code = length == 1 ? *byte : *byte & (0x7Fu >> length);
        int read = 1;
        // A sequence cut short ends at the first byte that is no continuation. The closing zero is
        // none, so the loop cannot run past the end of the text.
        for (; read < length && (byte[read] & 0xC0) == 0x80; ++read)
            code = (code << 6) | (byte[read] & 0x3Fu);
        byte += read;
        // A stray continuation byte keeps its own value, below C0, and so is dropped here too.
        const bool sign =
            code < 0xC0 || code == 0xD7 || code == 0xF7 || (code >= 0x2000 && code < 0x2C00);
        if (!sign) letters.push_back(code);
    }
    return letters;
}

int LetterCount(const char* text) { return static_cast<int>(LettersOf(text).size()); }

int LetterDistance(const std::u32string& a, const std::u32string& b) {
    std::vector<int> row(b.size() + 1);
    // One row of the table is enough. It starts as the cost of building each prefix of b from
    // nothing, so an empty a gives b's length.
    std::iota(row.begin(), row.end(), 0);
    for (size_t i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = static_cast<int>(i);
        for (size_t j = 1; j <= b.size(); ++j) {
            // Saved before it is overwritten: it is the diagonal neighbour of the next column.
            const int above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::string CoreOf(const std::string& word) {
    const auto edge = [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes above '~' are never trimmed, so a multibyte character is not cut; a word of
        // punctuation alone comes out empty.
        return byte >= '!' && byte <= '~' && !std::isalnum(byte);
    };
    size_t first = 0, last = word.size();
    while (first < last && edge(word[first])) ++first;
    while (last > first && edge(word[last - 1])) --last;
    return word.substr(first, last - first);
}

namespace {

// The word with each two-byte UTF-8 letter of `plain` replaced by its ASCII vowel, or "" when it
// has none.
template <size_t N>
std::string WithoutAccents(const std::string& word,
                           const std::pair<const char*, char> (&plain)[N]) {
    std::string out;
    bool changed = false;
    for (size_t i = 0; i < word.size();) {
        bool found = false;
        for (const auto& [accented, vowel] : plain) {
            if (word.compare(i, 2, accented) == 0) {
                out += vowel;
                i += 2;
                changed = found = true;
                break;
            }
        }
        if (!found) out += word[i++];
    }
    return changed ? out : std::string();
}

std::string PlainVowels(const std::string& plain,
                        const std::function<bool(const std::string&)>& accepts) {
    const std::string core = CoreOf(plain);
    if (core.size() < 2 || !accepts(core)) return "";
    return plain;
}

}  // namespace

std::string WithoutFrenchAccents(const std::string& word) {
    static const std::pair<const char*, char> kPlain[] = {
        {"à", 'a'}, {"â", 'a'}, {"è", 'e'}, {"ê", 'e'}, {"ë", 'e'}, {"î", 'i'}, {"ï", 'i'},
        {"ô", 'o'}, {"û", 'u'}, {"ù", 'u'}, {"À", 'A'}, {"Â", 'A'}, {"È", 'E'}, {"Ê", 'E'},
        {"Ë", 'E'}, {"Î", 'I'}, {"Ï", 'I'}, {"Ô", 'O'}, {"Û", 'U'}, {"Ù", 'U'}};
    return WithoutAccents(word, kPlain);
}

std::string WithoutAcuteAccents(const std::string& word) {
    static const std::pair<const char*, char> kPlain[] = {
        {"á", 'a'}, {"é", 'e'}, {"í", 'i'}, {"ó", 'o'}, {"ú", 'u'},
        {"Á", 'A'}, {"É", 'E'}, {"Í", 'I'}, {"Ó", 'O'}, {"Ú", 'U'}};
    return WithoutAccents(word, kPlain);
}

std::string PlainFrenchVowels(const std::string& read,
                              const std::function<bool(const std::string&)>& accepts) {
    return PlainVowels(WithoutFrenchAccents(read), accepts);
}

std::string PlainAcuteVowels(const std::string& read,
                             const std::function<bool(const std::string&)>& accepts) {
    return PlainVowels(WithoutAcuteAccents(read), accepts);
}

std::string StraightApostrophes(const std::string& word) {
    static const char* const kCurly[] = {"\xe2\x80\x99", "\xe2\x80\x98", "\xe2\x80\x9b", "\xca\xbc",
                                         "\xe2\x80\xb2"};
    std::string straight;
    for (size_t i = 0; i < word.size();) {
        size_t length = 0;
        for (const char* curly : kCurly)
            if (word.compare(i, std::char_traits<char>::length(curly), curly) == 0)
                length = std::char_traits<char>::length(curly);
        straight += length > 0 ? '\'' : word[i];
        i += std::max<size_t>(length, 1);
    }
    // Letters outside ASCII are what a byte of 0x80 or more starts.
    const auto letter = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 ||
               static_cast<unsigned char>(c) >= 0x80;
    };
    std::string one;
    for (size_t i = 0; i < straight.size(); ++i) {
        if (straight[i] == '\'' && i > 0 && straight[i - 1] == '\'') {
            size_t end = i;
            while (end < straight.size() && straight[end] == '\'') ++end;
            const size_t start = one.size() - 1;  // the run's first quote, kept
            if (start > 0 && letter(one[start - 1]) && end < straight.size() &&
                letter(straight[end])) {
                i = end - 1;
                continue;
            }
        }
        one += straight[i];
    }
    return one;
}

}  // namespace ocroscript
