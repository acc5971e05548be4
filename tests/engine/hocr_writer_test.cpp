// The hOCR document the engine prints, from pages the recognizer would not give.
#include "hocr_writer.h"

#include <gtest/gtest.h>

#include "engine_pages.h"
#include "page.h"

namespace engine_test {
namespace {

// The text is read back through the XML parser, so a character left unescaped fails either the
// parse or the comparison.
TEST(FormatHocrTest, EscapesMarkupAndDropsControlCharacters) {
    ocroscript::Page page;
    page.width = 100;
    page.height = 50;
    // XML 1.0 forbids U+0001 even as a character reference, so it has to be dropped, which joins
    // "ñ" and "ü".
    page.lines.push_back({1, 2, 90, 20, {"Ane&Jon", "<b>", "\"kakotxak\"", "'bat'", "ñ\x01ü"}});
    // The second word is five literal characters; its ampersand must be escaped again, or it would
    // come back as "&".
    page.lines.push_back({3, 25, 40, 45, {"]]>", "&amp;"}});
    const std::string hocr = ocroscript::FormatHocr(page);

    ParsedPage parsed;
    ASSERT_TRUE(ParseHocr(hocr, &parsed)) << hocr;
    EXPECT_EQ(parsed.page_title, "bbox 0 0 100 50");
    ASSERT_EQ(parsed.lines.size(), 2u);
    EXPECT_EQ(parsed.lines[0].title, "bbox 1 2 90 20");
    EXPECT_EQ(parsed.lines[0].text, "Ane&Jon <b> \"kakotxak\" 'bat' ñü");
    EXPECT_EQ(parsed.lines[1].text, "]]> &amp;");
}

// With no lines to print, the document must still reach the four lines ParseHocr asks for.
TEST(FormatHocrTest, BlankPageIsStillAPage) {
    ocroscript::Page page;
    page.width = 10;
    page.height = 20;
    ParsedPage parsed;
    ASSERT_TRUE(ParseHocr(ocroscript::FormatHocr(page), &parsed));
    EXPECT_EQ(parsed.page_title, "bbox 0 0 10 20");
    EXPECT_TRUE(parsed.lines.empty());
}

}  // namespace
}  // namespace engine_test
