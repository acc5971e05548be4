// The recognizer's pixels: enlarged gray images, how sharp their ink is, and pages evened
// before they are read.
#include "preparation.h"

#include <gtest/gtest.h>
#include <leptonica/allheaders.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cuts.h"
#include "engine_pages.h"
#include "reading.h"

namespace engine_test {
namespace {

// Any depth comes out as 8 bit gray of the scaled size and resolution; a flat image stays flat
// (the weights of every output pixel add up to one), and a dark line stays in its place.
TEST(EnlargeImageTest, GivesGrayOfTheScaledSizeAndKeepsInkInPlace) {
    for (const auto interpolation :
         {ocroscript::Interpolation::kLinear, ocroscript::Interpolation::kLanczos}) {
        for (const int depth : {1, 8, 32}) {
            SCOPED_TRACE(
                std::to_string(depth) + " bit, " +
                (interpolation == ocroscript::Interpolation::kLanczos ? "Lanczos" : "linear"));
            PixHolder pix(pixCreate(40, 30, depth));
            ASSERT_TRUE(pix);
            pixSetResolution(pix.get(), 100, 100);
            if (depth == 1) {
                pixClearAll(pix.get());  // white
            } else {
                pixSetAllArbitrary(pix.get(), depth == 8 ? 200 : 0xc8c8c800);
            }
            // A dark row across the image.
            for (int x = 0; x < 40; ++x) pixSetPixel(pix.get(), x, 10, depth == 1 ? 1 : 0);
            PixHolder large(ocroscript::EnlargeImage(pix.get(), 3, interpolation));
            ASSERT_TRUE(large);
            EXPECT_EQ(pixGetDepth(large.get()), 8);
            EXPECT_EQ(pixGetWidth(large.get()), 120);
            EXPECT_EQ(pixGetHeight(large.get()), 90);
            EXPECT_EQ(pixGetXRes(large.get()), 300);
            const l_uint32 paper = depth == 1 ? 255 : 200;
            l_uint32 value = 0;
            pixGetPixel(large.get(), 60, 70, &value);
            EXPECT_NEAR(value, paper, 1);
            pixGetPixel(large.get(), 60, 31, &value);
            EXPECT_LT(value, paper / 2) << "the line, scaled about its centre";
            pixGetPixel(large.get(), 60, 40, &value);
            EXPECT_NEAR(value, paper, 12);
        }
    }
}

// A page of `paper` (falling to `shade` at the left edge) with rows of strokes of `ink`: text
// of 3 pixel strokes, 14 pixels apart, in lines 24 pixels apart; `noise` levels of it.
PixHolder StrokePage(int paper, int shade, int ink, int noise = 0) {
    PixHolder pix(pixCreate(480, 360, 8));
    if (!pix) return pix;
    unsigned seed = 7;
    for (int y = 0; y < 360; ++y) {
        for (int x = 0; x < 480; ++x) {
            const bool stroke = y % 24 >= 6 && y % 24 < 16 && x % 14 < 3 && x > 20 && x < 460;
            int value = stroke ? ink : shade + (paper - shade) * x / 479;
            if (noise > 0) {
                seed = seed * 1103515245u + 12345u;
                value += static_cast<int>((seed >> 16) % (2 * noise + 1)) - noise;
            }
            pixSetPixel(pix.get(), x, y, static_cast<l_uint32>(std::clamp(value, 0, 255)));
        }
    }
    pixSetResolution(pix.get(), 150, 150);
    return pix;
}

l_uint32 At(Pix* pix, int x, int y) {
    l_uint32 value = 0;
    pixGetPixel(pix, x, y, &value);
    return value;
}

// The paper's level and its spread across the page, and the ink's level: what the reading
// decides by.
TEST(MeasureLevelsTest, TellsPaperSpreadAndInk) {
    struct Case {
        const char* page;
        int paper, shade, ink;
        double min_spread, max_spread;
    };
    const Case cases[] = {
        {"even grey paper, dark ink", 200, 200, 40, 0, 2},
        {"pale ink on white", 250, 250, 170, 0, 2},
        {"light falling to the left", 240, 120, 30, 60, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        PixHolder pix = StrokePage(c.paper, c.shade, c.ink);
        ASSERT_TRUE(pix);
        ocroscript::PageLevels levels;
        ASSERT_TRUE(ocroscript::MeasureLevels(pix.get(), &levels));
        EXPECT_NEAR(levels.paper, (c.paper + c.shade) / 2.0, 12);
        EXPECT_GE(levels.paper_spread, c.min_spread);
        EXPECT_LE(levels.paper_spread, c.max_spread);
        EXPECT_NEAR(levels.ink, c.ink, 4);
    }
}

// Sharp strokes step across the ink's edge in one pixel, however pale or noisy; blurred ones
// over several, and the blurrier the smaller the step. A page without ink has no edges.
TEST(EdgeSteepnessTest, TellsSharpPrintFromBlurred) {
    // Where enlarging was measured worth it (bench/reading.cpp).
    const double limit = 0.35;
    const auto blurred = [](PixHolder pix, int half_width) {
        return PixHolder(pixBlockconvGray(pix.get(), nullptr, half_width, half_width));
    };
    const struct {
        const char* page;
        PixHolder pix;
        double min, max;
    } cases[] = {
        {"sharp", StrokePage(240, 240, 30), 0.9, 1.01},
        {"pale ink", StrokePage(240, 240, 170), 0.9, 1.01},
        {"noisy", StrokePage(240, 240, 30, 15), limit + 0.3, 1.2},
        {"blurred over 3 pixels", blurred(StrokePage(240, 240, 30), 1), 0.4, 0.6},
        {"blurred over 5 pixels", blurred(StrokePage(240, 240, 30), 2), 0.05, limit - 0.05},
        {"blank", StrokePage(240, 240, 240), 0, 0},
    };
    double last = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        ASSERT_TRUE(c.pix);
        const double steepness = ocroscript::EdgeSteepness(c.pix.get());
        EXPECT_GE(steepness, c.min);
        EXPECT_LE(steepness, c.max);
        if (std::string(c.page).rfind("blurred", 0) == 0) {
            EXPECT_LT(steepness, last) << "blurrier, less steep";
            last = steepness;
        }
    }
}

// Shaded paper comes out white from edge to edge with the ink still dark; pale ink is
// stretched to the contrast asked for and no further; a page whose darkest pixels are its
// paper's noise, or whose ink already has the contrast, is not stretched.
TEST(NormalisedBackgroundTest, WhitensPaperAndStretchesPaleInkOnly) {
    bool stretched = true;

    PixHolder shaded = StrokePage(240, 120, 30);
    ASSERT_TRUE(shaded);
    PixHolder flat(ocroscript::NormalisedBackground(shaded.get(), 0, &stretched));
    ASSERT_TRUE(flat);
    EXPECT_FALSE(stretched);
    EXPECT_EQ(pixGetXRes(flat.get()), 150);
    EXPECT_GE(At(flat.get(), 10, 2), 245u) << "the shaded edge";
    EXPECT_GE(At(flat.get(), 470, 2), 245u) << "the lit edge";
    EXPECT_LE(At(flat.get(), 29, 10), 80u) << "a stroke in the shade";

    PixHolder pale = StrokePage(220, 220, 170);
    ASSERT_TRUE(pale);
    PixHolder dark(ocroscript::NormalisedBackground(pale.get(), 150, &stretched));
    ASSERT_TRUE(dark);
    EXPECT_TRUE(stretched);
    EXPECT_GE(At(dark.get(), 200, 2), 250u) << "the paper";
    EXPECT_NEAR(At(dark.get(), 29, 10), 255 - 150, 8) << "a stroke";

    // Its contrast, a fifth of the paper's level, kept.
    PixHolder kept(ocroscript::NormalisedBackground(pale.get(), 40, &stretched));
    ASSERT_TRUE(kept);
    EXPECT_FALSE(stretched);
    EXPECT_NEAR(At(kept.get(), 29, 10), 255.0 * 170 / 220, 8);

    PixHolder blank(pixCreate(300, 200, 8));
    ASSERT_TRUE(blank);
    pixSetAllArbitrary(blank.get(), 210);
    pixSetPixel(blank.get(), 100, 100, 200);  // a speck
    PixHolder same(ocroscript::NormalisedBackground(blank.get(), 150, &stretched));
    ASSERT_TRUE(same);
    EXPECT_FALSE(stretched);
    EXPECT_GE(At(same.get(), 100, 100), 230u) << "the speck stays paper";
}

// A page of `lines` lines of words, 14 pixels tall with `leading` pixels of white between
// them: words of 20 to 90 pixels, 8 to 20 apart, so that no gap runs down the page. Two
// columns are set 40 pixels apart; `speck` puts a dark pixel into every gap row.
struct WordsLayout {
    int lines = 24;
    int columns = 1;
    int leading = 10;
    bool speck = false;
    // Lines from this one on are set in the other number of columns (1 or 2).
    int change_at = -1;
};

PixHolder WordsPage(const WordsLayout& layout) {
    const int width = 1200, margin = 30;
    const int height = 2 * margin + layout.lines * (14 + layout.leading);
    PixHolder pix(pixCreate(width, height, 8));
    if (!pix) return pix;
    pixSetAllArbitrary(pix.get(), 235);
    unsigned seed = 11;
    const auto next = [&seed](int low, int high) {
        seed = seed * 1103515245u + 12345u;
        return low + static_cast<int>((seed >> 16) % static_cast<unsigned>(high - low + 1));
    };
    for (int line = 0; line < layout.lines; ++line) {
        const int top = margin + line * (14 + layout.leading);
        const int columns =
            layout.change_at >= 0 && line >= layout.change_at ? 3 - layout.columns : layout.columns;
        const int column_width = (width - 2 * margin - 40 * (columns - 1)) / columns;
        for (int column = 0; column < columns; ++column) {
            const int left = margin + column * (column_width + 40);
            for (int x = left; x < left + column_width;) {
                const int end = std::min(left + column_width, x + next(20, 90));
                for (int y = top; y < top + 14; ++y)
                    for (int i = x; i < end; ++i) pixSetPixel(pix.get(), i, y, 20);
                x = end + next(8, 20);
            }
        }
        if (layout.speck)
            for (int y = top + 14; y < top + 14 + layout.leading; ++y)
                pixSetPixel(pix.get(), next(margin, width - margin), y, 20);
    }
    pixSetResolution(pix.get(), 150, 150);
    return pix;
}

// A page is cut between its lines, near the middle of its ink, through white; never a page with
// columns anywhere (a band's text would come out of order), through lines that touch, or into
// bands of only a few lines.
TEST(FindCutsTest, CutsThroughWhiteBetweenLinesAwayFromColumns) {
    struct Case {
        const char* page;
        WordsLayout layout;
        size_t cuts;
    };
    const Case cases[] = {
        {"one column", {}, 1},
        {"one column, a speck of noise in every gap", {24, 1, 10, true}, 1},
        {"two columns", {24, 2}, 0},
        {"two columns below one", {24, 1, 10, false, 12}, 0},
        {"one column below two", {24, 2, 10, false, 12}, 0},
        {"lines that touch", {24, 1, 0}, 0},
        {"eleven lines", {11}, 0},
        {"twelve lines", {12}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        PixHolder pix = WordsPage(c.layout);
        ASSERT_TRUE(pix);
        int ink_top = -1, ink_bottom = -1;
        const std::vector<ocroscript::Cut> cuts =
            ocroscript::FindCuts(pix.get(), 2, &ink_top, &ink_bottom);
        EXPECT_EQ(cuts.size(), c.cuts);
        if (cuts.size() != c.cuts || cuts.empty()) continue;
        const ocroscript::Cut& cut = cuts.front();
        // The ink from the first line to the last (or the last speck below it).
        EXPECT_EQ(ink_top, 30);
        EXPECT_EQ(ink_bottom, 30 + c.layout.lines * (14 + c.layout.leading) -
                                  (c.layout.speck ? 0 : c.layout.leading));
        // In the middle of the white between two lines, with about half of them above it; the
        // bands reach a line or two into each other, to the white between lines there too.
        const int pitch = 14 + c.layout.leading;
        for (const int y : {cut.above, cut.row, cut.below})
            EXPECT_NEAR((y - 30) % pitch, 14 + c.layout.leading / 2, 1);
        const int lines_above = (cut.row - 30) / pitch + 1;
        EXPECT_NEAR(lines_above, c.layout.lines / 2, 1);
        for (const int reach : {cut.row - cut.above, cut.below - cut.row}) {
            EXPECT_GE(reach, pitch - 1);
            EXPECT_LE(reach, 2 * pitch + 1);
        }
    }
    PixHolder blank(pixCreate(400, 600, 8));
    ASSERT_TRUE(blank);
    pixSetAllArbitrary(blank.get(), 240);
    int ink_top = 0, ink_bottom = 0;
    EXPECT_TRUE(ocroscript::FindCuts(blank.get(), 2, &ink_top, &ink_bottom).empty());
    PixHolder page = WordsPage({});
    ASSERT_TRUE(page);
    EXPECT_TRUE(ocroscript::FindCuts(page.get(), 1, &ink_top, &ink_bottom).empty());
}

}  // namespace
}  // namespace engine_test
