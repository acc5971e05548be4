// Recognition on a page of small print, read enlarged, and on pale print in a shadow.
#include "recognition.h"

#include <gtest/gtest.h>
#include <leptonica/allheaders.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "engine_pages.h"
#include "page.h"
#include "reading.h"

namespace engine_test {
namespace {

// Ink rows of the image, as bands of consecutive rows that hold a dark pixel, each with the
// leftmost and rightmost dark column: where the scan's lines really are.
struct Band {
    int left = INT_MAX, top = 0, right = -1, bottom = 0;
};

std::vector<Band> InkBands(Pix* image) {
    PixHolder gray(pixConvertTo8(image, 0));
    std::vector<Band> bands;
    bool inside = false;
    const int width = static_cast<int>(pixGetWidth(gray.get()));
    const int height = static_cast<int>(pixGetHeight(gray.get()));
    for (int y = 0; y < height; ++y) {
        int left = -1, right = -1;
        for (int x = 0; x < width; ++x) {
            l_uint32 value = 255;
            pixGetPixel(gray.get(), x, y, &value);
            if (value >= 128) continue;
            if (left < 0) left = x;
            right = x;
        }
        if (left < 0) {
            inside = false;
            continue;
        }
        if (!inside) bands.push_back(Band{left, y, right, y + 1});
        inside = true;
        Band& band = bands.back();
        band.left = std::min(band.left, left);
        band.right = std::max(band.right, right + 1);
        band.bottom = y + 1;
    }
    return bands;
}

// A 75 dpi page read enlarged: every box must come back in the scan's own pixels, on its
// line's ink, and the hOCR the engine prints on its defaults boxes the same ink.
TEST(SmallTextTest, ReadsItEnlargedAndBoxesItInTheScansPixels) {
    const std::string dir = zaldorin_test::MakeTempDir("small");
    ASSERT_FALSE(dir.empty());
    const std::string image = dir + "/txikia.png";
    const Outcome render =
        Render(LinesPage(75, {"-bordercolor", "white", "-border", "40x30", "-alpha", "off",
                              "-colorspace", "Gray", "-depth", "8"}),
               image);
    ASSERT_TRUE(render.Succeeded()) << render.err;
    PixHolder pix(pixRead(image.c_str()));
    ASSERT_TRUE(pix);
    const int width = static_cast<int>(pixGetWidth(pix.get()));
    const int height = static_cast<int>(pixGetHeight(pix.get()));
    const std::vector<Band> bands = InkBands(pix.get());
    ASSERT_EQ(bands.size(), kLines.size());

    // Where a box must lie: on its band's ink, leaving out at most accents above capitals.
    const auto expect_on_ink = [&](const int box[4], size_t i) {
        const Band& band = bands[i];
        const int tall = band.bottom - band.top;
        EXPECT_NEAR(box[0], band.left, 2);
        EXPECT_NEAR(box[2], band.right, 2);
        EXPECT_LE(box[1], band.top + tall / 4);
        EXPECT_GE(box[1], band.top - tall / 2);
        EXPECT_GE(box[3], band.bottom - 1);
        EXPECT_LE(box[3], band.bottom + tall / 2);
    };

    ocroscript::Reading reading = ocroscript::DefaultReading();
    reading.small_x_height = 14;
    reading.target_x_height = 20;
    reading.max_scale = 5;
    ocroscript::Page page;
    std::string error;
    ASSERT_TRUE(ocroscript::RecognizePage(image, "eus", reading, &page, &error)) << error;
    EXPECT_GT(page.scale, 2) << "x-height " << page.x_height;
    EXPECT_EQ(page.width, width);
    EXPECT_EQ(page.height, height);
    ASSERT_EQ(page.lines.size(), kLines.size());
    for (size_t i = 0; i < kLines.size(); ++i) {
        const ocroscript::Line& line = page.lines[i];
        const Band& band = bands[i];
        SCOPED_TRACE(kLines[i]);
        const int box[4] = {line.left, line.top, line.right, line.bottom};
        expect_on_ink(box, i);
        ASSERT_TRUE(line.has_baseline);
        const double baseline =
            line.baseline_left + line.baseline_slope * (band.right - band.left) / 2;
        const int tall = band.bottom - band.top;
        EXPECT_GT(baseline, band.top + tall / 2);
        EXPECT_LE(baseline, band.bottom + 1);
        EXPECT_GT(line.x_size, tall / 2.0);
        EXPECT_LT(line.x_size, tall * 1.5);
        const std::vector<std::string> expected = Words(kLines[i]);
        EXPECT_GE(MatchingWords(expected, line.words) * 5, expected.size() * 4);
    }

    Outcome run = Recognize(image);
    ASSERT_TRUE(run.exited && run.code == 0) << run.err;
    ParsedPage parsed;
    ASSERT_TRUE(ParseHocr(run.out, &parsed));
    EXPECT_EQ(parsed.page_title,
              "bbox 0 0 " + std::to_string(width) + " " + std::to_string(height));
    ASSERT_EQ(parsed.lines.size(), kLines.size());
    for (size_t i = 0; i < parsed.lines.size(); ++i) {
        SCOPED_TRACE(parsed.lines[i].title);
        int box[4];
        ASSERT_TRUE(ParseBbox(parsed.lines[i].title, box));
        expect_on_ink(box, i);
    }
}

// Pale, soft ink whose paper darkens toward one edge, as a page copied with the light to one
// side: read as it is, the shaded half's words break up; evened first, every word is read.
TEST(PaleShadedPageTest, ReadsEveryWordOnceThePageIsEvened) {
    const std::string dir = zaldorin_test::MakeTempDir("pale");
    ASSERT_FALSE(dir.empty());
    const std::string image = dir + "/argala.png";
    const Outcome render = Render(LinesPage(150, {"-bordercolor",
                                                  "white",
                                                  "-border",
                                                  "40",
                                                  "-blur",
                                                  "0x1.1",
                                                  "+level",
                                                  "42%,100%",
                                                  "(",
                                                  "+clone",
                                                  "-sparse-color",
                                                  "Barycentric",
                                                  "0,0 gray(38%) %[fx:w-1],0 white",
                                                  ")",
                                                  "-compose",
                                                  "multiply",
                                                  "-composite",
                                                  "-alpha",
                                                  "off",
                                                  "-colorspace",
                                                  "Gray",
                                                  "-depth",
                                                  "8"}),
                                  image);
    ASSERT_TRUE(render.Succeeded()) << render.err;
    const auto words_read = [&](const ocroscript::Reading& reading, ocroscript::Page* page) {
        std::string error;
        EXPECT_TRUE(ocroscript::RecognizePage(image, "eus", reading, page, &error)) << error;
        size_t right = 0;
        for (size_t i = 0; i < page->lines.size() && i < kLines.size(); ++i)
            right += MatchingWords(Words(kLines[i]), page->lines[i].words);
        return right;
    };
    size_t total = 0;
    for (const std::string& line : kLines) total += Words(line).size();

    ocroscript::Page page;
    EXPECT_EQ(words_read(ocroscript::DefaultReading(), &page), total);
    EXPECT_TRUE(page.flattened);
    EXPECT_EQ(page.lines.size(), kLines.size());

    ocroscript::Reading as_it_is = ocroscript::DefaultReading();
    as_it_is.flatten_above_spread = 256;
    as_it_is.stretch_below_contrast = 0;
    ocroscript::Page unevened;
    EXPECT_LT(words_read(as_it_is, &unevened), total) << "the page no longer shows the fault";
    EXPECT_FALSE(unevened.flattened || unevened.stretched);
}

}  // namespace
}  // namespace engine_test
