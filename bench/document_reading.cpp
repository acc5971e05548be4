// The engine on a document with a chosen number of reading threads, for bench/document, which
// times one against two side by side.
//
// Usage: document_reading THREADS IMAGE_OR_DOCUMENT
// Prints the hOCR document as ocroscript would (eus, the default reading and deadline).
//        document_reading --tile COLUMNS OUT.png PAGE...
// Writes the pages side by side in 8 bit gray, COLUMNS to a row, as one page: the slowest
// real page, which ImageMagick's resource limits will not put together.
#include "document_reading.h"

#include <leptonica/allheaders.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "document.h"
#include "hocr_writer.h"
#include "page.h"
#include "quiet_streams.h"
#include "reading.h"

namespace {

int Tile(int columns, const char* out, char** pages, int count) {
    ocroscript::PixPtr first(pixRead(pages[0]));
    if (!first || columns < 1) return EXIT_FAILURE;
    const int w = pixGetWidth(first.get()), h = pixGetHeight(first.get());
    const int rows = (count + columns - 1) / columns;
    ocroscript::PixPtr tiled(pixCreate(w * columns, h * rows, 8));
    if (!tiled) return EXIT_FAILURE;
    pixSetAll(tiled.get());
    for (int i = 0; i < count; ++i) {
        ocroscript::PixPtr page(pixRead(pages[i]));
        ocroscript::PixPtr gray(page ? pixConvertTo8(page.get(), 0) : nullptr);
        if (!gray) return EXIT_FAILURE;
        pixRasterop(tiled.get(), (i % columns) * w, (i / columns) * h, w, h, PIX_SRC, gray.get(), 0,
                    0);
    }
    return pixWrite(out, tiled.get(), IFF_PNG) == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 5 && std::string(argv[1]) == "--tile")
        return Tile(std::atoi(argv[2]), argv[3], argv + 4, argc - 4);
    if (argc != 3 || std::atoi(argv[1]) < 1) {
        std::fprintf(stderr, "usage: document_reading THREADS IMAGE_OR_DOCUMENT\n");
        return EXIT_FAILURE;
    }
    const int threads = std::atoi(argv[1]);
    const std::string path = argv[2];
    std::vector<ocroscript::Page> pages;
    std::string error;
    bool read;
    {
        ocroscript::QuietStreams quiet;
        ocroscript::Document document;
        read = document.Open(path, &error) &&
               ocroscript::ReadDocument(document, path, "eus", ocroscript::DefaultPolicy(), threads,
                                        ocroscript::kPageDeadlineMs, &pages, &error);
    }
    if (!read) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return EXIT_FAILURE;
    }
    const std::string hocr = ocroscript::FormatHocr(pages);
    return std::fwrite(hocr.data(), 1, hocr.size(), stdout) == hocr.size() ? EXIT_SUCCESS
                                                                           : EXIT_FAILURE;
}
