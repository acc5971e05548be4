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
// A result line: accepted TAB result TAB lookups TAB microseconds, where accepted is 1 when
// the lexicon takes the word as it is (it is then not searched), result is the corrected
// word or the word itself, and lookups counts the lexicon look-ups of the search alone.
#include <wx/wx.h>

#include <chrono>
#include <cstdio>
#include <hunspell.hxx>
#include <iostream>
#include <string>

#include "correction_lookups.h"
#include "zaldorin.h"

namespace {

class HarnessApp : public wxApp {
  public:
    bool OnInit() override { return true; }
};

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
