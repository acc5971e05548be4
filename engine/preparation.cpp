// A page's pixels made ready for the recognizer: levels, evening, turning, bands, sharpening.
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
// The level evened paper is brought to, before it is stretched to white, and the share of
// the darkest pixels taken as the ink's level.
constexpr int kEvenPaper = 230;
constexpr float kInkRank = 0.01f;
// Below this, the darkest pixels are the paper's own noise: a blank page is not stretched.
constexpr int kMinInkContrast = 24;
// Below this Leptonica's own deskewing leaves a page as it is.
constexpr float kMinSkewConfidence = 3.0f;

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

// The ink of a gray page, 1 bit: what lies below halfway from the darkest pixels to the
// paper. Null for a page without ink.
PixPtr InkOf(Pix* gray) {
    l_uint32 paper = 255, ink = 0;
    if (!PaperAndInk(gray, &paper, &ink)) return nullptr;
    return PixPtr(pixConvertTo1(gray, static_cast<int>((paper + ink + 1) / 2)));
}

// Cuts go through rows of at most a thousandth of the page's width in ink (a speck of noise),
// in a white band at least this tall.
constexpr int kMinCutRows = 2;
constexpr int kCutRowInkPerWidth = 1000;
// A page with columns anywhere is not cut: a gap in the ink that runs down all of this many
// lines in a row, and is this share of the ink's width, is a gutter (word spaces do not line
// up so).
constexpr int kColumnStripLines = 6;
constexpr double kMinGutter = 0.015;
// A band holds at least half its even share of the ink and a few lines, or the page is not
// worth cutting.
constexpr double kMinBandShare = 0.5;
constexpr int kMinBandGaps = 3;
// Tesseract lays out the lines at a band's edge as it does on the page whole only with a few
// of the next band's lines beside them.
constexpr int kContextLines = 2;

// The ink's pixels in each row of a 1 bit image.
std::vector<int> InkPerRow(Pix* binary) {
    const int width = static_cast<int>(pixGetWidth(binary));
    const int height = static_cast<int>(pixGetHeight(binary));
    const int wpl = pixGetWpl(binary);
    const int full_words = width / 32;
    // Only the row's own pixels of its last word count.
    const l_uint32 last_mask = width % 32 ? ~0u << (32 - width % 32) : 0;
    std::vector<int> counts(static_cast<size_t>(height));
    const l_uint32* data = pixGetData(binary);
    for (int y = 0; y < height; ++y) {
        const l_uint32* row = data + static_cast<ptrdiff_t>(y) * wpl;
        int count = 0;
        for (int i = 0; i < full_words; ++i) count += __builtin_popcount(row[i]);
        if (last_mask) count += __builtin_popcount(row[full_words] & last_mask);
        counts[static_cast<size_t>(y)] = count;
    }
    return counts;
}

// Whether the ink of rows `top` to `bottom` (exclusive) has a gap that runs down all of them,
// at least `kMinGutter` of the ink's width wide: columns, or a table.
bool HasGutter(Pix* binary, int top, int bottom) {
    const int width = static_cast<int>(pixGetWidth(binary));
    const int wpl = pixGetWpl(binary);
    // A column is inked when any of the rows has ink in it.
    std::vector<l_uint32> any(static_cast<size_t>(wpl), 0);
    const l_uint32* data = pixGetData(binary);
    for (int y = top; y < bottom; ++y) {
        const l_uint32* row = data + static_cast<ptrdiff_t>(y) * wpl;
        for (int i = 0; i < wpl; ++i) any[static_cast<size_t>(i)] |= row[i];
    }
    const auto inked = [&any](int x) { return GET_DATA_BIT(any.data(), x) != 0; };
    int first = 0, last = width - 1;
    while (first < width && !inked(first)) ++first;
    while (last > first && !inked(last)) --last;
    if (first >= last) return false;
    int widest = 0, run = 0;
    for (int x = first; x <= last; ++x) {
        run = inked(x) ? 0 : run + 1;
        widest = std::max(widest, run);
    }
    return widest >= 2 && widest >= kMinGutter * (last - first + 1);
}

// Whether the page has columns (or a table, or a picture beside its text) anywhere: a cut
// across them would put the top of the next column before the rest of this one.
bool HasColumns(Pix* binary, const std::vector<int>& rows, int speck) {
    // The runs of inked rows: lines, or lines of columns side by side.
    std::vector<std::pair<int, int>> lines;
    for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
        if (rows[static_cast<size_t>(y)] <= speck) continue;
        if (lines.empty() || lines.back().second < y) lines.emplace_back(y, y + 1);
        lines.back().second = y + 1;
    }
    if (lines.empty()) return false;
    const size_t strip = std::min<size_t>(kColumnStripLines, lines.size());
    for (size_t i = 0; i + strip <= lines.size(); ++i)
        if (HasGutter(binary, lines[i].first, lines[i + strip - 1].second)) return true;
    return false;
}

}  // namespace

