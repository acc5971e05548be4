// The letters of a recognised word.
#pragma once

#include <functional>
#include <string>

namespace ocroscript {

// The letters and digits of a UTF-8 word, as code points: a quote or a dash read beside a word
// is no more of it. Outside ASCII, Latin-1's signs and the punctuation and symbol blocks from
// U+2000 on do not count; the scripts do.
std::u32string LettersOf(const char* text);

// How many letters and digits the word has.
int LetterCount(const char* text);

// The edit distance (Levenshtein, over code points) of two words' letters.
int LetterDistance(const std::u32string& a, const std::u32string& b);

// The word without the ASCII punctuation at its ends: what the word list and the word counts
// know of it.
std::string CoreOf(const std::string& word);

// The UTF-8 word with the accents of French vowels that Basque and Spanish never write (à â è
// ê ë î ï ô û ù, and capitals) taken off, or "" when it has none.
std::string WithoutFrenchAccents(const std::string& word);

// The word as read without those accents, where it had any and `accepts` its letters so, the
// ASCII punctuation around them left off; else "". A single letter is never taken: "à" is no
// misread "a".
std::string PlainFrenchVowels(const std::string& read,
                              const std::function<bool(const std::string&)>& accepts);

// The UTF-8 word with the acute accents of vowels (á é í ó ú, and capitals), which Basque words
// never carry and Spanish names in Basque text do, taken off, or "" when it has none.
std::string WithoutAcuteAccents(const std::string& word);

// As PlainFrenchVowels, for those accents.
std::string PlainAcuteVowels(const std::string& read,
                             const std::function<bool(const std::string&)>& accepts);

// The UTF-8 word with every single quote, however it is printed (’ ‘ ‛ ʼ ′), as the straight one,
// and a run of them between two letters as one: "d’'avoir" is "d'avoir", as the dialog's
// spelling splits it.
std::string StraightApostrophes(const std::string& word);

}  // namespace ocroscript
