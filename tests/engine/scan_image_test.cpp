// The scan shown beneath a page's text: the user's own file by its address, any other page as
// a smaller JPEG in the page.
#include "scan_image.h"

#include <gtest/gtest.h>
#include <leptonica/allheaders.h>
#include <unistd.h>

#include <string>

#include "pix_ptr.h"
#include "test_files.h"

namespace engine_test {
namespace {

TEST(ScanImageTest, FileAddressIsAbsoluteAndEscaped) {
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    const std::pair<std::string, std::string> cases[] = {
        {"/tmp/orria.png", "file:///tmp/orria.png"},
        {"/tmp/a b/ñ#?%\".png", "file:///tmp/a%20b/%C3%B1%23%3F%25%22.png"},
        {"/tmp/./bat/../orria.jpg", "file:///tmp/orria.jpg"},
        {"<b>&.png", std::string("file://") + cwd + "/%3Cb%3E%26.png"},
    };
    for (const auto& [path, address] : cases) EXPECT_EQ(ocroscript::FileAddress(path), address);
}

TEST(ScanImageTest, OnlyPngAndJpegAreShownAsTheyAre) {
    const std::string dir = zaldorin_test::MakeTempDir("scan");
    ASSERT_FALSE(dir.empty());
    ocroscript::PixPtr pix(pixCreate(40, 30, 8));
    ASSERT_TRUE(pix);
    pixSetAll(pix.get());
    const struct {
        const char* name;
        int format;
        bool shown;
    } cases[] = {{"a.png", IFF_PNG, true},
                 {"b.jpg", IFF_JFIF_JPEG, true},
                 {"c.tif", IFF_TIFF_LZW, false},
                 {"d.bmp", IFF_BMP, false},
                 {"e.jpg", IFF_PNG, true}};  // by what it holds, not its name
    for (const auto& c : cases) {
        const std::string path = dir + "/" + c.name;
        ASSERT_EQ(pixWrite(path.c_str(), pix.get(), c.format), 0) << c.name;
        EXPECT_EQ(ocroscript::ShownAsItIs(path), c.shown) << c.name;
    }
    EXPECT_FALSE(ocroscript::ShownAsItIs(dir + "/ez-dago.png"));
}

// A page is made a JPEG at kScanDpi, or kept at its resolution when coarser; one that gives
// none is taken as 300 dpi.
TEST(ScanImageTest, EmbeddedScanIsASmallerJpeg) {
    const struct {
        int width, dpi, depth, expected_width;
    } cases[] = {{2480, 300, 8, 909},
                 {2480, 0, 8, 909},
                 {827, 100, 8, 827},
                 {1240, 150, 32, 909},
                 {2480, 300, 1, 909}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        ocroscript::PixPtr pix(pixCreate(c.width, c.width * 7 / 5, c.depth));
        ASSERT_TRUE(pix);
        pixSetResolution(pix.get(), c.dpi, c.dpi);
        const std::string address = ocroscript::EmbeddedScan(pix.get());
        const std::string prefix = "data:image/jpeg;base64,";
        ASSERT_EQ(address.compare(0, prefix.size(), prefix), 0);
        // Decoded back, as the browser would read it.
        const std::string base64 = address.substr(prefix.size());
        l_int32 size = 0;
        l_uint8* bytes = decodeBase64(base64.c_str(), static_cast<l_int32>(base64.size()), &size);
        ASSERT_NE(bytes, nullptr);
        ocroscript::PixPtr back(pixReadMem(bytes, static_cast<size_t>(size)));
        lept_free(bytes);
        ASSERT_TRUE(back);
        EXPECT_NEAR(pixGetWidth(back.get()), c.expected_width, 1);
    }
    EXPECT_EQ(ocroscript::EmbeddedScan(nullptr), "");
}

}  // namespace
}  // namespace engine_test
