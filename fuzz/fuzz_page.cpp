// The whole treatment of an engine output: bytes cut into lines, header repair, parse, span
// pass, write; once as it is and once with correction.
#include <libxml/parser.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "common.h"
#include "hocr_page.h"
#include "spelling.h"

namespace {

std::string output;
spelling::Table table;
std::unordered_set<std::string> words;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    xmlInitParser();
    const std::string& dir = zaldorin_test::Root();
    fuzz::Check(!dir.empty(), "cannot make a temporary folder");
    output = dir + "/orria.html";
    // Typical recognition errors and the words they come from.
    table = {{"rn", "m"}, {"I", "l"}, {"c", "e"}, {"0", "o"}, {"ii", "ü"}, {"&", "eta"}};
    words = {"etxea", "mendia", "gizona", "eta", "hitza", "berria", "lana"};
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Fed in two chunks, as the pipe delivers them, so a CR LF may fall across the cut.
    std::vector<std::string> lines = zaldorin_test::EngineLines(
        std::string_view(reinterpret_cast<const char*>(data), size), size / 2);
    std::vector<std::string> again = lines;
    std::vector<std::string> repaired = lines;
    const std::string text = hocr_page::RepairHeader(repaired);

    const hocr_page::SaveResult plain = hocr_page::WritePage(lines, output, nullptr);
    fuzz::Check(plain.write == hocr_page::Write::kWritten, "the page was not written");
    // A page that does not parse is kept as it came, repaired.
    if (plain.parse != hocr_page::Parse::kPlaced)
        fuzz::Check(zaldorin_test::ReadFile(output) == text,
                    "the unparsed page was not kept whole");

    const spelling::Lexicon lexicon = [](const std::string& word) { return words.count(word) > 0; };
    const hocr_page::SpanCorrector correct = [&](const std::string& span) {
        return spelling::CorrectText(span, table, lexicon);
    };
    const hocr_page::SaveResult corrected = hocr_page::WritePage(again, output, correct);
    fuzz::Check(corrected.write == hocr_page::Write::kWritten,
                "the corrected page was not written");
    fuzz::Check(corrected.parse == plain.parse, "correction changed whether the page parses");
    return 0;
}
