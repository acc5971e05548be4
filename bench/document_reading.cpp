// The engine on a document with a chosen number of reading threads, for bench/document, which
// times one against two side by side.
//
// Usage: document_reading THREADS IMAGE_OR_DOCUMENT
// Prints the hOCR document as ocroscript would (eus, the default reading and deadline).
#include "document_reading.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "document.h"
#include "hocr_writer.h"
#include "page.h"
#include "quiet_streams.h"
#include "reading.h"

int main(int argc, char** argv) {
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
               ocroscript::ReadDocument(document, path, "eus", ocroscript::DefaultReading(),
                                        threads, ocroscript::kPageDeadlineMs, &pages, &error);
    }
    if (!read) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return EXIT_FAILURE;
    }
    const std::string hocr = ocroscript::FormatHocr(pages);
    return std::fwrite(hocr.data(), 1, hocr.size(), stdout) == hocr.size() ? EXIT_SUCCESS
                                                                           : EXIT_FAILURE;
}
