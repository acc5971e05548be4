// The reading policy: how much small text is enlarged, and which pages are evened.
#include "reading.h"

#include <gtest/gtest.h>

namespace engine_test {
namespace {

TEST(ScaleForTest, EnlargesSmallTextToTheTargetWithinTheLimit) {
    ocroscript::Reading reading;
    reading.small_x_height = 14;
    reading.target_x_height = 21;
    reading.max_scale = 4;
    const struct {
        double x_height, scale;
    } cases[] = {
        {0, 1},    // no text found
        {14, 1},   // large enough
        {40, 1},   // never made smaller
        {7, 3},    // 100 dpi
        {3.5, 4},  // limited
        {13, 21.0 / 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x_height);
        EXPECT_DOUBLE_EQ(ocroscript::ScaleFor(reading, c.x_height), c.scale);
    }
    reading.target_x_height = 0;
    EXPECT_EQ(ocroscript::ScaleFor(reading, 7), 1) << "no target leaves the image alone";
}

// Only paper that varies across the page is made even; with the threshold at 256 no page is.
TEST(FlattensTest, EvensPaperThatVariesOnly) {
    ocroscript::Reading reading = ocroscript::DefaultReading();
    const double limit = reading.flatten_above_spread;
    const struct {
        double spread;
        bool flattens;
    } cases[] = {{0, false}, {limit, false}, {limit + 1, true}, {130, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spread);
        ocroscript::PageLevels levels;
        levels.paper_spread = c.spread;
        EXPECT_EQ(ocroscript::Flattens(reading, levels), c.flattens);
    }
    reading.flatten_above_spread = 256;
    ocroscript::PageLevels shadowed;
    shadowed.paper_spread = 255;
    EXPECT_FALSE(ocroscript::Flattens(reading, shadowed));
}

}  // namespace
}  // namespace engine_test
