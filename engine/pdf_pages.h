// The pages of a PDF as images: each rendered at the resolution of the scan it holds, so that
// a scanned page comes out with the pixels it was scanned with.
#pragma once

#include <memory>
#include <string>

#include "page_image.h"
#include "pix_ptr.h"

class PDFDoc;

namespace ocroscript {

// The resolution of a page that holds no scan.
constexpr double kDefaultPdfDpi = 300;

enum class PdfOpen { kOpened, kEncrypted, kUnreadable };

// One PDF, open for its pages. One page is rendered at a time in the process: poppler's
// document and its error report are not for two threads.
class PdfPages {
  public:
    PdfPages();
    ~PdfPages();

    PdfOpen Open(const std::string& path);
    int PageCount() const { return pages_; }

    // Page `index` (from 0) as an 8 bit gray or 32 bit colour image, like its scan's, when it
    // has at most `max_pixels`; `quality` is the JpegQuality of a scan saved as JPEG, else 0.
    // On kTooLarge, `width` and `height` are the size it would have had.
    ImageRead Render(int index, long long max_pixels, PixPtr* pix, int* width, int* height,
                     int* quality);

  private:
    std::unique_ptr<PDFDoc> doc_;
    int pages_ = 0;
};

// Whether the file's first bytes say PDF.
bool IsPdf(const std::string& path);

}  // namespace ocroscript
