// The engine on image bytes, as the program runs it: the file read by Leptonica, recognised,
// the lines fitted and printed as hOCR, which the page room must place. Images over
// kMaxPixels by their header are skipped so that one execution stays short.
#include <leptonica/allheaders.h>
#include <libxml/parser.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "common.h"
#include "document_reading.h"
#include "hocr_page.h"
#include "hocr_writer.h"
#include "models.h"
#include "page.h"

namespace {

constexpr long kMaxPixels = 256 * 256;

std::string image;
std::string output;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    xmlInitParser();
    // One model per input keeps an execution short; the words are those of any thread count.
    setenv("OCROSCRIPT_THREADS", "1", 1);
    setMsgSeverity(L_SEVERITY_NONE);
    std::string folder;
    if (!ocroscript::FindModelFolder(ocroscript::ModelLanguage("eus"), &folder))
        fuzz::Fault("no model for eus: install tesseract-ocr-script-latn");
    const std::string& dir = zaldorin_test::Root();
    fuzz::Check(!dir.empty(), "cannot make a temporary folder");
    image = dir + "/orria";
    output = dir + "/orria.html";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    l_int32 format, width, height, bps, spp, colormap;
    if (pixReadHeaderMem(data, size, &format, &width, &height, &bps, &spp, &colormap) != 0)
        return 0;
    if (width <= 0 || height <= 0 || long(width) * height > kMaxPixels) return 0;
    fuzz::Check(zaldorin_test::WriteFile(
                    image, std::string_view(reinterpret_cast<const char*>(data), size)),
                "cannot write the image file");

    ocroscript::Page page;
    std::string error;
    if (!ocroscript::RecognizePage(image, "eus", &page, &error)) {
        fuzz::Check(!error.empty() && error.find('\n') == std::string::npos,
                    "a failure without its one line");
        return 0;
    }
    for (const ocroscript::Line& line : page.lines) {
        fuzz::Check(0 <= line.left && line.left <= line.right && line.right <= page.width &&
                        0 <= line.top && line.top <= line.bottom && line.bottom <= page.height,
                    "a line's box is not inside the page");
        fuzz::Check(std::isfinite(line.text_height) && std::isfinite(line.baseline_left) &&
                        std::isfinite(line.baseline_slope),
                    "a line's height or baseline is not a number");
    }

    // What the dialog does with the engine's output: it must parse with every span placed.
    const std::string hocr = ocroscript::FormatHocr(page);
    std::vector<std::string> lines = zaldorin_test::EngineLines(hocr);
    const hocr_page::SaveResult saved = hocr_page::WritePage(lines, output, nullptr);
    fuzz::Check(saved.parse == hocr_page::Parse::kPlaced, "the engine's page did not parse");
    fuzz::Check(saved.write == hocr_page::Write::kWritten, "the engine's page was not written");
    return 0;
}
