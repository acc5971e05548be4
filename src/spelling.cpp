// The substitution table, word splitting and the search for a word the lexicon knows.
#include "spelling.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <hunspell.hxx>
#include <unordered_map>
#include <unordered_set>

namespace spelling {

// The names come from the build, which makes the files.
const char kAffixFile[] = ZALDORIN_AFFIX_FILE;
const char kDictionaryFile[] = ZALDORIN_DICTIONARY_FILE;
const char kPersonalFile[] = ZALDORIN_PERSONAL_FILE;
const char kTableFile[] = ZALDORIN_TABLE_FILE;

std::unique_ptr<Hunspell> LoadLexicon(const std::string& aff, const std::string& dic,
                                      const std::vector<std::string>& personal) {
    auto lexicon = std::make_unique<Hunspell>(aff.c_str(), dic.c_str());
    // A dictionary that cannot be read adds nothing; the others still count.
    for (const std::string& path : personal) lexicon->add_dic(path.c_str());
    return lexicon;
}

bool LoadMutationFile(const std::string& filename, Table& reps) {
    std::ifstream file(filename, std::ios::binary);
    if (!file) return false;
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t tab = line.find('\t');
        // An empty pattern would match everywhere and the search would never end.
        if (tab == std::string::npos || tab + 1 == line.size()) continue;
        reps.emplace(line.substr(tab + 1), line.substr(0, tab));
    }
    return true;
}

bool IsSeparator(unsigned char c) {
    const bool space = c == ' ' || (c >= '\t' && c <= '\r');
    // The printable ASCII bytes other than letters, digits and space, whatever the locale.
    const bool punctuation = (c >= '!' && c <= '/') || (c >= ':' && c <= '@') ||
                             (c >= '[' && c <= '`') || (c >= '{' && c <= '~');
    return space || punctuation;
}

void SplitWords(std::string_view text, const std::function<void(std::string_view, bool)>& piece) {
    size_t start = 0;
    while (start < text.size()) {
        const bool word = !IsSeparator(static_cast<unsigned char>(text[start]));
        size_t end = start + 1;
        while (end < text.size() && IsSeparator(static_cast<unsigned char>(text[end])) != word)
            ++end;
        piece(text.substr(start, end - start), word);
        start = end;
    }
}

std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    SplitWords(text, [&](std::string_view run, bool word) {
        if (word) words.emplace_back(run);
    });
    return words;
}

namespace {

// The depth-first search over chains of substitutions. Its result is fully determined by
// the word, the table and the lexicon, so a candidate the lexicon rejected is never offered
// again, and a (candidate, start offset) known to fail is never searched again.
class MutationSearch {
  public:
    MutationSearch(const Table& reps, const Lexicon& lexicon) : reps(reps), lexicon(lexicon) {}

    // True with the correction in `found`; false when there is none or the budget ran out.
    bool Run(const std::string& word, size_t pos, std::string& found) {
        return Search(word, pos, found);
    }

  private:
    bool Accepts(const std::string& candidate) {
        if (!rejected.insert(candidate).second) return false;
        if (++lookups > kMaxLexiconLookupsPerWord) {
            exhausted = true;
            return false;
        }
        return lexicon(candidate);
    }

    bool Search(const std::string& word, size_t pos, std::string& found) {
        // A failure from offset p covers every later offset, which it searched as well.
        auto failed = failedFrom.find(word);
        const size_t knownFailure = failed != failedFrom.end() ? failed->second : SIZE_MAX;
        for (size_t start = pos; start <= word.size() && start < knownFailure; ++start) {
            for (const auto& entry : reps) {
                const std::string& key = entry.first;
                const std::string& rep = entry.second;
                // An empty pattern matches at every offset: with an empty replacement the
                // candidate is the word itself, never looked up again, and the search would
                // recurse without end. The loader skips such lines; a table built otherwise
                // may hold them.
                if (key.empty()) continue;
                const size_t non = word.find(key, start);
                if (non == std::string::npos) continue;
                std::string berria = word.substr(0, non) + rep + word.substr(non + key.size());
                if (Accepts(berria)) {
                    found = std::move(berria);
                    return true;
                }
                if (exhausted) return false;
                if (Search(berria, non + rep.size(), found)) return true;
                if (exhausted) return false;
            }
        }
        // Looked up again: the nested searches may have added entries.
        size_t& from = failedFrom.emplace(word, SIZE_MAX).first->second;
        from = std::min(from, pos);
        return false;
    }

    const Table& reps;
    const Lexicon& lexicon;
    std::unordered_set<std::string> rejected;
    std::unordered_map<std::string, size_t> failedFrom;
    size_t lookups = 0;
    bool exhausted = false;
};

}  // namespace

bool CorrectToken(const std::string& hitza, size_t pos, const Table& reps, const Lexicon& lexicon,
                  std::string& correctedWord) {
    if (hitza.size() < pos) return false;
    MutationSearch search(reps, lexicon);
    std::string found;
    if (!search.Run(hitza, pos, found)) return false;
    correctedWord = std::move(found);
    return true;
}

std::string CorrectText(std::string_view text, const Table& reps, const Lexicon& lexicon) {
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    SplitWords(text, [&](std::string_view run, bool word) {
        if (!word) {
            out += run;
            return;
        }
        const std::string token(run);
        std::string corrected;
        if (!lexicon(token) && CorrectToken(token, 0, reps, lexicon, corrected))
            out += corrected;
        else
            out += token;
    });
    return out;
}

}  // namespace spelling
