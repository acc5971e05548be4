// A page's pixels made ready for the recognizer, stage by stage.
#include "preparation.h"

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <vector>

namespace ocroscript {

namespace {

// In the page's fonts the x-height is about half the height of a line of text, ascenders to
// descenders.
constexpr double kXHeightPerLine = 0.5;

double Lanczos3(double x) {
    if (x == 0) return 1;
    if (x <= -3 || x >= 3) return 0;
    const double pi_x = M_PI * x;
    return 3 * std::sin(pi_x) * std::sin(pi_x / 3) / (pi_x * pi_x);
}

// Taps of one output pixel: the first source pixel and six weights that sum to 1.
struct Taps {
    int first = 0;
    float weights[6] = {};
};

std::vector<Taps> LanczosTaps(int target, double scale) {
    std::vector<Taps> taps(static_cast<size_t>(target));
    for (int i = 0; i < target; ++i) {
        const double centre = (i + 0.5) / scale - 0.5;
        Taps& t = taps[static_cast<size_t>(i)];
        t.first = static_cast<int>(std::floor(centre)) - 2;
        double sum = 0;
        for (int k = 0; k < 6; ++k) sum += Lanczos3(centre - (t.first + k));
        for (int k = 0; k < 6; ++k)
            t.weights[k] = static_cast<float>(Lanczos3(centre - (t.first + k)) / sum);
    }
    return taps;
}

// Separable Lanczos-3 enlargement of an 8 bit image; edges repeat their last pixel.
PixPtr EnlargeLanczos(Pix* gray, double scale) {
    const int w = static_cast<int>(pixGetWidth(gray));
    const int h = static_cast<int>(pixGetHeight(gray));
    const int tw = std::max(1, static_cast<int>(std::lround(w * scale)));
    const int th = std::max(1, static_cast<int>(std::lround(h * scale)));
    PixPtr out(pixCreate(tw, th, 8));
    if (!out) return nullptr;
    const std::vector<Taps> across = LanczosTaps(tw, scale);
    const std::vector<Taps> down = LanczosTaps(th, scale);
    const l_uint32* src = pixGetData(gray);
    const int src_wpl = pixGetWpl(gray);
    // Rows widened first, then columns lengthened.
    std::vector<float> wide(static_cast<size_t>(tw) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
        const l_uint32* row = src + static_cast<ptrdiff_t>(y) * src_wpl;
        float* line = &wide[static_cast<size_t>(y) * static_cast<size_t>(tw)];
        for (int x = 0; x < tw; ++x) {
            const Taps& t = across[static_cast<size_t>(x)];
            float value = 0;
            for (int k = 0; k < 6; ++k)
                value += t.weights[k] * GET_DATA_BYTE(row, std::clamp(t.first + k, 0, w - 1));
            line[x] = value;
        }
    }
    l_uint32* dst = pixGetData(out.get());
    const int dst_wpl = pixGetWpl(out.get());
    for (int y = 0; y < th; ++y) {
        const Taps& t = down[static_cast<size_t>(y)];
        const float* rows[6];
        for (int k = 0; k < 6; ++k)
            rows[k] = &wide[static_cast<size_t>(std::clamp(t.first + k, 0, h - 1)) *
                            static_cast<size_t>(tw)];
        l_uint32* line = dst + static_cast<ptrdiff_t>(y) * dst_wpl;
        for (int x = 0; x < tw; ++x) {
            float value = 0;
            for (int k = 0; k < 6; ++k) value += t.weights[k] * rows[k][x];
            SET_DATA_BYTE(line, x, static_cast<int>(std::clamp(value + 0.5f, 0.0f, 255.0f)));
        }
    }
    return out;
}

// The paper's level is what a gray closing leaves of the page averaged down four times: the
// closing is wider than any stroke of text at the engine's resolutions, and the averaging
// keeps it from taking the noise's brightest pixels for the paper.
constexpr int kBackgroundReduction = 4;
constexpr int kBackgroundClosing = 7;
// The level normalised paper is brought to, before it is stretched to white, and the share of
// the darkest pixels taken as the ink's level.
constexpr int kEvenPaper = 230;
constexpr float kInkRank = 0.01f;
// Below this, the darkest pixels are the paper's own noise: a blank page is not stretched.
constexpr int kMinInkContrast = 24;

PixPtr BackgroundMap(Pix* gray) {
    PixPtr half(pixScaleAreaMap2(gray));
    if (!half) return nullptr;
    PixPtr quarter(pixScaleAreaMap2(half.get()));
    if (!quarter) return nullptr;
    return PixPtr(pixCloseGray(quarter.get(), kBackgroundClosing, kBackgroundClosing));
}

// The levels of a gray page's paper (most of the page) and of its darkest pixels; false for a
// page without ink, whose darkest pixels are its paper's noise.
bool PaperAndInk(Pix* gray, l_uint32* paper, l_uint32* ink) {
    return pixGetRankValue(gray, 2, 0.5f, paper) == 0 &&
           pixGetRankValue(gray, 2, kInkRank, ink) == 0 && *paper >= *ink + kMinInkContrast;
}

}  // namespace

// The ink of a gray page, 1 bit: what lies below halfway from the darkest pixels to the
// paper. Null for a page without ink.
PixPtr InkOf(Pix* gray) {
    l_uint32 paper = 255, ink = 0;
    if (!PaperAndInk(gray, &paper, &ink)) return nullptr;
    return PixPtr(pixConvertTo1(gray, static_cast<int>((paper + ink + 1) / 2)));
}

Pix* ReadOnlyGray(Pix* pix, PixPtr* converted) {
    if (pixGetDepth(pix) == 8 && pixGetColormap(pix) == nullptr) return pix;
    *converted = GrayOf(pix);
    return converted->get();
}

bool MeasureLevels(Pix* pix, PageLevels* levels) {
    PixPtr converted;
    Pix* gray = ReadOnlyGray(pix, &converted);
    if (!gray) return false;
    PixPtr background = BackgroundMap(gray);
    if (!background) return false;
    l_uint32 median = 0, low = 0, high = 0, ink = 0;
    if (pixGetRankValue(background.get(), 1, 0.5f, &median) != 0 ||
        pixGetRankValue(background.get(), 1, 0.1f, &low) != 0 ||
        pixGetRankValue(background.get(), 1, 0.9f, &high) != 0 ||
        pixGetRankValue(gray, 2, kInkRank, &ink) != 0)
        return false;
    levels->paper = median;
    levels->paper_spread = static_cast<double>(high) - static_cast<double>(low);
    levels->ink = ink;
    return true;
}

PixPtr NormalisedBackground(Pix* pix, int stretch_below_contrast, bool* stretched) {
    *stretched = false;
    PixPtr gray(GrayOf(pix));
    if (!gray) return nullptr;
    PixPtr background = BackgroundMap(gray.get());
    if (!background) return nullptr;
    PixPtr inverse(pixGetInvBackgroundMap(background.get(), kEvenPaper, 2, 2));
    if (!inverse) return nullptr;
    gray.reset(pixApplyInvBackgroundGrayMap(gray.get(), inverse.get(), kBackgroundReduction,
                                            kBackgroundReduction));
    if (!gray) return nullptr;
    l_uint32 rank = 0;
    if (pixGetRankValue(gray.get(), 2, kInkRank, &rank) != 0) return nullptr;
    const int paper = kEvenPaper;
    const int ink = static_cast<int>(rank);
    const int contrast = stretch_below_contrast;
    // Paper to white; pale ink as dark as on a page of the given contrast, and no darker:
    // Sauvola's thresholds take the noise of a page stretched further for ink.
    double low = 0;
    if (paper - ink < contrast && paper - ink >= kMinInkContrast) {
        low = paper - 255.0 * (paper - ink) / contrast;
        *stretched = true;
    }
    if (low < paper - 1)
        pixGammaTRC(gray.get(), gray.get(), 1.0f, static_cast<int>(std::lround(low)), paper);
    pixCopyResolution(gray.get(), pix);
    return gray;
}

double EdgeSteepness(Pix* pix) {
    PixPtr converted;
    Pix* gray = ReadOnlyGray(pix, &converted);
    if (!gray) return 0;
    l_uint32 paper = 255, ink = 0;
    if (!PaperAndInk(gray, &paper, &ink)) return 0;
    // Every step between two neighbours, across or down, from ink to paper side of halfway.
    const int middle = static_cast<int>((paper + ink + 1) / 2);
    const int width = static_cast<int>(pixGetWidth(gray));
    const int height = static_cast<int>(pixGetHeight(gray));
    const int wpl = pixGetWpl(gray);
    const l_uint32* data = pixGetData(gray);
    std::array<long, 256> steps{};
    long edges = 0;
    const auto step = [&](int a, int b) {
        if ((a < middle) == (b < middle)) return;
        ++steps[static_cast<size_t>(std::abs(a - b))];
        ++edges;
    };
    for (int y = 0; y < height; ++y) {
        const l_uint32* row = data + static_cast<ptrdiff_t>(y) * wpl;
        const l_uint32* below = y + 1 < height ? row + wpl : nullptr;
        for (int x = 0; x < width; ++x) {
            const int value = static_cast<int>(GET_DATA_BYTE(row, x));
            if (x + 1 < width) step(value, static_cast<int>(GET_DATA_BYTE(row, x + 1)));
            if (below) step(value, static_cast<int>(GET_DATA_BYTE(below, x)));
        }
    }
    if (edges == 0) return 0;
    long seen = 0;
    size_t median = 0;
    while (median < steps.size() && (seen += steps[median]) * 2 < edges) ++median;
    return static_cast<double>(median) / static_cast<double>(paper - ink);
}

// Below this Leptonica's own deskewing leaves a page as it is.
constexpr float kMinSkewConfidence = 3.0f;

bool FindSkew(Pix* pix, double* degrees) {
    PixPtr converted;
    Pix* gray = ReadOnlyGray(pix, &converted);
    const PixPtr binary = gray ? InkOf(gray) : nullptr;
    if (!binary) return false;
    l_float32 angle = 0, confidence = 0;
    if (pixFindSkew(binary.get(), &angle, &confidence) != 0 || confidence < kMinSkewConfidence)
        return false;
    *degrees = angle;
    return true;
}

PixPtr TurnedGray(Pix* pix, double degrees) {
    PixPtr converted;
    Pix* gray = ReadOnlyGray(pix, &converted);
    if (!gray) return nullptr;
    const double radians = degrees * M_PI / 180;
    const int width = static_cast<int>(pixGetWidth(gray));
    const int height = static_cast<int>(pixGetHeight(gray));
    const double sine = std::abs(std::sin(radians));
    const int margin_x = static_cast<int>(std::ceil(height * sine / 2)) + 2;
    const int margin_y = static_cast<int>(std::ceil(width * sine / 2)) + 2;
    PixPtr framed(pixAddBorderGeneral(gray, margin_x, margin_x, margin_y, margin_y, 255));
    if (!framed) return nullptr;
    PixPtr turned(pixRotate(framed.get(), static_cast<l_float32>(radians), L_ROTATE_AREA_MAP,
                            L_BRING_IN_WHITE, 0, 0));
    if (turned) pixCopyResolution(turned.get(), pix);
    return turned;
}

PixPtr GrayOf(Pix* pix) {
    return PixPtr(pixGetDepth(pix) == 32 ? pixConvertRGBToLuminance(pix) : pixConvertTo8(pix, 0));
}

PixPtr EnlargeImage(Pix* pix, double scale, Interpolation interpolation) {
    PixPtr gray(GrayOf(pix));
    if (!gray) return nullptr;
    PixPtr out(interpolation == Interpolation::kLanczos
                   ? EnlargeLanczos(gray.get(), scale)
                   : PixPtr(pixScaleGrayLI(gray.get(), static_cast<float>(scale),
                                           static_cast<float>(scale))));
    if (!out) return nullptr;
    // Tesseract judges noise and text sizes by the resolution.
    const int xres = pixGetXRes(pix);
    const int yres = pixGetYRes(pix);
    if (xres > 0 && yres > 0)
        pixSetResolution(out.get(), static_cast<int>(std::lround(xres * scale)),
                         static_cast<int>(std::lround(yres * scale)));
    return out;
}

PixPtr SharpenedGray(Pix* pix, int half_width, double fraction) {
    PixPtr gray(GrayOf(pix));
    if (gray)
        gray.reset(pixUnsharpMaskingGray(gray.get(), half_width, static_cast<l_float32>(fraction)));
    if (gray) pixCopyResolution(gray.get(), pix);
    return gray;
}

double LayoutXHeight(tesseract::TessBaseAPI& api) {
    std::unique_ptr<tesseract::PageIterator> it(api.AnalyseLayout());
    if (!it) return 0;
    std::vector<double> heights;
    do {
        int left = 0, top = 0, right = 0, bottom = 0;
        if (!it->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom)) continue;
        // The box of a skewed line is taller by the rise of its baseline.
        double height = bottom - top;
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (it->Baseline(tesseract::RIL_TEXTLINE, &x1, &y1, &x2, &y2) && x2 != x1)
            height -= std::abs(y2 - y1) * static_cast<double>(right - left) / std::abs(x2 - x1);
        if (height > 0) heights.push_back(height);
    } while (it->Next(tesseract::RIL_TEXTLINE));
    if (heights.empty()) return 0;
    std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
    return kXHeightPerLine * heights[heights.size() / 2];
}

}  // namespace ocroscript
