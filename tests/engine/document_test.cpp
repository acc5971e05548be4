// Documents as scanners write them: PDFs of page images and multi-page TIFFs, read by the built
// ocroscript into one page per scan, in order, as the dialog reads it.
#include "document.h"

#include <gtest/gtest.h>
#include <leptonica/allheaders.h>

#include <string>
#include <vector>

#include "command_line.h"
#include "document_reading.h"
#include "engine_pages.h"
#include "hocr_header.h"
#include "messages.h"
#include "programs.h"
#include "progress.h"
#include "reading.h"
#include "test_files.h"

namespace engine_test {
namespace {

using zaldorin_test::Img2Pdf;
using zaldorin_test::Qpdf;
using zaldorin_test::ReadFile;
using zaldorin_test::Render;
using zaldorin_test::WriteFile;

// Three pages of their own text and size, so that order and size show.
struct ScanPage {
    std::vector<std::string> lines;
    int width, height;
};
const ScanPage kPages[] = {
    {{"Lehen orrialdea hemen hasten da", "Iruñeko andereñoak liburu berria irakurri du"},
     1600,
     420},
    {{"Bigarren orrialdean mendiak daude", "Güeñesen euria ari du eta haurrak etxean daude",
      "Mendiko bidea luzea da baina oso ederra"},
     1300,
     560},
    {{"Hirugarren orrialdea amaiera da", "Goizean jaiki eta ogia erosi genuen plazan"}, 1600, 420},
};

std::vector<std::string> Texts(const ParsedPage& parsed, size_t page) {
    std::vector<std::string> texts;
    for (const Span& line : parsed.lines) {
        if (line.page == page) texts.push_back(line.text);
    }
    return texts;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

std::string Title(int width, int height) {
    return "bbox 0 0 " + std::to_string(width) + " " + std::to_string(height);
}

class DocumentTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = new std::string(zaldorin_test::MakeTempDir("document"));
        ASSERT_FALSE(dir_->empty());
        singles_ = new std::vector<ParsedPage>();
        for (size_t i = 0; i < std::size(kPages); ++i) {
            TextPage page;
            page.lines = kPages[i].lines;
            page.after = {"-gravity",
                          "center",
                          "-extent",
                          std::to_string(kPages[i].width) + "x" + std::to_string(kPages[i].height),
                          "-alpha",
                          "off",
                          "-colorspace",
                          "Gray",
                          "-depth",
                          "8"};
            const std::string image = Image(i);
            const Outcome render = Render(page, image);
            ASSERT_TRUE(render.Succeeded()) << render.err;
            // Each page read on its own, as a document's pages must read.
            const Outcome run = Recognize(image);
            ASSERT_EQ(run.code, 0) << run.err;
            singles_->emplace_back();
            ASSERT_TRUE(ParseHocr(run.out, &singles_->back()));
        }
    }

    static void TearDownTestSuite() {
        delete dir_;
        delete singles_;
        dir_ = nullptr;
        singles_ = nullptr;
    }

    void SetUp() override { ASSERT_NE(singles_, nullptr) << "the pages could not be made"; }

    static std::string Image(size_t i) { return *dir_ + "/orria" + std::to_string(i + 1) + ".png"; }

    // The run and its document parsed as the dialog parses it.
    static void Read(const std::string& path, Outcome* run, ParsedPage* parsed) {
        *run = Recognize(path);
        ASSERT_EQ(run->code, 0) << run->err;
        EXPECT_EQ(run->err, "");
        // The dialog repairs the header by line position: it is the one a page has.
        EXPECT_EQ(run->out.compare(0, strlen(ocroscript::kHocrHeader), ocroscript::kHocrHeader), 0);
        ASSERT_TRUE(ParseHocr(run->out, parsed));
    }

    // Page `page` of the document reads as the scan `scan` read on its own.
    static void ExpectReadAsAlone(const ParsedPage& parsed, size_t page, size_t scan) {
        SCOPED_TRACE("page " + std::to_string(page + 1));
        ASSERT_LT(page, parsed.page_titles.size());
        EXPECT_EQ(parsed.page_titles[page], Title(kPages[scan].width, kPages[scan].height));
        EXPECT_EQ(parsed.notes[page], "");
        EXPECT_EQ(Texts(parsed, page), Texts((*singles_)[scan], 0));
        // And reads right: a word wrong at most.
        const std::vector<std::string> truth = Words(Joined(kPages[scan].lines));
        EXPECT_GE(MatchingWords(truth, Words(Joined(Texts(parsed, page)))) + 1, truth.size());
    }

