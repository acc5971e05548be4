// The file the user names opened as one image, a TIFF's pages or a PDF's, page by page.
#include "document.h"

#include <leptonica/allheaders.h>

#include <cstdio>

#include "messages.h"
#include "pdf_pages.h"

namespace ocroscript {

namespace {

// The pages of a TIFF file; 0 when it is no TIFF or cannot be read.
int TiffPages(const std::string& path) {
    l_int32 format = IFF_UNKNOWN;
    if (findFileFormat(path.c_str(), &format) != 0) return 0;
    if (format != IFF_TIFF && format != IFF_TIFF_PACKBITS && format != IFF_TIFF_RLE &&
        format != IFF_TIFF_G3 && format != IFF_TIFF_G4 && format != IFF_TIFF_LZW &&
        format != IFF_TIFF_ZIP && format != IFF_TIFF_JPEG)
        return 0;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return 0;
    l_int32 count = 0;
    // A failed count becomes 0, which sends the file down the single image path in Open.
    if (tiffGetCount(file, &count) != 0) count = 0;
    std::fclose(file);
    return count;
}

ImageRead ReadTiffPage(const std::string& path, int index, long long max_pixels, PixPtr* pix,
                       int* width, int* height) {
    // The size from the page's header alone, as for an image file.
    l_int32 w = 0, h = 0, bps = 0, spp = 0, res = 0, colormap = 0, format = 0;
    // A header that cannot be read does not end the attempt: the decode below still runs, and the
    // limit is then checked on the decoded size.
    if (readHeaderTiff(path.c_str(), index, &w, &h, &bps, &spp, &res, &colormap, &format) == 0) {
        *width = w;
        *height = h;
        // Widened before multiplying, since 70000 x 70000 is 4.9 billion and would overflow 32
        // bits.
        if (static_cast<long long>(w) * h > max_pixels) return ImageRead::kTooLarge;
    }
    PixPtr read(pixReadTiff(path.c_str(), index));
    if (!read) return ImageRead::kUnreadable;
    *width = static_cast<int>(pixGetWidth(read.get()));
    *height = static_cast<int>(pixGetHeight(read.get()));
    if (static_cast<long long>(*width) * *height > max_pixels) return ImageRead::kTooLarge;
    *pix = std::move(read);
    return ImageRead::kRead;
}

}  // namespace

// Defined here, where PdfPages is a complete type; the header only declares it, and the unique_ptr
// needs the whole type to delete it.
Document::Document() = default;
Document::~Document() = default;

bool Document::Open(const std::string& path, std::string* error) {
    path_ = path;
    if (IsPdf(path)) {
        kind_ = Kind::kPdf;
        pdf_ = std::make_unique<PdfPages>();
        switch (pdf_->Open(path)) {
            case PdfOpen::kEncrypted:
                *error = DocumentLocked(path);
                return false;
            case PdfOpen::kUnreadable:
                *error = DocumentUnreadable(path);
                return false;
            case PdfOpen::kOpened:
                break;
        }
        pages_ = pdf_->PageCount();
    } else if (const int tiff_pages = TiffPages(path); tiff_pages > 1) {
        kind_ = Kind::kTiff;
        pages_ = tiff_pages;
    } else {
        // Any other image, a TIFF of one page among them, reads as it always has.
        kind_ = Kind::kImage;
        pages_ = 1;
    }
    if (pages_ > kMaxDocumentPages) {
        *error = TooManyPages(path, pages_);
        return false;
    }
    // Only a PDF can arrive here with 0 pages: a TIFF has at least two by now and an image counts
    // as one without being read.
    if (pages_ == 0) {
        *error = DocumentUnreadable(path);
        return false;
    }
    return true;
}

ImageRead Document::ReadPage(int index, PixPtr* pix, int* width, int* height, int* quality) {
    pix->reset();
    *width = *height = 0;
    *quality = 0;
    switch (kind_) {
        case Kind::kPdf:
            return pdf_->Render(index, max_pixels_, pix, width, height, quality);
        case Kind::kTiff:
            // A TIFF page leaves `quality` at 0.
            return ReadTiffPage(path_, index, max_pixels_, pix, width, height);
        case Kind::kImage:
            break;
    }
    return ReadPageImage(path_, pix, width, height, quality);
}

}  // namespace ocroscript
