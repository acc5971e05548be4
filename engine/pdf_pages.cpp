// A PDF's pages as images, each at the resolution of its scan.
#include "pdf_pages.h"

#include <GfxState.h>
#include <GlobalParams.h>
#include <OutputDev.h>
#include <PDFDoc.h>
#include <SplashOutputDev.h>
#include <goo/GooString.h>
#include <leptonica/allheaders.h>
#include <splash/SplashBitmap.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

namespace ocroscript {

namespace {

// poppler's messages would go to stderr, which the engine keeps for its own line.
void Silent(ErrorCategory, Goffset, const char*) {}

void SetUpPoppler() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (!globalParams) globalParams = std::make_unique<GlobalParams>();
        setErrorCallback(Silent);
    });
}

// Finds the largest image a page draws, without decoding it: where it covers most of the
// page, it is the scan.
class ScanFinder : public OutputDev {
  public:
    // The page's size in points, as shown.
    ScanFinder(double across, double down) : page_across_(across), page_down_(down) {}

    bool upsideDown() override { return true; }
    bool useDrawChar() override { return false; }
    bool interpretType3Chars() override { return false; }

    void drawImageMask(GfxState* state, Object* ref, Stream* str, int width, int height,
                       bool invert, bool interpolate, bool inline_image) override {
        Found(state, str, width, height, nullptr, inline_image);
        OutputDev::drawImageMask(state, ref, str, width, height, invert, interpolate, inline_image);
    }
    void drawImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                   GfxImageColorMap* colors, bool interpolate, const int* mask_colors,
                   bool inline_image) override {
        Found(state, str, width, height, colors, inline_image);
        if (!inline_image && !mask_colors && area_is_last_)
            KeepPixels(state, str, width, height, colors);
        OutputDev::drawImage(state, ref, str, width, height, colors, interpolate, mask_colors,
                             inline_image);
    }
    void drawMaskedImage(GfxState* state, Object*, Stream* str, int width, int height,
                         GfxImageColorMap* colors, bool, Stream*, int, int, bool, bool) override {
        Found(state, str, width, height, colors, false);
    }
    void drawSoftMaskedImage(GfxState* state, Object*, Stream* str, int width, int height,
                             GfxImageColorMap* colors, bool, Stream*, int, int, GfxImageColorMap*,
                             bool) override {
        Found(state, str, width, height, colors, false);
    }

    double area = 0;  // in square points
    double dpi = 0;
    bool gray = true;
    bool decodes = true;
    // The scan's JPEG file, when it is one that fills the page upright: its pixels are then
    // the page, decoded as an image file of it would be.
    std::vector<unsigned char> jpeg;
    bool jpeg_fills_page = false;
    // The scan's pixels, when it is an image of plain 8 bit gray or RGB other than a JPEG that
    // fills the page upright (a PNG's, say): the page as the image file is, at no cost of
    // drawing it.
    std::vector<unsigned char> pixels;
    int pixels_width = 0, pixels_height = 0, pixels_components = 0;

  private:
    void Found(GfxState* state, Stream* str, int width, int height, GfxImageColorMap* colors,
               bool inline_image) {
        // The image's unit square as placed on the page, in points (rendered at 72 dpi).
        const double* ctm = state->getCTM();
        const double across = std::hypot(ctm[0], ctm[1]);
        const double down = std::hypot(ctm[2], ctm[3]);
        area_is_last_ = false;
        if (!(across > 0 && down > 0) || across * down <= area) return;
        area = across * down;
        area_is_last_ = true;
        pixels.clear();
        dpi = std::max(width / across, height / down) * 72;
        gray = !colors || colors->getNumPixelComps() == 1;
        jpeg.clear();
        jpeg_fills_page = false;
        if (!inline_image && colors && str->getKind() == strDCT) KeepJpeg(ctm, str, colors);
        // A scan whose data does not even start to decode draws nothing, without an error:
        // its page would pass for a blank one. The first byte is enough (an inline image's
        // bytes are the content's, read once).
        if (!inline_image) {
            str->reset();
            decodes = str->getChar() != EOF;
            str->close();
        }
    }

    // Plain gray or RGB, 8 bits, placed upright over the whole page, as scanners and img2pdf
    // write a scan.
    bool FillsPage(const double* ctm, GfxImageColorMap* colors) const {
        const int components = colors->getNumPixelComps();
        if (colors->getBits() != 8 || (components != 1 && components != 3)) return false;
        for (int i = 0; i < components; ++i) {
            if (colors->getDecodeLow(i) != 0 || colors->getDecodeHigh(i) != 1) return false;
        }
        const GfxColorSpaceMode mode = colors->getColorSpace()->getMode();
        if (mode != csDeviceGray && mode != csDeviceRGB && mode != csCalGray && mode != csCalRGB &&
            mode != csICCBased)
            return false;
        // Drawn upside down (as the page is shown): the image's first row at the top.
        constexpr double kPoint = 0.5;
        return std::abs(ctm[1]) <= 1e-6 && std::abs(ctm[2]) <= 1e-6 && ctm[0] > 0 && ctm[3] < 0 &&
               std::abs(ctm[4]) <= kPoint && std::abs(ctm[5] + ctm[3]) <= kPoint &&
               std::abs(ctm[0] - page_across_) <= kPoint &&
               std::abs(-ctm[3] - page_down_) <= kPoint;
    }

    void KeepPixels(GfxState* state, Stream* str, int width, int height, GfxImageColorMap* colors) {
        if (!colors || str->getKind() == strDCT || !FillsPage(state->getCTM(), colors)) return;
        const int components = colors->getNumPixelComps();
        const size_t size = static_cast<size_t>(width) * height * components;
        if (width < 1 || height < 1 || size > kMaxPixelBytes) return;
        pixels.resize(size);
        str->reset();
        const int read = str->doGetChars(static_cast<int>(size), pixels.data());
        str->close();
        if (read != static_cast<int>(size)) {
            pixels.clear();
            return;
        }
        pixels_width = width;
        pixels_height = height;
        pixels_components = components;
    }

    // The JPEG of a scan that fills the page.
    void KeepJpeg(const double* ctm, Stream* str, GfxImageColorMap* colors) {
        if (!FillsPage(ctm, colors)) return;
        Stream* raw = str->getNextStream();
        if (!raw) return;
        raw->reset();
        unsigned char buffer[65536];
        for (int read; (read = raw->doGetChars(sizeof buffer, buffer)) > 0;) {
            // Far beyond any scan the pixel limit lets through.
            if (jpeg.size() + read > kMaxJpegBytes) {
                jpeg.clear();
                break;
            }
            jpeg.insert(jpeg.end(), buffer, buffer + read);
        }
        raw->close();
        jpeg_fills_page = !jpeg.empty();
    }

    static constexpr size_t kMaxJpegBytes = 256u << 20;
    // A page of the most pixels the limit lets through, in colour.
    static constexpr size_t kMaxPixelBytes = 3 * static_cast<size_t>(kMaxPagePixels);
    double page_across_, page_down_;
    bool area_is_last_ = false;
};

