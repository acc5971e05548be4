// The reading policy: how much small text is enlarged, which pages have their background
// normalised and are turned straight, and which are read a second time.
#include "reading.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine_test {
namespace {

TEST(ScaleForTest, EnlargesSmallTextToTheTargetWithinTheLimit) {
    ocroscript::ReadingPolicy reading;
    EXPECT_EQ(ocroscript::ScaleFor(reading, 7), 1) << "no enlarging";
    reading.enlarging = ocroscript::Enlarging{};
    reading.enlarging->small_x_height = 14;
    reading.enlarging->target_x_height = 21;
    reading.enlarging->max_scale = 4;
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
    reading.enlarging->target_x_height = 0;
    EXPECT_EQ(ocroscript::ScaleFor(reading, 7), 1) << "no target leaves the image alone";
}

// With a target, only a lossless scan too coarse for bands has its text measured to be
// enlarged: a JPEG's blocks read as letters once enlarged.
TEST(MayEnlargeTest, MeasuresLosslessCoarseScansOnly) {
    ocroscript::ReadingPolicy reading = ocroscript::DefaultPolicy();
    EXPECT_FALSE(ocroscript::MayEnlarge(reading, 75, 0)) << "no enlarging";
    reading.enlarging = ocroscript::Enlarging{};
    EXPECT_FALSE(ocroscript::MayEnlarge(reading, 75, 0)) << "no target enlarges nothing";
    reading.enlarging->small_x_height = 7;
    reading.enlarging->target_x_height = 10;
    reading.enlarging->jpeg = false;
    reading.enlarging->below_dpi = ocroscript::DefaultPolicy().banding->min_dpi;
    const int fine = *reading.enlarging->below_dpi;
    ASSERT_GE(fine, 100) << "a 99 dpi scan may be enlarged";
    const struct {
        int dpi, quality;
        bool measured;
    } cases[] = {{75, 0, true},   {fine - 1, 0, true}, {0, 0, true},    {fine, 0, false},
                 {300, 0, false}, {75, 95, false},     {75, 15, false}, {0, 60, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quality);
        SCOPED_TRACE(c.dpi);
        EXPECT_EQ(ocroscript::MayEnlarge(reading, c.dpi, c.quality), c.measured);
        EXPECT_FALSE(c.measured && ocroscript::CutsIntoBands(reading, c.dpi))
            << "an enlarged page is laid out whole";
    }
    reading.enlarging->jpeg = true;
    EXPECT_TRUE(ocroscript::MayEnlarge(reading, 75, 15));
    reading.enlarging->below_dpi.reset();
    EXPECT_TRUE(ocroscript::MayEnlarge(reading, 600, 0));
}

// Only paper that varies across the page has its background normalised; without the stage no
// page does.
TEST(NormalisesBackgroundTest, NormalisesPaperThatVariesOnly) {
    ocroscript::ReadingPolicy reading = ocroscript::DefaultPolicy();
    ASSERT_TRUE(reading.background);
    const double limit = reading.background->above_spread;
    const struct {
        double spread;
        bool normalises;
    } cases[] = {{0, false}, {limit, false}, {limit + 1, true}, {130, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spread);
        ocroscript::PageLevels levels;
        levels.paper_spread = c.spread;
        EXPECT_EQ(ocroscript::NormalisesBackground(reading, levels), c.normalises);
    }
    reading.background.reset();
    ocroscript::PageLevels shadowed;
    shadowed.paper_spread = 255;
    EXPECT_FALSE(ocroscript::NormalisesBackground(reading, shadowed));
}

// Only a page turned by more than the limit is straightened, either way round; the coarser
// the scan, the larger its limit. Every page is measured.
TEST(DeskewsTest, StraightensPagesTurnedBeyondTheLimitOfTheirDpi) {
    ocroscript::ReadingPolicy reading = ocroscript::DefaultPolicy();
    ASSERT_TRUE(reading.deskewing);
    const std::vector<ocroscript::DeskewLimit>& limits = reading.deskewing->limits;
    ASSERT_EQ(limits.size(), 3u);
    ASSERT_EQ(limits.back().from_dpi, 0) << "every resolution has its limit";
    const double limit = limits[0].above_degrees;
    const double coarse_limit = limits[1].above_degrees;
    const double coarsest_limit = limits[2].above_degrees;
    const int coarse = limits[0].from_dpi - 1;
    const int coarsest = limits[1].from_dpi - 1;
    EXPECT_EQ(limits[0].from_dpi, reading.banding->min_dpi)
        << "a page cut into bands is turned by the finest limit";
    ASSERT_LT(limit, 1.0) << "a page turned by a degree is straightened";
    ASSERT_GT(coarse_limit, limit + 0.1);
    ASSERT_GT(coarsest_limit, coarse_limit + 0.1);
    ASSERT_LE(coarsest_limit, 2.0) << "a 75 dpi copy turned by 2 degrees is straightened";
    ASSERT_LE(coarse + 1, 200) << "at 200 dpi by the finest limit";
    ASSERT_GE(coarsest, 75);
    ASSERT_LT(coarsest, coarse);
    const struct {
        int dpi;
        double degrees;
        bool deskews;
    } cases[] = {{300, 0, false},
                 {300, limit, false},
                 {300, -limit, false},
                 {300, limit + 0.05, true},
                 {0, -(limit + 0.05), true},
                 {coarse + 1, limit + 0.05, true},
                 {coarse, limit + 0.05, false},
                 {coarse, coarse_limit, false},
                 {coarsest + 1, -(coarse_limit + 0.05), true},
                 {coarsest, coarse_limit + 0.05, false},
                 {coarsest, -coarsest_limit, false},
                 {coarsest, coarsest_limit + 0.05, true},
                 {70, -2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.degrees);
        SCOPED_TRACE(c.dpi);
        EXPECT_EQ(ocroscript::Deskews(reading, c.dpi, c.degrees), c.deskews);
    }
    reading.deskewing.reset();
    EXPECT_FALSE(ocroscript::Deskews(reading, 300, 45));
}

// A page is read in bands only at the resolution the reading asks for, and never when the
// page does not give its resolution or the reading reads pages whole.
TEST(CutsIntoBandsTest, CutsOnlyPagesOfAGivenResolutionFineEnough) {
    ocroscript::ReadingPolicy reading = ocroscript::DefaultPolicy();
    ASSERT_TRUE(reading.banding);
    const int dpi = reading.banding->min_dpi;
    ASSERT_GT(reading.banding->most, 1);
    ASSERT_LE(dpi, 200) << "a 200 dpi scan is read in bands";
    const struct {
        int dpi;
        bool cuts;
    } cases[] = {{300, true}, {dpi, true}, {dpi - 1, false}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpi);
        EXPECT_EQ(ocroscript::CutsIntoBands(reading, c.dpi), c.cuts);
    }
    reading.banding->most = 1;
    EXPECT_FALSE(ocroscript::CutsIntoBands(reading, 300));
    reading.banding.reset();
    EXPECT_FALSE(ocroscript::CutsIntoBands(reading, 300));
}

