// The correction search on one word: the product's table and a small lexicon, plus entries
// from the input. The result must be what the plain search finds first, within the budget,
// looking each candidate up once.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>

#include "common.h"
#include "plain_search.h"
#include "spelling.h"

namespace {

spelling::Table productTable;
const std::unordered_set<std::string> kWords = {
    "etxea", "zuen", "hitza", "lana",  "etorri", "berria",  "lehen", "gizona", "mendia", "itsasoa",
    "zer",   "eta",  "ere",   "baina", "eguna",  "bihotza", "lurra", "ahal",   "ikusi",  "",
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!spelling::LoadMutationFile(
            std::string(ZALDORIN_SOURCE_DIR "/data/tessdata/") + spelling::kTableFile,
            productTable))
        fuzz::Fault("the product's table did not load");
    return 0;
}

// Input: the word, then optional lines "replacement<TAB>pattern" added to the table as they
// are, empty patterns included: the table is a public type, not only what the loader makes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    size_t end = input.find('\n');
    const std::string word = input.substr(0, end);
    spelling::Table reps = productTable;
    while (end != std::string::npos) {
        const size_t start = end + 1;
        end = input.find('\n', start);
        const std::string line = input.substr(start, end == std::string::npos ? end : end - start);
        const size_t tab = line.find('\t');
        if (tab != std::string::npos) reps.emplace(line.substr(tab + 1), line.substr(0, tab));
    }

    size_t lookups = 0;
    std::unordered_set<std::string> looked;
    bool repeated = false;
    const spelling::Lexicon lexicon = [&](const std::string& candidate) {
        ++lookups;
        repeated |= !looked.insert(candidate).second;
        return kWords.count(candidate) > 0;
    };
    std::string corrected = "untouched";
    const bool found = spelling::CorrectToken(word, 0, reps, lexicon, corrected);
    fuzz::Check(lookups <= spelling::kMaxLexiconLookupsPerWord, "the budget was exceeded");
    fuzz::Check(!repeated, "a candidate was looked up twice");
    if (found)
        fuzz::Check(kWords.count(corrected) > 0, "the correction is not a lexicon word");
    else
        fuzz::Check(corrected == "untouched", "a failed search changed the result");

    // The plain search, where it ends soon, says what the first accepted candidate is; it
    // knows nothing of empty patterns, which the search skips.
    reps.erase("");
    const spelling::Lexicon accepts = [](const std::string& candidate) {
        return kWords.count(candidate) > 0;
    };
    PlainSearch plain(reps, accepts, 5000);
    std::string expected;
    const bool plainFound = plain.Run(word, 0, expected);
    if (plain.CutOff()) return 0;
    const bool withinBudget = plain.Distinct() <= spelling::kMaxLexiconLookupsPerWord;
    fuzz::Check(found == (plainFound && withinBudget), "the search and the plain one disagree");
    if (found) fuzz::Check(corrected == expected, "not the first accepted candidate");
    if (!found)
        fuzz::Check(lookups == std::min(plain.Distinct(), spelling::kMaxLexiconLookupsPerWord),
                    "a failed search did not try every candidate up to the budget");
    return 0;
}
