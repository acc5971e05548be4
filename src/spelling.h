// Spelling correction of recognised text: the substitution table, the words of a text and the
// search that corrects one word. No toolkit: the benchmarks and tools run it as it is.
#ifndef ZALDORIN_SPELLING_H
#define ZALDORIN_SPELLING_H

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Hunspell;

namespace spelling {

// The substitution table: pattern -> replacement, byte strings. Patterns are ordered as
// unsigned bytes; equal patterns keep their load order, and the first loaded is tried first.
using Table = std::multimap<std::string, std::string>;

// Says whether the lexicon accepts a word.
using Lexicon = std::function<bool(const std::string&)>;

// The data files of a tessdata folder.
extern const char kAffixFile[];
extern const char kDictionaryFile[];
extern const char kPersonalFile[];  // optional
extern const char kTableFile[];

// The correction search gives up on a word after this many lexicon look-ups and leaves it as
// it was: the exhaustive search can take minutes on one word (bench/correction.sh).
constexpr size_t kMaxLexiconLookupsPerWord = 20;

// Hunspell on an affix file and a dictionary, with each personal dictionary added (in the
// dictionary's format, read with its affix file).
std::unique_ptr<Hunspell> LoadLexicon(const std::string& aff, const std::string& dic,
                                      const std::vector<std::string>& personal);

// Adds the entries of a table file to `reps`: a line is the replacement, a tab, and the
// pattern (later tabs included). Lines without a tab or with an empty pattern are skipped, a
// CR before the line end is dropped. False when the file cannot be opened.
bool LoadMutationFile(const std::string& filename, Table& reps);

// ASCII punctuation and white space end a word; every other byte, UTF-8 letters included,
// belongs to one.
bool IsSeparator(unsigned char c);

// Calls `piece` for each run of the text in order: separator runs with word false, words
// with word true.
void SplitWords(std::string_view text, const std::function<void(std::string_view, bool)>& piece);

// The words of a text, in order.
std::vector<std::string> Words(std::string_view text);

// Corrects a word the lexicon rejected: the first candidate it accepts, found depth first over
// chains of substitutions applied left to right, starting at byte `pos`; entries with an empty
// pattern are skipped. False when there is none, or none within the look-up budget;
// `correctedWord` is then untouched.
bool CorrectToken(const std::string& hitza, size_t pos, const Table& reps, const Lexicon& lexicon,
                  std::string& correctedWord);

// The text with every word the lexicon rejects replaced by its correction, when it has one;
// separators and accepted words are copied as they are.
std::string CorrectText(std::string_view text, const Table& reps, const Lexicon& lexicon);

}  // namespace spelling

#endif
