// The recognizer's pixels: enlarged gray images.
#include "preparation.h"

#include <gtest/gtest.h>
#include <leptonica/allheaders.h>

#include <string>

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

}  // namespace
}  // namespace engine_test
