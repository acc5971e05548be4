// Reading the page image: EXIF orientation and the JPEG quality judged from its tables.
#include "page_image.h"

#include <gtest/gtest.h>
#include <leptonica/allheaders.h>

#include <string>
#include <utility>

#include "pix_ptr.h"
#include "reading.h"

namespace engine_test {
namespace {

// Every EXIF orientation turns the stored pixels back to the page as it was seen.
TEST(PageImageTest, OrientationTurnsThePageUpright) {
    // A 3x2 page with one black pixel at its top left corner as seen, stored turned as each
    // orientation says: (x, y) of that pixel in the stored image, and the stored size.
    struct Stored {
        int orientation, x, y, width, height;
    } cases[] = {{1, 0, 0, 3, 2}, {2, 2, 0, 3, 2}, {3, 2, 1, 3, 2}, {4, 0, 1, 3, 2},
                 {5, 0, 0, 2, 3}, {6, 0, 2, 2, 3}, {7, 1, 2, 2, 3}, {8, 1, 0, 2, 3}};
    for (const Stored& c : cases) {
        SCOPED_TRACE(c.orientation);
        Pix* stored = pixCreate(c.width, c.height, 1);
        pixSetPixel(stored, c.x, c.y, 1);
        const ocroscript::PixPtr upright = ocroscript::Orient(stored, c.orientation);
        Pix* seen = upright ? upright.get() : stored;
        EXPECT_EQ(c.orientation == 1, upright == nullptr);
        EXPECT_EQ(pixGetWidth(seen), 3);
        EXPECT_EQ(pixGetHeight(seen), 2);
        l_uint32 corner = 0;
        l_int32 black = 0;
        pixGetPixel(seen, 0, 0, &corner);
        pixCountPixels(seen, &black, nullptr);
        EXPECT_EQ(corner, 1u);
        EXPECT_EQ(black, 1);
        pixDestroy(&stored);
    }
}

TEST(PageImageTest, OrientationIsReadFromTheExifBlockOnly) {
    auto jpeg = [](const std::string& exif) {
        std::string app1 = "Exif" + std::string(2, '\0') + exif;
        const size_t length = app1.size() + 2;
        return std::string("\xFF\xD8\xFF\xE0\x00\x04JF", 8) + "\xFF\xE1" + char(length >> 8) +
               char(length & 0xFF) + app1 + "\xFF\xDA\x00\x02";
    };
    // Big- and little-endian TIFF with one entry: tag 0x0112, SHORT, count 1, value 6.
    const std::string big("MM\0\x2A\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\x06\0\0", 22);
    const std::string little("II\x2A\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0\x06\0\0\0", 22);
    const std::pair<std::string, int> cases[] = {
        {jpeg(big), 6},
        {jpeg(little), 6},
        {jpeg(big.substr(0, 15)), 1},                        // the entry cut short
        {jpeg(std::string(big).replace(19, 1, "\x09")), 1},  // no such orientation
        {jpeg(std::string(big).replace(11, 1, "\x13")), 1},  // another tag
        {"\x89PNG", 1},
        {"", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ocroscript::JpegOrientation(
                      reinterpret_cast<const unsigned char*>(c.first.data()), c.first.size()),
                  c.second)
            << testing::PrintToString(c.first);
    }
}

// The quality is judged from the luminance table as libjpeg scaled it: close enough that a
// bad copy's hard compression (quality 15) is told from a copy's (30), which is sharpened.
TEST(PageImageTest, JpegQualityIsJudgedFromTheLuminanceTable) {
    Pix* page = pixCreate(64, 64, 8);
    pixSetAll(page);
    pixRasterop(page, 8, 8, 20, 40, PIX_CLR, nullptr, 0, 0);
    auto judged = [&](int quality) {
        l_uint8* data = nullptr;
        size_t size = 0;
        EXPECT_EQ(pixWriteMemJpeg(&data, &size, page, quality, 0), 0);
        const int q = ocroscript::JpegQuality(data, size);
        lept_free(data);
        return q;
    };
    for (int quality : {95, 75, 60, 30, 25}) EXPECT_NEAR(judged(quality), quality, 1);
    const ocroscript::ReadingPolicy reading = ocroscript::DefaultPolicy();
    EXPECT_TRUE(ocroscript::Sharpens(reading, judged(30)));
    for (int quality : {20, 15, 5}) {
        SCOPED_TRACE(quality);
        EXPECT_LT(judged(quality), 25);
        EXPECT_FALSE(ocroscript::Sharpens(reading, judged(quality)));
    }
    EXPECT_TRUE(ocroscript::Sharpens(reading, 0));
    pixDestroy(&page);

    // A DQT segment with the given tables (precision and id byte, then the values).
    auto jpeg = [](const std::string& tables) {
        const size_t length = tables.size() + 2;
        return std::string("\xFF\xD8\xFF\xDB", 4) + char(length >> 8) + char(length & 0xFF) +
               tables + "\xFF\xDA\x00\x02";
    };
    // Quality 100 makes every value 1; judged from the sum, that is 99.
    const std::string ones(64, '\x01');
    std::string wide_ones;
    for (int i = 0; i < 64; ++i) wide_ones += std::string("\x00\x01", 2);
    const std::pair<std::string, int> cases[] = {
        {jpeg('\0' + ones), 99},
        {jpeg('\x10' + wide_ones), 99},                              // 16 bit values
        {jpeg('\x01' + std::string(64, '\x20') + '\0' + ones), 99},  // chroma first
        {jpeg('\x01' + ones), 0},                                    // chroma only
        {jpeg('\0' + ones.substr(0, 40)), 0},                        // cut short
        {"\x89PNG", 0},
        {"", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ocroscript::JpegQuality(reinterpret_cast<const unsigned char*>(c.first.data()),
                                          c.first.size()),
                  c.second)
            << testing::PrintToString(c.first);
    }
}

}  // namespace
}  // namespace engine_test
