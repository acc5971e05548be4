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

// The title is the scanned file's name, as text whatever it holds; the text is marked Basque;
// a page's scan is an image beneath its lines, its address an attribute's text.
TEST(FormatHocrTest, TitleLanguageAndScanCannotInjectMarkup) {
    ocroscript::Page page;
    page.width = 100;
    page.height = 50;
    page.scan = "file:///tmp/\"><script>x</script>.png";
    page.lines.push_back({1, 2, 90, 20, {"Kaixo"}});
    const std::string hocr = ocroscript::FormatHocr({page}, "<b>&.png</title><i>");
    EXPECT_NE(hocr.find("<title>&lt;b&gt;&amp;.png&lt;/title&gt;&lt;i&gt;</title>"),
              std::string::npos);
    EXPECT_NE(hocr.find("<body lang=\"eu\" xml:lang=\"eu\">"), std::string::npos);
    EXPECT_NE(
        hocr.find("<img class=\"ocr_scan\" alt=\"\" src=\"file:///tmp/&quot;&gt;&lt;script&gt;"
                  "x&lt;/script&gt;.png\"/>"),
        std::string::npos);
    EXPECT_EQ(hocr.find("<b>"), std::string::npos);
    ParsedPage parsed;
    ASSERT_TRUE(ParseHocr(hocr, &parsed)) << hocr;
    ASSERT_EQ(parsed.lines.size(), 1u);
    EXPECT_EQ(parsed.lines[0].text, "Kaixo");
    // Without a scan, no image.
    EXPECT_EQ(ocroscript::FormatHocr(ocroscript::Page()).find("<img"), std::string::npos);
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