// Every page too coarse to be cut into bands is merged with its plain reading, and only those;
// a page that gives no resolution is neither.
TEST(MergesPlainTest, MergesEveryPageNotCutForItsResolution) {
    ocroscript::ReadingPolicy reading = ocroscript::DefaultPolicy();
    for (const int dpi : {70, 100, 149, 150, 300}) {
        SCOPED_TRACE(dpi);
        EXPECT_EQ(ocroscript::MergesPlain(reading, dpi), !ocroscript::CutsIntoBands(reading, dpi));
    }
    EXPECT_FALSE(ocroscript::MergesPlain(reading, 0));
    EXPECT_FALSE(ocroscript::CutsIntoBands(reading, 0));
    reading.second->merge_below_dpi.reset();
    EXPECT_FALSE(ocroscript::MergesPlain(reading, 100));
}

// Every page is read again as Tesseract reads it alone; without that, only one the word list
// knows too little of, or of pale ink. The plain reading is kept unless the recognizer is
// surer of the first, letters it is unsure of counting against it, or the first is sure of
// the page and the word list knows as much of it.
TEST(ReadsAgainTest, ReadsEveryPageAgainAndKeepsTheBetterReading) {
    const auto score = [](int known, int letters, double sure) {
        ocroscript::ReadingScore s;
        s.letters = letters;
        s.known_letters = known;
        s.sure_letters = sure;
        return s;
    };
    const auto levels = [](double paper, double ink) {
        ocroscript::PageLevels l;
        l.paper = paper;
        l.ink = ink;
        return l;
    };
    const ocroscript::PageLevels clean = levels(250, 10);
    ocroscript::ReadingPolicy reading = ocroscript::DefaultPolicy();
    EXPECT_TRUE(ocroscript::ReadsAgain(reading, score(85, 100, 85), clean));
    // Not a page whose first reading is kept whatever the plain one reads.
    EXPECT_FALSE(ocroscript::ReadsAgain(reading, score(95, 100, 95), clean));
    reading.second->every_page = false;
    EXPECT_TRUE(ocroscript::ReadsAgain(reading, score(0, 0, 0), clean)) << "nothing read";
    EXPECT_TRUE(ocroscript::ReadsAgain(reading, score(10, 100, 90), clean));
    EXPECT_FALSE(ocroscript::ReadsAgain(reading, score(95, 100, 95), clean));
    EXPECT_TRUE(ocroscript::ReadsAgain(reading, score(95, 100, 95), levels(252, 151)))
        << "pale ink";
    EXPECT_FALSE(ocroscript::ReadsAgain(reading, score(95, 100, 95), ocroscript::PageLevels()))
        << "levels not measured";
    reading.second->unsure_below_known_share.reset();
    reading.second->unsure_below_contrast.reset();
    EXPECT_FALSE(ocroscript::ReadsAgain(reading, score(0, 0, 0), levels(252, 151)));
    reading.second.reset();
    EXPECT_FALSE(ocroscript::ReadsAgain(reading, score(0, 0, 0), levels(252, 151)))
        << "no second reading";

    reading = ocroscript::DefaultPolicy();
    const auto keeps = [&](const ocroscript::ReadingScore& first,
                           const ocroscript::ReadingScore& plain) {
        return ocroscript::KeepsPlain(reading, first, clean, plain);
    };
    EXPECT_TRUE(keeps(score(0, 0, 0), score(40, 50, 45)));
    EXPECT_TRUE(keeps(score(40, 50, 45), score(40, 50, 45))) << "as sure";
    EXPECT_FALSE(keeps(score(40, 50, 45), score(10, 20, 18)));
    // Noise read as words: more letters, and more that the recognizer is sure of, but far
    // more that it is not.
    EXPECT_TRUE(keeps(score(60, 300, 180), score(60, 200, 170)));
    // A page in another language, the first surer: the word list cannot tell.
    EXPECT_FALSE(keeps(score(20, 200, 190), score(20, 200, 160)));
    // Where the word list knows under half of the first, a plain reading it knows more of
    // is kept however sure the recognizer is; where it knows most, the surer one.
    EXPECT_TRUE(keeps(score(40, 100, 90), score(50, 80, 60)));
    EXPECT_FALSE(keeps(score(90, 100, 90), score(95, 100, 70)));
    // Basque text the word list knows nearly all of keeps the first reading.
    EXPECT_FALSE(keeps(score(95, 100, 80), score(95, 100, 90)));
    EXPECT_TRUE(keeps(score(85, 100, 80), score(85, 100, 90)));
    EXPECT_TRUE(
        ocroscript::KeepsPlain(reading, score(90, 100, 90), levels(252, 151), score(95, 100, 70)))
        << "pale ink";
}

// The plain reading is Tesseract's alone: Otsu's threshold on the scan as it is, but in the
// first reading's characters, accents and bands, so that the two compare word for word.
TEST(PlainPolicyTest, SharesTheFirstReadingsCharactersAccentsAndBandsOnly) {
    ocroscript::ReadingPolicy first = ocroscript::DefaultPolicy();
    first.characters = "abc ";
    first.accents.plain_acute_min_count = 9;
    first.banding = ocroscript::Banding{3, 200};
    const ocroscript::ReadingPolicy plain = ocroscript::PlainPolicy(first);
    EXPECT_EQ(plain.thresholding, ocroscript::Thresholding::kOtsu);
    EXPECT_EQ(plain.characters, "abc ");
    EXPECT_EQ(plain.accents.plain_french_vowels, first.accents.plain_french_vowels);
    EXPECT_EQ(plain.accents.plain_acute_min_count, 9);
    ASSERT_TRUE(plain.banding);
    EXPECT_EQ(plain.banding->most, 3);
    EXPECT_FALSE(plain.background || plain.deskewing || plain.sharpening || plain.enlarging ||
                 plain.second);
}

}  // namespace
}  // namespace engine_test
