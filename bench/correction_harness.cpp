// Feeds words and pages to the program's own correction, for bench/quality and the tools that
// learn and measure the spelling data.
//
//   TESSDATA_PREFIX=DIR correction_harness < commands
//
// DIR/tessdata holds the spelling data as the build makes it (the lexicon, the table and, if
// present, the personal dictionary), and the dialog reads it.
// Standard input, a command a line:
//   TABLE path   replace the substitution table with the file's
//   WORD word    a token as the engine wrote it
//   BUDGET       the dialog's look-up budget per word, as a result line of its own
//   END          print the results of the commands since the last END, then "END"
//   CHECK word   whether the lexicon takes the word: 1 or 0
//   SUGGEST word Hunspell's own top suggestion for a rejected word: accepted TAB result TAB
//                microseconds (the word itself when it is accepted or has no suggestion)
//   PAGE in out  the engine's hOCR file `in` saved as the dialog saves it, correction on,
//                written to `out`: 1 or 0 TAB microseconds
// A result line: accepted TAB result TAB lookups TAB microseconds, where accepted is 1 when
// the lexicon takes the word as it is (it is then not searched), result is the corrected
// word or the word itself, and lookups counts the lexicon look-ups of the search alone.
#include <libxml/parser.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <hunspell.hxx>
#include <iostream>
#include <string>
#include <vector>

#include "hocr_page.h"
#include "spelling.h"
#include "test_files.h"

namespace {

long long MicrosecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 start)
        .count();
}

using zaldorin_test::Exists;

// The engine's output cut into lines and saved with the correction the dialog uses.
bool SavePage(const std::string& in, const std::string& out, const spelling::Table& reps,
              const spelling::Lexicon& lexicon) {
    std::string bytes;
    if (!zaldorin_test::ReadFile(in, &bytes)) return false;
    std::vector<std::string> lines = zaldorin_test::EngineLines(bytes);
    const hocr_page::SaveResult result = hocr_page::WritePage(
        lines, out,
        [&](const std::string& text) { return spelling::CorrectText(text, reps, lexicon); });
    return result.write == hocr_page::Write::kWritten;
}

bool Run() {
    const char* prefix = getenv("TESSDATA_PREFIX");
    const std::string data = std::string(prefix != nullptr ? prefix : "") + "/tessdata/";
    const std::string aff = data + spelling::kAffixFile, dic = data + spelling::kDictionaryFile,
                      per = data + spelling::kPersonalFile, mut = data + spelling::kTableFile;
    if (prefix == nullptr || !Exists(aff) || !Exists(dic) || !Exists(mut)) {
        fprintf(stderr, "correction_harness: no spelling data under $TESSDATA_PREFIX/tessdata\n");
        return false;
    }
    const std::unique_ptr<Hunspell> hunspell = spelling::LoadLexicon(
        aff, dic, Exists(per) ? std::vector<std::string>{per} : std::vector<std::string>{});
    spelling::Table reps;
    spelling::LoadMutationFile(mut, reps);
    // Look-ups of the search alone: the first check of a word is not counted.
    size_t lookups = 0;
    const spelling::Lexicon counted = [&](const std::string& word) {
        ++lookups;
        return hunspell->spell(word);
    };
    const spelling::Lexicon lexicon = [&](const std::string& word) {
        return hunspell->spell(word);
    };

    std::string pending;
    for (std::string line; std::getline(std::cin, line);) {
        if (line.compare(0, 6, "TABLE ") == 0) {
            reps.clear();
            spelling::LoadMutationFile(line.substr(6), reps);
        } else if (line.compare(0, 5, "WORD ") == 0) {
            const std::string word = line.substr(5);
            const bool accepted = hunspell->spell(word);
            std::string result = word;
            lookups = 0;
            const auto start = std::chrono::steady_clock::now();
            if (!accepted) spelling::CorrectToken(word, 0, reps, counted, result);
            pending += (accepted ? "1\t" : "0\t") + result + "\t" + std::to_string(lookups) + "\t" +
                       std::to_string(MicrosecondsSince(start)) + "\n";
        } else if (line.compare(0, 6, "CHECK ") == 0) {
            pending += hunspell->spell(line.substr(6)) ? "1\n" : "0\n";
        } else if (line.compare(0, 8, "SUGGEST ") == 0) {
            const std::string word = line.substr(8);
            const auto start = std::chrono::steady_clock::now();
            const bool accepted = hunspell->spell(word);
            std::string result = word;
            if (!accepted) {
                const std::vector<std::string> suggestions = hunspell->suggest(word);
                if (!suggestions.empty()) result = suggestions.front();
            }
            pending += (accepted ? "1\t" : "0\t") + result + "\t" +
                       std::to_string(MicrosecondsSince(start)) + "\n";
        } else if (line.compare(0, 5, "PAGE ") == 0) {
            const size_t space = line.find(' ', 5);
            const auto start = std::chrono::steady_clock::now();
            const bool saved =
                space != std::string::npos &&
                SavePage(line.substr(5, space - 5), line.substr(space + 1), reps, lexicon);
            pending += (saved ? "1\t" : "0\t") + std::to_string(MicrosecondsSince(start)) + "\n";
        } else if (line == "BUDGET") {
            pending += std::to_string(spelling::kMaxLexiconLookupsPerWord) + "\n";
        } else if (line == "END") {
            std::cout << pending << "END" << std::endl;
            pending.clear();
        }
    }
    return true;
}

}  // namespace

int main() {
    xmlInitParser();
    const bool ok = Run();
    xmlCleanupParser();
    return ok ? 0 : 1;
}
