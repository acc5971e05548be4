// Reading a substitution table from any bytes, then correcting with what was read: each entry
// must be the line it came from, and each must correct the word it was made for.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common.h"
#include "spelling.h"

namespace {

std::string path;

// The file's entries in file order, as the format defines them: lines end at LF, one CR
// before it is dropped, the replacement runs up to the first tab, the pattern after it.
std::vector<std::pair<std::string, std::string>> Entries(const std::string& bytes) {
    std::vector<std::pair<std::string, std::string>> entries;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t tab = line.find('\t');
        if (tab == std::string::npos || tab + 1 == line.size()) continue;
        entries.emplace_back(line.substr(tab + 1), line.substr(0, tab));
    }
    return entries;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string& dir = zaldorin_test::Root();
    fuzz::Check(!dir.empty(), "cannot make a temporary folder");
    path = dir + "/" + spelling::kTableFile;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Check(
        zaldorin_test::WriteFile(path, std::string_view(reinterpret_cast<const char*>(data), size)),
        "cannot write the table file");
    spelling::Table reps;
    fuzz::Check(spelling::LoadMutationFile(path, reps), "the table file did not open");

    // Equal patterns keep the file order, so the table in its order is the entries sorted
    // stably by pattern.
    auto expected = Entries(std::string(reinterpret_cast<const char*>(data), size));
    spelling::Table model;
    for (const auto& entry : expected) model.insert(model.end(), entry);
    fuzz::Check(reps.size() == model.size(), "the table has not one entry per line with a tab");
    fuzz::Check(std::equal(reps.begin(), reps.end(), model.begin()),
                "the table differs from its lines");

    // Each entry corrects the word it appears in to the word it was meant for, when the search
    // reaches it within its budget; the budget is then spent, not more.
    size_t tried = 0;
    for (const auto& entry : expected) {
        if (++tried > 8) break;
        const std::string word = "x" + entry.first + "y";
        const std::string meant = "x" + entry.second + "y";
        size_t lookups = 0;
        const spelling::Lexicon lexicon = [&](const std::string& candidate) {
            ++lookups;
            return candidate == meant;
        };
        std::string corrected;
        if (spelling::CorrectToken(word, 0, reps, lexicon, corrected)) {
            fuzz::Check(corrected == meant, "the correction is not the accepted word");
        } else {
            fuzz::Check(lookups == spelling::kMaxLexiconLookupsPerWord,
                        "the entry's word was not corrected within the budget");
        }
        fuzz::Check(lookups <= spelling::kMaxLexiconLookupsPerWord, "the budget was exceeded");
    }
    return 0;
}