// Rows of 8 bit gray or RGB pixels, `stride` bytes apart, as an image.
PixPtr FromPixels(const unsigned char* row, size_t stride, int width, int height, int components) {
    PixPtr pix(pixCreate(width, height, components == 1 ? 8 : 32));
    if (!pix) return nullptr;
    l_uint32* line = pixGetData(pix.get());
    const int words = pixGetWpl(pix.get());
    for (int y = 0; y < height; ++y, row += stride, line += words) {
        for (int x = 0; x < width; ++x) {
            if (components == 1) {
                SET_DATA_BYTE(line, x, row[x]);
            } else {
                l_uint32 pixel = 0;
                composeRGBPixel(row[3 * x], row[3 * x + 1], row[3 * x + 2], &pixel);
                line[x] = pixel;
            }
        }
    }
    return pix;
}

}  // namespace

PdfPages::PdfPages() = default;
PdfPages::~PdfPages() = default;

bool IsPdf(const std::string& path) {
    // Readers accept the header anywhere in the first kilobyte.
    char start[1024];
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    const size_t size = std::fread(start, 1, sizeof start, file);
    std::fclose(file);
    for (size_t at = 0; at + 5 <= size; ++at) {
        if (std::memcmp(start + at, "%PDF-", 5) == 0) return true;
    }
    return false;
}

