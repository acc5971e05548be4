// Lines fitted to their text on a poor copy, and taken back from an enlarged or turned image.
#include "geometry.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "engine_pages.h"
#include "page.h"

namespace engine_test {
namespace {

// Lines 2 and 3 as Tesseract gives them on a poor copy: row attributes of the whole block,
// and stray ink that makes a box reach into the next line.
TEST(FitLinesTest, SizesLinesByRowsAndInkAndKeepsBoxesApart) {
    ocroscript::Page page;
    page.width = 1100;
    page.height = 500;
    const struct {
        int top, bottom, baseline;
        float x_size;
    } rows[] = {
        {100, 150, 138, 50},  // descenders
        {160, 198, 198, 75},  // none, and a block's row attributes
        {220, 400, 258, 50},  // stray ink far below, into the next line
        {275, 325, 313, 50},
    };
    for (const auto& row : rows) {
        ocroscript::Line line{100, row.top, 1000, row.bottom, {"hitza"}};
        line.x_size = row.x_size;
        line.x_descenders = 12;
        line.x_ascenders = 12;
        line.has_baseline = true;
        line.baseline_left = row.baseline;
        page.lines.push_back(line);
    }
    ocroscript::FitLines(&page);

    for (size_t i = 0; i < page.lines.size(); ++i) {
        const ocroscript::Line& line = page.lines[i];
        SCOPED_TRACE(i);
        EXPECT_NEAR(line.text_height, 38, 1);
        EXPECT_LT(line.top, rows[i].baseline);
        EXPECT_GE(line.bottom, rows[i].baseline);
        EXPECT_EQ(line.top, rows[i].top) << "a box's top is cut only by stray ink";
        const int box[4] = {line.left, line.top, line.right, line.bottom};
        for (size_t j = 0; j < i; ++j) {
            const ocroscript::Line& other = page.lines[j];
            const int other_box[4] = {other.left, other.top, other.right, other.bottom};
            EXPECT_FALSE(Overlap(box, other_box)) << "with line " << j;
        }
    }
    EXPECT_EQ(page.lines[0].bottom, 150);
    EXPECT_LE(page.lines[2].bottom, 275) << "cut to its text";
    EXPECT_GE(page.lines[2].bottom, 268) << "room for its descenders";
}

// Each word's place goes where its line goes: a merge compares the two readings' words by it.
TEST(LinesBackTest, WordPlacesFollowTheirLine) {
    const auto line = [] {
        ocroscript::Line line{200, 100, 1000, 140, {"bat", "bi"}};
        line.places = {{200, 500, 3, true}, {601, 1000, 2, true}};
        return line;
    };
    std::vector<ocroscript::Line> enlarged = {line()};
    ocroscript::ScaleLinesBack(2, 600, 400, &enlarged);
    EXPECT_EQ(enlarged[0].places[0].left, 100);
    EXPECT_EQ(enlarged[0].places[1].left, 300) << "outward";
    EXPECT_EQ(enlarged[0].places[1].right, 500);
    // Straight, in an image 20 pixels wider on each side.
    std::vector<ocroscript::Line> margined = {line()};
    ocroscript::RotateLinesBack(0, 1240, 440, 1200, 400, &margined);
    EXPECT_EQ(margined[0].places[0].left, 180);
    EXPECT_EQ(margined[0].places[1].right, 980);
    std::vector<ocroscript::Line> turned = {line()};
    ocroscript::RotateLinesBack(1, 1240, 440, 1200, 400, &turned);
    const ocroscript::Line& back = turned[0];
    EXPECT_LE(back.left, back.places[0].left);
    EXPECT_LT(back.places[0].right, back.places[1].left) << "in their order";
    EXPECT_LE(back.places[1].right, back.right);
    EXPECT_NEAR(back.places[0].left, 180, 2);
}

}  // namespace
}  // namespace engine_test