    static std::string* dir_;
    static std::vector<ParsedPage>* singles_;
};

std::string* DocumentTest::dir_ = nullptr;
std::vector<ParsedPage>* DocumentTest::singles_ = nullptr;

TEST_F(DocumentTest, PdfPagesComeOutInOrderWithEveryLinePlaced) {
    const std::string pdf = *dir_ + "/hiru.pdf";
    ASSERT_TRUE(Img2Pdf({Image(0), Image(1), Image(2)}, pdf).Succeeded());
    Outcome run;
    ParsedPage parsed;
    Read(pdf, &run, &parsed);
    ASSERT_EQ(parsed.page_titles.size(), 3u);
    for (size_t i = 0; i < 3; ++i) ExpectReadAsAlone(parsed, i, i);
    // Every line has a box on its page and a rule of its own, numbered across the pages.
    for (size_t i = 0; i < parsed.lines.size(); ++i) {
        const Span& line = parsed.lines[i];
        SCOPED_TRACE(line.id);
        EXPECT_EQ(line.id, "line_" + std::to_string(i + 1));
        int box[4];
        ASSERT_TRUE(ParseBbox(line.title, box));
        EXPECT_GE(box[0], 0);
        EXPECT_GE(box[1], 0);
        EXPECT_LE(box[2], kPages[line.page].width);
        EXPECT_LE(box[3], kPages[line.page].height);
        EXPECT_GT(RuleFontSize(run.out, line.id), 0);
        EXPECT_NE(run.out.find("#page_" + std::to_string(line.page + 1) +
                               " { width: " + std::to_string(kPages[line.page].width) +
                               "px; height: " + std::to_string(kPages[line.page].height) + "px;"),
                  std::string::npos);
    }
}

// However many threads read a document, each page reads as it does alone, and the file the
// caller names is told each page read, in a line "READ/PAGES".
TEST_F(DocumentTest, PagesReadAsAloneOnAnyNumberOfThreadsAndTellTheirProgress) {
    const size_t scans[] = {0, 1, 2, 2, 0, 1};
    std::vector<std::string> images;
    for (const size_t scan : scans) images.push_back(Image(scan));
    const std::string pdf = *dir_ + "/sei.pdf";
    ASSERT_TRUE(Img2Pdf(images, pdf).Succeeded());
    const std::string progress = *dir_ + "/aurrerapena";
    zaldorin_test::ScopedEnv told(ocroscript::kProgressVariable, progress.c_str());
    for (const char* threads : {"1", "2", "5", "12"}) {
        SCOPED_TRACE(std::string("threads ") + threads);
        zaldorin_test::ScopedEnv set(ocroscript::kThreadsVariable, threads);
        Outcome run;
        ParsedPage parsed;
        Read(pdf, &run, &parsed);
        ASSERT_EQ(parsed.page_titles.size(), 6u);
        for (size_t i = 0; i < 6; ++i) ExpectReadAsAlone(parsed, i, scans[i]);
        EXPECT_EQ(ReadFile(progress), "0/6\n1/6\n2/6\n3/6\n4/6\n5/6\n6/6\n");
    }
}

TEST_F(DocumentTest, TiffPagesReadEach) {
    const std::string tiff = *dir_ + "/bi.tif";
    ASSERT_TRUE(zaldorin_test::Convert({Image(1), Image(0), "-compress", "lzw", tiff}).Succeeded());
    Outcome run;
    ParsedPage parsed;
    Read(tiff, &run, &parsed);
    ASSERT_EQ(parsed.page_titles.size(), 2u);
    ExpectReadAsAlone(parsed, 0, 1);
    ExpectReadAsAlone(parsed, 1, 0);
}

// A blank page is a page without text; a page whose scan does not decode, or that is beyond the
// pixel limit, becomes a note, and the pages around it still read.
TEST_F(DocumentTest, PageThatCannotBeReadBecomesANote) {
    const std::string dir = *dir_;
    ASSERT_TRUE(zaldorin_test::Convert({"-size", "1000x700", "xc:white", "-colorspace", "Gray",
                                        "-depth", "8", dir + "/zuria.png"})
                    .Succeeded());
    ASSERT_TRUE(
        zaldorin_test::Convert({Image(2), "-quality", "90", dir + "/orria3.jpg"}).Succeeded());
    // Saved hard enough that the engine reads it unsharpened, as the file alone would be.
    ASSERT_TRUE(
        zaldorin_test::Convert({Image(1), "-quality", "20", dir + "/orria2.jpg"}).Succeeded());
    ASSERT_TRUE(Img2Pdf({Image(0), dir + "/zuria.png", dir + "/orria3.jpg", dir + "/orria2.jpg"},
                        dir + "/hondatua.pdf")
                    .Succeeded());
    // The first JPEG's header wiped after its start marker, in place, so the file stays whole.
    std::string bytes = ReadFile(dir + "/hondatua.pdf");
    const size_t jpeg = bytes.find("\xFF\xD8\xFF");
    ASSERT_NE(jpeg, std::string::npos);
    bytes.replace(jpeg + 2, 600, 600, '\0');
    ASSERT_TRUE(WriteFile(dir + "/hondatua.pdf", bytes));

    // A page of 200 by 200 inches whose image is too small to be its scan: 300 dpi.
    ASSERT_TRUE(Img2Pdf({"--pagesize", "200inx200in", Image(1)}, dir + "/handia.pdf").Succeeded());
    ASSERT_TRUE(Img2Pdf({Image(0), Image(2)}, dir + "/bi.pdf").Succeeded());
    ASSERT_TRUE(Qpdf({"--empty", "--pages", dir + "/bi.pdf", "1", dir + "/handia.pdf", "1",
                      dir + "/bi.pdf", "2", "--", dir + "/mugaz-gain.pdf"})
                    .Succeeded());

    {
        SCOPED_TRACE("blank and undecodable");
        Outcome run;
        ParsedPage parsed;
        Read(dir + "/hondatua.pdf", &run, &parsed);
        ASSERT_EQ(parsed.page_titles.size(), 4u);
        ExpectReadAsAlone(parsed, 0, 0);
        EXPECT_EQ(parsed.page_titles[1], Title(1000, 700));
        EXPECT_EQ(parsed.notes[1], "");
        EXPECT_TRUE(Texts(parsed, 1).empty());
        EXPECT_EQ(parsed.notes[2], "3. orrialdea ezin izan da irakurri.");
        EXPECT_TRUE(Texts(parsed, 2).empty());
        // A JPEG scan reads line for line as its file alone: its pixels and its quality.
        const Outcome alone = Recognize(dir + "/orria2.jpg");
        ParsedPage expected;
        ASSERT_TRUE(ParseHocr(alone.out, &expected));
        EXPECT_EQ(parsed.page_titles[3], expected.page_title);
        std::vector<std::string> lines, expected_lines;
        for (const Span& line : parsed.lines) {
            if (line.page == 3) lines.push_back(line.title + " " + line.text);
        }
        for (const Span& line : expected.lines)
            expected_lines.push_back(line.title + " " + line.text);
        EXPECT_EQ(lines, expected_lines);
    }
    {
        SCOPED_TRACE("beyond the pixel limit");
        Outcome run;
        ParsedPage parsed;
        Read(dir + "/mugaz-gain.pdf", &run, &parsed);
        ASSERT_EQ(parsed.page_titles.size(), 3u);
        ExpectReadAsAlone(parsed, 0, 0);
        EXPECT_EQ(parsed.notes[1],
                  "2. orrialdea handiegia da irakurtzeko (60000x60000 pixel; gehienez 100 milioi "
                  "pixel).");
        EXPECT_TRUE(Texts(parsed, 1).empty());
        // A band the width of the pages around it, not the size it would have had.
        EXPECT_EQ(parsed.page_titles[1], Title(1600, 200));
        ExpectReadAsAlone(parsed, 2, 2);
    }
}

// A document that cannot be opened at all fails with the engine's one line.
TEST_F(DocumentTest, DocumentThatCannotBeOpenedFailsWithOneLine) {
    const std::string dir = *dir_;
    ASSERT_TRUE(Img2Pdf({Image(0), Image(1)}, dir + "/bi.pdf").Succeeded());
    ASSERT_TRUE(Qpdf({"--encrypt", "erabiltzailea", "jabea", "256", "--", dir + "/bi.pdf",
                      dir + "/pasahitza.pdf"})
                    .Succeeded());
    // Only an owner's password: any reader may open it.
    ASSERT_TRUE(Qpdf({"--encrypt", "", "jabea", "256", "--", dir + "/bi.pdf", dir + "/jabea.pdf"})
                    .Succeeded());
    ASSERT_TRUE(WriteFile(dir + "/moztua.pdf", ReadFile(dir + "/bi.pdf").substr(0, 2000)));
    ASSERT_TRUE(WriteFile(dir + "/hutsa.pdf", "%PDF-1.4\n%%EOF\n"));
    // More pages than a document may have, each a pixel.
    ASSERT_TRUE(zaldorin_test::Convert({"-size", "1x1", "xc:white", "-duplicate",
                                        std::to_string(ocroscript::kMaxDocumentPages),
                                        dir + "/gehiegi.tif"})
                    .Succeeded());

    const struct {
        const char* file;
        std::string error;
    } cases[] = {
        {"pasahitza.pdf", "ocroscript: PDF dokumentua pasahitzez babestuta dago: "},
        {"moztua.pdf", "ocroscript: ezin da PDF dokumentua ireki: "},
        {"hutsa.pdf", "ocroscript: ezin da PDF dokumentua ireki: "},
        {"gehiegi.tif", "ocroscript: dokumentuak orrialde gehiegi ditu: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const Outcome run = Recognize(dir + "/" + c.file);
        ASSERT_TRUE(run.exited);
        EXPECT_NE(run.code, 0);
        EXPECT_EQ(run.out, "");
        std::string expected = c.error + dir + "/" + c.file;
        if (std::string(c.file) == "gehiegi.tif")
            expected += " (" + std::to_string(ocroscript::kMaxDocumentPages + 1) +
                        " orrialde; gehienez " + std::to_string(ocroscript::kMaxDocumentPages) +
                        ")";
        EXPECT_EQ(run.err, expected + "\n");
    }
    Outcome run;
    ParsedPage parsed;
    Read(dir + "/jabea.pdf", &run, &parsed);
    ASSERT_EQ(parsed.page_titles.size(), 2u);
    ExpectReadAsAlone(parsed, 1, 1);
}

// A page past its deadline is stopped by Tesseract's monitor: a note for a page of a document,
// the run's failure for a single image.
TEST_F(DocumentTest, PagePastTheDeadlineIsStopped) {
    const std::string tiff = *dir_ + "/epea.tif";
    ASSERT_TRUE(zaldorin_test::Convert({Image(0), Image(2), tiff}).Succeeded());
    const struct {
        std::string path;
        bool pages;
    } cases[] = {{tiff, true}, {Image(0), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ocroscript::Document document;
        std::string error;
        ASSERT_TRUE(document.Open(c.path, &error)) << error;
        std::vector<ocroscript::Page> pages;
        // A millisecond: Tesseract finds the lines before it looks at the clock.
        const bool read = ocroscript::ReadDocument(
            document, c.path, "eus", ocroscript::DefaultPolicy(), 2, 1, &pages, &error);
        if (!c.pages) {
            EXPECT_FALSE(read);
            EXPECT_EQ(error, "ocroscript: ezin da irudiko testua 1 segundotan ezagutu: " + c.path);
            continue;
        }
        ASSERT_TRUE(read) << error;
        ASSERT_EQ(pages.size(), 2u);
        for (size_t i = 0; i < pages.size(); ++i) {
            EXPECT_EQ(pages[i].note,
                      std::to_string(i + 1) + ". orrialdea ezin izan da 1 segundotan irakurri.");
            EXPECT_TRUE(pages[i].lines.empty());
        }
    }
}

}  // namespace
}  // namespace engine_test
