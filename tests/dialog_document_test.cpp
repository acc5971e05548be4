// A document through the dialog and the real engine: a PDF typed into the image field comes
// out as one page of HTML with its pages one below the other, every line placed; a PDF that
// cannot be opened gives the engine's one line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "dialog_access.h"
#include "programs.h"
#include "test_support.h"

using namespace zaldorin_test;

namespace {

const std::vector<std::vector<std::string>> kPageLines = {
    {"Lehen orrialdea hemen hasten da", "Iruñeko andereñoak liburu berria irakurri du"},
    {"Bigarren orrialdean mendiak daude", "Mendiko bidea luzea da baina oso ederra"},
    {"Hirugarren orrialdea amaiera da", "Goizean jaiki eta ogia erosi genuen plazan"},
};

// The dialog run with the real engine ahead of any fake on `document`, writing `output`.
void RunDialog(const std::string& document, const std::string& output, CapturedLog* log) {
    ScopedEnv path("PATH", (std::string(ZALDORIN_BIN_DIR ":") + getenv("PATH")).c_str());
    ScopedEnv prefix("TESSDATA_PREFIX", ZALDORIN_BIN_DIR);
    MainDialog dialog;
    DialogTestAccess::ImagePath(dialog).SetValue(document);
    DialogTestAccess::OutputPath(dialog).SetValue(output);
    DialogTestAccess::SpellingOption(dialog).SetValue(false);
    log->records.clear();
    Press(dialog, wxID_APPLY);
}

TEST(DialogDocumentTest, PdfPagesStackInOrderWithEveryLinePlaced) {
    const std::string dir = MakeTempDir("dialogdocument");
    ASSERT_FALSE(dir.empty());
    std::vector<std::string> images;
    for (size_t i = 0; i < kPageLines.size(); ++i) {
        TextPage page;
        page.lines = kPageLines[i];
        page.after = {"-gravity", "center",      "-extent", "1500x400", "-alpha",
                      "off",      "-colorspace", "Gray",    "-depth",   "8"};
        images.push_back(dir + "/orria" + std::to_string(i + 1) + ".png");
        ASSERT_TRUE(Render(page, images.back()).Succeeded());
    }
    const std::string pdf = dir + "/dokumentua.pdf";
    ASSERT_TRUE(Img2Pdf(images, pdf).Succeeded());
    ASSERT_TRUE(
        Qpdf({"--encrypt", "erabiltzailea", "jabea", "256", "--", pdf, dir + "/pasahitza.pdf"})
            .Succeeded());

    CapturedLog log;
    ForgetBrowserCalls();
    const std::string output = dir + "/dokumentua.html";
    RunDialog(pdf, output, &log);
    EXPECT_TRUE(log.records.empty()) << (log.records.empty() ? "" : log.records[0].second);
    EXPECT_EQ(BrowserCalls(1).size(), 1u);
    ForgetBrowserCalls();

    const std::string page = ReadFile(output);
    // The pages in order, each the size of its scan.
    size_t at = 0;
    for (size_t i = 1; i <= kPageLines.size(); ++i) {
        at = page.find("id=\"page_" + std::to_string(i) + "\" title=\"bbox 0 0 1500 400\"", at);
        ASSERT_NE(at, std::string::npos) << "page " << i;
    }
    std::vector<std::string> expected;
    for (const auto& lines : kPageLines)
        expected.insert(expected.end(), lines.begin(), lines.end());
    EXPECT_EQ(SpanTexts(page), expected);
    // Every line placed by the dialog's span pass.
    EXPECT_EQ(Count(page, "class=\"ocr_line\""), expected.size());
    EXPECT_EQ(Count(page, "style=\"position:absolute; left:"), expected.size());
    // Titled by the file, marked Basque, each page with its scan beneath, in the page.
    EXPECT_NE(page.find("<title>dokumentua.pdf</title>"), std::string::npos);
    EXPECT_NE(page.find("<body lang=\"eu\" xml:lang=\"eu\">"), std::string::npos);
    EXPECT_EQ(Count(page, "<img class=\"ocr_scan\" alt=\"\" src=\"data:image/jpeg;base64,"),
              kPageLines.size());

    // Locked: the engine's line, no page written, no browser.
    ASSERT_TRUE(WriteFile(output, "lehengo orria"));
    RunDialog(dir + "/pasahitza.pdf", output, &log);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].first, wxLOG_Error);
    EXPECT_EQ(log.records[0].second,
              "OCR prozesua errorearekin amaitu da:\n\nocroscript: PDF dokumentua pasahitzez "
              "babestuta dago: " +
                  dir + "/pasahitza.pdf\n");
    EXPECT_EQ(ReadFile(output), "lehengo orria");
    EXPECT_TRUE(NoBrowserCalls());
}

// A scan's own PNG is referred to by its address, and a name made of markup stays the text of
// the title, through the engine and the dialog's writing.
TEST(DialogDocumentTest, ImageNameIsTheTitleAsTextAndTheScanItsAddress) {
    const std::string dir = MakeTempDir("dialogname");
    ASSERT_FALSE(dir.empty());
    TextPage page;
    page.lines = kPageLines[0];
    page.after = {"-gravity", "center",      "-extent", "1500x400", "-alpha",
                  "off",      "-colorspace", "Gray",    "-depth",   "8"};
    const std::string image = dir + "/<b>&.png";
    ASSERT_TRUE(Render(page, image).Succeeded());
    CapturedLog log;
    ForgetBrowserCalls();
    const std::string output = dir + "/orria.html";
    RunDialog(image, output, &log);
    EXPECT_TRUE(log.records.empty()) << (log.records.empty() ? "" : log.records[0].second);
    const std::string written = ReadFile(output);
    EXPECT_NE(written.find("<title>&lt;b&gt;&amp;.png</title>"), std::string::npos);
    EXPECT_EQ(written.find("<b>"), std::string::npos);
    EXPECT_NE(
        written.find("<img class=\"ocr_scan\" alt=\"\" src=\"file://" + dir + "/%3Cb%3E%26.png\""),
        std::string::npos);
    EXPECT_EQ(SpanTexts(written), kPageLines[0]);
}

}  // namespace
