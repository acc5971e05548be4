// The document the user names: one page image, the pages of a multi-page TIFF or of a PDF.
// Its pages are read one at a time, so a long document takes the memory of one page.
#pragma once

#include <memory>
#include <string>

#include "page_image.h"
#include "page_limits.h"
#include "pix_ptr.h"

namespace ocroscript {

class PdfPages;

class Document {
  public:
    Document();
    ~Document();

    // False, with one line in `error`, when the file cannot be read as a document at all.
    bool Open(const std::string& path, std::string* error);

    int PageCount() const { return pages_; }
    // A document of pages (a PDF, a TIFF of several pages) keeps going past a page that
    // cannot be read; a single image that cannot be read fails the run.
    bool HasPages() const { return kind_ != Kind::kImage; }

    // Page `index` (from 0) as ReadPageImage reads an image. Not for two threads at once.
    ImageRead ReadPage(int index, PixPtr* pix, int* width, int* height, int* quality);

    // A lower limit than kMaxPagePixels for the pages of a PDF or TIFF, to fuzz them quickly.
    void LimitPagePixels(long long max_pixels) { max_pixels_ = max_pixels; }

  private:
    enum class Kind { kImage, kTiff, kPdf };
    Kind kind_ = Kind::kImage;
    std::string path_;
    int pages_ = 0;
    long long max_pixels_ = kMaxPagePixels;
    std::unique_ptr<PdfPages> pdf_;
};

}  // namespace ocroscript