std::vector<Cut> FindCuts(Pix* pix, int parts, int* ink_top, int* ink_bottom) {
    std::vector<Cut> cuts;
    if (parts < 2) return cuts;
    PixPtr converted;
    Pix* gray = ReadOnlyGray(pix, &converted);
    PixPtr binary = gray ? InkOf(gray) : nullptr;
    if (!binary) return cuts;
    const int width = static_cast<int>(pixGetWidth(binary.get()));
    const int height = static_cast<int>(pixGetHeight(binary.get()));
    const std::vector<int> rows = InkPerRow(binary.get());
    // above[y]: the ink above row y.
    std::vector<long long> above(rows.size() + 1, 0);
    for (size_t y = 0; y < rows.size(); ++y) above[y + 1] = above[y] + rows[y];
    const long long total = above.back();
    const int speck = width / kCutRowInkPerWidth;
    if (total == 0 || HasColumns(binary.get(), rows, speck)) return cuts;
    *ink_top = 0;
    while (rows[static_cast<size_t>(*ink_top)] == 0) ++*ink_top;
    *ink_bottom = height;
    while (rows[static_cast<size_t>(*ink_bottom - 1)] == 0) --*ink_bottom;
    // Every white band's cleanest row, the middle one of a run of equals.
    std::vector<int> candidates;
    for (int y = 0; y < height;) {
        if (rows[static_cast<size_t>(y)] > speck) {
            ++y;
            continue;
        }
        int end = y;
        while (end < height && rows[static_cast<size_t>(end)] <= speck) ++end;
        // Only white between lines: not the margins above the first and below the last.
        if (end - y >= kMinCutRows && above[static_cast<size_t>(y)] > 0 &&
            above[static_cast<size_t>(end)] < total) {
            const int least = *std::min_element(rows.begin() + y, rows.begin() + end);
            int first = y;
            while (rows[static_cast<size_t>(first)] != least) ++first;
            int last = first;
            while (last + 1 < end && rows[static_cast<size_t>(last + 1)] == least) ++last;
            candidates.push_back((first + last) / 2);
        }
        y = end;
    }
    const double share = static_cast<double>(total) / parts;
    int previous = 0;
    size_t previous_index = 0;
    for (int k = 1; k < parts; ++k) {
        // The candidate nearest the even share that leaves both sides theirs.
        const double target = share * k;
        int best = -1;
        size_t best_index = 0;
        double best_distance = 0;
        for (size_t i = 0; i < candidates.size(); ++i) {
            const int y = candidates[i];
            if (y <= previous) continue;
            const double before = static_cast<double>(above[static_cast<size_t>(y)]);
            // The gaps between lines on either side of it, in its band and those below.
            const size_t gaps_above = k == 1 ? i : i - previous_index - 1;
            const size_t gaps_below = candidates.size() - i - 1;
            if (gaps_above < kMinBandGaps + kContextLines ||
                gaps_below < static_cast<size_t>((kMinBandGaps + kContextLines) * (parts - k)) ||
                before - static_cast<double>(above[static_cast<size_t>(previous)]) <
                    kMinBandShare * share ||
                static_cast<double>(total) - before < kMinBandShare * share * (parts - k))
                continue;
            const double distance = std::abs(before - target);
            if (best >= 0 && distance >= best_distance) continue;
            best = y;
            best_index = i;
            best_distance = distance;
        }
        if (best < 0) break;
        cuts.push_back(
            {best, candidates[best_index - kContextLines], candidates[best_index + kContextLines]});
        previous = best;
        previous_index = best_index;
    }
    return cuts;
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

PixPtr EvenedGray(Pix* pix, const PageLevels& levels, bool flatten, int contrast, bool* stretched) {
    *stretched = false;
    PixPtr gray(GrayOf(pix));
    if (!gray) return nullptr;
    int paper = static_cast<int>(levels.paper);
    int ink = static_cast<int>(levels.ink);
    if (flatten) {
        PixPtr background = BackgroundMap(gray.get());
        if (!background) return nullptr;
        PixPtr inverse(pixGetInvBackgroundMap(background.get(), kEvenPaper, 2, 2));
        if (!inverse) return nullptr;
        gray.reset(pixApplyInvBackgroundGrayMap(gray.get(), inverse.get(), kBackgroundReduction,
                                                kBackgroundReduction));
        if (!gray) return nullptr;
        l_uint32 rank = 0;
        if (pixGetRankValue(gray.get(), 2, kInkRank, &rank) != 0) return nullptr;
        paper = kEvenPaper;
        ink = static_cast<int>(rank);
    }
    // Paper to white; pale ink as dark as on a page of the given contrast, and no darker:
    // Sauvola's thresholds take the noise of a page stretched further for ink.
    double low = 0;
    if (paper - ink < contrast && paper - ink >= kMinInkContrast) {
        low = paper - 255.0 * (paper - ink) / contrast;
        *stretched = true;
    }
    if (low < paper - 1 && (flatten || *stretched))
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

bool FindSkew(Pix* pix, double* degrees) {
    PixPtr converted;
    Pix* gray = ReadOnlyGray(pix, &converted);
    if (!gray) return false;
    PixPtr binary = InkOf(gray);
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
