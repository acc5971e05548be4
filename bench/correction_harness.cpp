// Feeds words to the dialog's own correction, for tools/measure-substitutions.
//
//   TESSDATA_PREFIX=DIR xvfb-run -a correction_harness < commands
//
// DIR/tessdata holds eus.OCR.aff, eus.OCR.dic and eus.aldaketak.dic, as the dialog reads them.
// Standard input, a command a line:
//   TABLE path   replace the substitution table with the file's, read by LoadMutationFile
//   WORD word    a token as the engine wrote it
//   BUDGET       the dialog's look-up budget per word, as a result line of its own
//   END          print the results of the commands since the last END, then "END"
//   CHECK word   whether the lexicon takes the word: 1 or 0
//   SUGGEST word Hunspell's own top suggestion for a rejected word: accepted TAB result TAB
//                microseconds (the word itself when it is accepted or has no suggestion)
//   PAGE in out  the dialog's SaveToOutputFile on the engine's hOCR file `in`, correction on,
//                written to `out`: 1 or 0 TAB microseconds
// A result line: accepted TAB result TAB lookups TAB microseconds, where accepted is 1 when
// the lexicon takes the word as it is (it is then not searched), result is the corrected
// word or the word itself, and lookups counts the lexicon look-ups of the search alone.
#include <wx/wx.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <hunspell.hxx>
#include <iostream>
#include <string>
#include <vector>

#include "correction_lookups.h"
#include "zaldorin.h"

namespace {

class HarnessApp : public wxApp {
  public:
    bool OnInit() override { return true; }
};

long long MicrosecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 start)
        .count();
}

// The engine's output as the dialog holds it, a byte a character, then saved as it saves it.
bool SavePage(MainDialog& dialog, const std::string& in, const std::string& out) {
    std::ifstream file(in, std::ios::binary);
    if (!file) return false;
    wxArrayString lines;
    for (std::string line; std::getline(file, line);) lines.push_back(MainDialog::FromBytes(line));
    dialog.txtHtmlFilePath->SetValue(wxString::FromUTF8(out.c_str()));
    dialog.chkApplySpellChecker->SetValue(true);
    return dialog.SaveToOutputFile(lines);
}

bool Run() {
    MainDialog dialog;
    if (dialog.Lexicon() == nullptr) {
        fprintf(stderr, "correction_harness: no spelling data under $TESSDATA_PREFIX/tessdata\n");
        return false;
    }
    std::string pending;
    for (std::string line; std::getline(std::cin, line);) {
        if (line.compare(0, 6, "TABLE ") == 0) {
            dialog.reps.clear();
            dialog.LoadMutationFile(line.substr(6));
        } else if (line.compare(0, 5, "WORD ") == 0) {
            const std::string word = line.substr(5);
            const bool accepted = dialog.Lexicon()->spell(word);
            std::string result = word;
            correction_bench::Lookups() = 0;
            const auto start = std::chrono::steady_clock::now();
            std::unique_ptr<char[]> corrected;
            if (!accepted && dialog.CorrectToken(word.c_str(), 0, corrected))
                result = corrected.get();
            const auto spent = std::chrono::steady_clock::now() - start;
            pending += (accepted ? "1\t" : "0\t") + result + "\t" +
                       std::to_string(correction_bench::Lookups()) + "\t" +
                       std::to_string(
                           std::chrono::duration_cast<std::chrono::microseconds>(spent).count()) +
                       "\n";
        } else if (line.compare(0, 6, "CHECK ") == 0) {
            pending += dialog.Lexicon()->spell(line.substr(6)) ? "1\n" : "0\n";
        } else if (line.compare(0, 8, "SUGGEST ") == 0) {
            const std::string word = line.substr(8);
            const auto start = std::chrono::steady_clock::now();
            const bool accepted = dialog.Lexicon()->spell(word);
            std::string result = word;
            if (!accepted) {
                const std::vector<std::string> suggestions = dialog.Lexicon()->suggest(word);
                if (!suggestions.empty()) result = suggestions.front();
            }
            pending += (accepted ? "1\t" : "0\t") + result + "\t" +
                       std::to_string(MicrosecondsSince(start)) + "\n";
        } else if (line.compare(0, 5, "PAGE ") == 0) {
            const size_t space = line.find(' ', 5);
            const auto start = std::chrono::steady_clock::now();
            const bool saved = space != std::string::npos &&
                               SavePage(dialog, line.substr(5, space - 5), line.substr(space + 1));
            pending += (saved ? "1\t" : "0\t") + std::to_string(MicrosecondsSince(start)) + "\n";
        } else if (line == "BUDGET") {
            pending += std::to_string(MainDialog::kMaxLexiconLookupsPerWord) + "\n";
        } else if (line == "END") {
            std::cout << pending << "END" << std::endl;
            pending.clear();
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    wxApp::SetInstance(new HarnessApp);
    if (!wxEntryStart(argc, argv)) {
        fprintf(stderr, "correction_harness: cannot start the GUI (no display?)\n");
        return 1;
    }
    wxTheApp->CallOnInit();
    const bool ok = Run();
    wxEntryCleanup();
    return ok ? 0 : 1;
}
