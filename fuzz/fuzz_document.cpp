// The document path on a file's bytes, as the engine reads a PDF or a multi-page TIFF: opened,
// every page rendered or refused, each page or its note written as hOCR, which the page room
// must place. Recognition is fuzz_engine's; pages are kept small so one execution stays short.
#include <leptonica/allheaders.h>
#include <libxml/parser.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common.h"
#include "document.h"
#include "hocr_page.h"
#include "hocr_writer.h"
#include "messages.h"
#include "page.h"

namespace {

constexpr long long kMaxPixels = 512 * 512;
constexpr int kMaxPages = 8;

std::string path;
std::string output;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    xmlInitParser();
    setMsgSeverity(L_SEVERITY_NONE);
    const std::string& dir = zaldorin_test::Root();
    fuzz::Check(!dir.empty(), "cannot make a temporary folder");
    path = dir + "/dokumentua";
    output = dir + "/dokumentua.html";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Check(
        zaldorin_test::WriteFile(path, std::string_view(reinterpret_cast<const char*>(data), size)),
        "cannot write the document");
    std::vector<ocroscript::Page> pages;
    {
        ocroscript::Document document;
        std::string error;
        if (!document.Open(path, &error)) {
            fuzz::Check(!error.empty() && error.find('\n') == std::string::npos,
                        "a failure without its one line");
            return 0;
        }
        fuzz::Check(
            document.PageCount() >= 1 && document.PageCount() <= ocroscript::kMaxDocumentPages,
            "a document opened with no pages or too many");
        // Single images are fuzz_engine's.
        if (!document.HasPages()) return 0;
        document.LimitPagePixels(kMaxPixels);
        for (int i = 0; i < document.PageCount() && i < kMaxPages; ++i) {
            ocroscript::PixPtr pix;
            int width = 0, height = 0, quality = 0;
            const ocroscript::ImageRead read =
                document.ReadPage(i, &pix, &width, &height, &quality);
            ocroscript::Page page;
            if (read == ocroscript::ImageRead::kRead) {
                fuzz::Check(pix != nullptr, "a page read without its image");
                page.width = static_cast<int>(pixGetWidth(pix.get()));
                page.height = static_cast<int>(pixGetHeight(pix.get()));
                fuzz::Check(page.width == width && page.height == height &&
                                static_cast<long long>(width) * height <= kMaxPixels,
                            "a page's size is not the one reported, or beyond the limit");
            } else {
                fuzz::Check(pix == nullptr, "an image for a page not read");
                page.note = read == ocroscript::ImageRead::kTooLarge
                                ? ocroscript::PageTooLarge(i + 1, width, height)
                                : ocroscript::PageNotRead(i + 1);
            }
            pages.push_back(page);
        }
    }

    // What the dialog does with the engine's output: it must parse, every page there.
    const std::string hocr = ocroscript::FormatHocr(pages);
    std::vector<std::string> lines = zaldorin_test::EngineLines(hocr);
    const hocr_page::SaveResult saved = hocr_page::WritePage(lines, output, nullptr);
    fuzz::Check(saved.parse == hocr_page::Parse::kPlaced, "the engine's document did not parse");
    fuzz::Check(saved.write == hocr_page::Write::kWritten, "the engine's document was not written");
    return 0;
}