PdfOpen PdfPages::Open(const std::string& path) {
    SetUpPoppler();
    doc_ = std::make_unique<PDFDoc>(std::make_unique<GooString>(path));
    if (!doc_->isOk()) {
        const bool encrypted = doc_->getErrorCode() == errEncrypted;
        doc_.reset();
        return encrypted ? PdfOpen::kEncrypted : PdfOpen::kUnreadable;
    }
    pages_ = doc_->getNumPages();
    return PdfOpen::kOpened;
}

ImageRead PdfPages::Render(int index, long long max_pixels, PixPtr* pix, int* width, int* height,
                           int* quality) {
    pix->reset();
    *width = *height = 0;
    *quality = 0;
    const int number = index + 1;
    if (!doc_ || index < 0 || index >= pages_ || doc_->getPage(number) == nullptr)
        return ImageRead::kUnreadable;

    double across = doc_->getPageCropWidth(number);
    double down = doc_->getPageCropHeight(number);
    if (doc_->getPageRotate(number) % 180 != 0) std::swap(across, down);
    ScanFinder scan(across, down);
    doc_->displayPage(&scan, number, 72, 72, 0, false, false, false);
    const bool scanned = scan.area >= 0.5 * across * down;
    if (scanned && !scan.decodes) return ImageRead::kUnreadable;
    const double dpi = scanned ? scan.dpi : kDefaultPdfDpi;
    // As poppler sizes its bitmap; in doubles first, as a broken page may be any size.
    const double w = std::round(across * dpi / 72);
    const double h = std::round(down * dpi / 72);
    if (!(w >= 1 && h >= 1)) return ImageRead::kUnreadable;
    if (w * h > static_cast<double>(max_pixels)) {
        *width = static_cast<int>(std::min<double>(w, 1e9));
        *height = static_cast<int>(std::min<double>(h, 1e9));
        return ImageRead::kTooLarge;
    }

    // The scan's JPEG, when it is the page: decoded as the image file would be, with the
    // quality it was saved at, so that the page reads as it would on its own.
    if (!scan.jpeg.empty()) *quality = JpegQuality(scan.jpeg.data(), scan.jpeg.size());
    if (scanned && scan.jpeg_fills_page && doc_->getPageRotate(number) % 360 == 0) {
        PixPtr decoded(pixReadMem(scan.jpeg.data(), scan.jpeg.size()));
        if (decoded && pixGetWidth(decoded.get()) == w && pixGetHeight(decoded.get()) == h &&
            pixGetColormap(decoded.get()) == nullptr) {
            *width = static_cast<int>(w);
            *height = static_cast<int>(h);
            *pix = std::move(decoded);
            return ImageRead::kRead;
        }
    }

    if (scanned && !scan.pixels.empty() && scan.pixels_width == w && scan.pixels_height == h &&
        doc_->getPageRotate(number) % 360 == 0) {
        PixPtr kept = FromPixels(scan.pixels.data(),
                                 static_cast<size_t>(scan.pixels_width) * scan.pixels_components,
                                 scan.pixels_width, scan.pixels_height, scan.pixels_components);
        if (kept) {
            *width = static_cast<int>(w);
            *height = static_cast<int>(h);
            *pix = std::move(kept);
            return ImageRead::kRead;
        }
    }

    const bool gray = scan.area == 0 || scan.gray;
    SplashColor paper = {255, 255, 255};
    SplashOutputDev renderer(gray ? splashModeMono8 : splashModeRGB8, 4, false, paper);
    renderer.setFontAntialias(true);
    renderer.setVectorAntialias(true);
    renderer.startDoc(doc_.get());
    doc_->displayPage(&renderer, number, dpi, dpi, 0, false, false, false);
    SplashBitmap* bitmap = renderer.getBitmap();
    if (bitmap == nullptr) return ImageRead::kUnreadable;
    *width = bitmap->getWidth();
    *height = bitmap->getHeight();
    *pix = FromPixels(bitmap->getDataPtr(), bitmap->getRowSize(), *width, *height, gray ? 1 : 3);
    return *pix ? ImageRead::kRead : ImageRead::kUnreadable;
}

}  // namespace ocroscript
