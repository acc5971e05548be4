// Columns of text kept apart where a reading ran their rows together.
#include "columns.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "page.h"

namespace engine_test {
namespace {

// A row of words 28 pixels high on row `row`: each word (text, left) is 10 pixels a letter.
ocroscript::Line Row(int row, const std::vector<std::pair<std::string, int>>& words) {
    ocroscript::Line line;
    line.top = 100 + 40 * row;
    line.bottom = line.top + 28;
    line.left = words.front().second;
    for (const auto& [text, left] : words) {
        ocroscript::WordPlace place;
        place.left = left;
        place.right = left + 10 * static_cast<int>(text.size());
        place.letters = static_cast<int>(text.size());
        line.places.push_back(place);
        line.words.push_back(text);
        line.right = place.right;
    }
    return line;
}

std::vector<std::string> Texts(const ocroscript::Page& page) {
    std::vector<std::string> texts;
    for (const ocroscript::Line& line : page.lines) {
        std::string text;
        for (const std::string& word : line.words) text += (text.empty() ? "" : " ") + word;
        texts.push_back(text);
    }
    return texts;
}

// Two columns of three words a row, the right one starting at 400; the gutter is 50 pixels.
std::vector<std::pair<std::string, int>> LeftWords(int row) {
    return {{"l" + std::to_string(row), 100}, {"ezker", 140}, {"aldea", 200 + 10 * (row % 3)}};
}
std::vector<std::pair<std::string, int>> RightWords(int row) {
    return {{"r" + std::to_string(row), 400}, {"eskuin", 450}, {"aldea", 520}};
}

TEST(ColumnsTest, ReadsRowsRunAcrossAGutterColumnByColumn) {
    ocroscript::Page across;
    for (int row = 0; row < 9; ++row) {
        auto words = LeftWords(row);
        for (const auto& word : RightWords(row)) words.push_back(word);
        across.lines.push_back(Row(row, words));
    }
    ocroscript::ReadColumnsApart(&across);
    std::vector<std::string> columns;
    for (int row = 0; row < 9; ++row) columns.push_back("l" + std::to_string(row) + " ezker aldea");
    for (int row = 0; row < 9; ++row)
        columns.push_back("r" + std::to_string(row) + " eskuin aldea");
    EXPECT_EQ(Texts(across), columns);
    // Each piece has the box of its own words.
    ASSERT_EQ(across.lines.size(), 18u);
    EXPECT_EQ(across.lines[0].right, 250);
    EXPECT_EQ(across.lines[9].left, 400);
    EXPECT_EQ(across.lines[9].places.size(), 3u);

    // Read column by column already, the page stays as it was read, and so does one whose
    // rows Tesseract cut at the gutter but read in another order.
    ocroscript::Page apart;
    for (int row = 0; row < 9; ++row) apart.lines.push_back(Row(row, LeftWords(row)));
    for (int row = 0; row < 9; ++row) apart.lines.push_back(Row(row, RightWords(row)));
    ocroscript::ReadColumnsApart(&apart);
    EXPECT_EQ(Texts(apart), columns);
}

TEST(ColumnsTest, AHeadingAcrossBothColumnsEndsTheirStretch) {
    ocroscript::Page page;
    for (int row = 0; row < 12; ++row) {
        if (row == 6) {
            page.lines.push_back(Row(row, {{"IZENBURU", 300}, {"LUZEA", 390}}));
            continue;
        }
        auto words = LeftWords(row);
        for (const auto& word : RightWords(row)) words.push_back(word);
        page.lines.push_back(Row(row, words));
    }
    ocroscript::ReadColumnsApart(&page);
    std::vector<std::string> expected;
    for (const auto& [first, last] : {std::pair<int, int>{0, 6}, std::pair<int, int>{7, 12}}) {
        for (int row = first; row < last; ++row)
            expected.push_back("l" + std::to_string(row) + " ezker aldea");
        for (int row = first; row < last; ++row)
            expected.push_back("r" + std::to_string(row) + " eskuin aldea");
        if (first == 0) expected.push_back("IZENBURU LUZEA");
    }
    EXPECT_EQ(Texts(page), expected);
}

// Pages of one column whose gaps line up here and there, or with a word at the margin, are
// read as they were.
TEST(ColumnsTest, LeavesOneColumnAsItWasRead) {
    struct Case {
        const char* name;
        std::vector<std::vector<std::pair<std::string, int>>> rows;
    };
    std::vector<Case> cases;
    // A typescript: on every other row a wide space before the word at 400, and between
    // them words that run through where the gutter would be.
    const std::vector<std::pair<std::string, int>> spaced = {
        {"hitz", 100}, {"bat", 150}, {"bi", 200}, {"hiru", 400}, {"lau", 450}};
    const std::vector<std::pair<std::string, int>> through = {
        {"hitzak", 100}, {"luzeagoak", 170}, {"dira", 270}, {"gehiago", 320}, {"ere", 400}};
    Case typescript{"typescript", {}};
    for (int row = 0; row < 12; ++row) typescript.rows.push_back(row % 2 == 0 ? spaced : through);
    cases.push_back(typescript);
    // Verses numbered at the margin.
    Case numbered{"numbered", {}};
    for (int row = 0; row < 8; ++row)
        numbered.rows.push_back(
            {{"bertso", 100}, {"baten", 170}, {"lerroa", 230}, {std::to_string(row + 1), 500}});
    cases.push_back(numbered);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ocroscript::Page page;
        for (size_t row = 0; row < c.rows.size(); ++row)
            page.lines.push_back(Row(static_cast<int>(row), c.rows[row]));
        const std::vector<std::string> before = Texts(page);
        ocroscript::ReadColumnsApart(&page);
        EXPECT_EQ(Texts(page), before);
    }
}

}  // namespace
}  // namespace engine_test
