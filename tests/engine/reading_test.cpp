// The reading policy: how much small text is enlarged.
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

}  // namespace
}  // namespace engine_test
