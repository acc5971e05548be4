// Runs the built ocroscript on a page rendered at test time, as the dialog runs it.
#include <gtest/gtest.h>
#include <leptonica/allheaders.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine_pages.h"
#include "hocr_header.h"
#include "hocr_page.h"
#include "programs.h"
#include "test_files.h"

namespace engine_test {
namespace {

namespace fs = std::filesystem;
using zaldorin_test::ReadFile;
using zaldorin_test::Render;
using zaldorin_test::WriteFile;

constexpr int kWidth = 1600;
constexpr int kHeight = 420;

class EngineTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        const std::string dir = zaldorin_test::MakeTempDir("engine");
        ASSERT_FALSE(dir.empty());
        dir_ = new std::string(dir);
        image_ = new std::string(dir + "/orria.png");
        // 12 pt at 300 dpi, centred on a page of fixed size.
        const Outcome render =
            Render(LinesPage(300, {"-gravity", "center", "-extent",
                                   std::to_string(kWidth) + "x" + std::to_string(kHeight), "-alpha",
                                   "off", "-colorspace", "Gray", "-depth", "8"}),
                   *image_);
        ASSERT_TRUE(render.Succeeded()) << ZALDORIN_CONVERT << ": " << render.err;
        page_ = new Outcome(Recognize(*image_));
    }

    static void TearDownTestSuite() {
        delete dir_;
        delete image_;
        delete page_;
        dir_ = image_ = nullptr;
        page_ = nullptr;
    }

    void SetUp() override { ASSERT_NE(page_, nullptr) << "the test page could not be rendered"; }

    static std::string* dir_;
    static std::string* image_;
    static Outcome* page_;  // the engine's run on image_, shared: each run costs seconds
};

std::string* EngineTest::dir_ = nullptr;
std::string* EngineTest::image_ = nullptr;
Outcome* EngineTest::page_ = nullptr;

TEST_F(EngineTest, RecognisesEachTextLineAsOneSpan) {
    ASSERT_TRUE(page_->exited);
    ASSERT_EQ(page_->code, 0) << page_->err;
    EXPECT_EQ(page_->err, "");

    const std::vector<std::string> lines = zaldorin_test::SplitLines(page_->out);
    ASSERT_GE(lines.size(), 4u);
    // The header the dialog's repair expects, line for line.
    EXPECT_EQ(page_->out.compare(0, strlen(ocroscript::kHocrHeader), ocroscript::kHocrHeader), 0)
        << page_->out;
    EXPECT_EQ(page_->out.back(), '\n');
    EXPECT_NE(page_->out.find("ñ"), std::string::npos);
    EXPECT_NE(page_->out.find("ü"), std::string::npos);
    // One span per output line, so the dialog can take the page apart line by line.
    for (const std::string& line : lines) {
        size_t spans = 0;
        for (size_t at = line.find("ocr_line"); at != std::string::npos;
             at = line.find("ocr_line", at + 1))
            ++spans;
        EXPECT_LE(spans, 1u) << line;
    }

    ParsedPage parsed;
    ASSERT_TRUE(ParseHocr(page_->out, &parsed)) << page_->out;
    EXPECT_EQ(parsed.page_title,
              "bbox 0 0 " + std::to_string(kWidth) + " " + std::to_string(kHeight));
    ASSERT_EQ(parsed.lines.size(), kLines.size()) << page_->out;
    int previous_bottom = 0;
    for (size_t i = 0; i < kLines.size(); ++i) {
        const Span& span = parsed.lines[i];
        SCOPED_TRACE(span.title + ": " + span.text);
        EXPECT_FALSE(span.has_children);
        int box[4];
        ASSERT_TRUE(ParseBbox(span.title, box));
        EXPECT_LE(0, box[0]);
        EXPECT_LT(box[0], box[2]);
        EXPECT_LE(box[2], kWidth);
        EXPECT_LE(0, box[1]);
        EXPECT_LT(box[1], box[3]);
        EXPECT_LE(box[3], kHeight);
        EXPECT_LE(previous_bottom, box[1]) << "lines out of reading order";
        previous_bottom = box[3];

        const std::vector<std::string> words = Words(span.text);
        std::string single_spaced;
        for (const std::string& word : words)
            single_spaced += (single_spaced.empty() ? "" : " ") + word;
        EXPECT_EQ(span.text, single_spaced);
        const std::vector<std::string> expected = Words(kLines[i]);
        EXPECT_GE(MatchingWords(expected, words) * 5, expected.size() * 4) << kLines[i];
    }
}

// The stylesheet sets every line, by its id, at the size of its text whether it has descenders
// or not, and the dialog's save leaves the head as the engine wrote it: the browser reads the
// saved file as HTML, where an escaped script or a self-closed element breaks the page.
TEST_F(EngineTest, SetsLinesAtTheirSizeAndTheSaveKeepsTheHead) {
    ASSERT_EQ(page_->code, 0) << page_->err;
    const std::string& out = page_->out;
    ParsedPage parsed;
    ASSERT_TRUE(ParseHocr(out, &parsed));
    ASSERT_EQ(parsed.lines.size(), kLines.size()) << out;
    std::vector<double> sizes;
    std::vector<std::array<int, 4>> boxes;
    for (size_t i = 0; i < parsed.lines.size(); ++i) {
        const Span& span = parsed.lines[i];
        SCOPED_TRACE(span.title);
        EXPECT_EQ(span.id, "line_" + std::to_string(i + 1));
        EXPECT_EQ(Property(span.title, "baseline").size(), 2u);
        const std::vector<double> x_size = Property(span.title, "x_size");
        ASSERT_EQ(x_size.size(), 1u);
        EXPECT_GT(x_size[0], 0);
        EXPECT_EQ(Property(span.title, "x_descenders").size(), 1u);
        EXPECT_EQ(Property(span.title, "x_ascenders").size(), 1u);
        sizes.push_back(RuleFontSize(out, span.id));
        std::array<int, 4> box;
        ASSERT_TRUE(ParseBbox(span.title, box.data()));
        for (const std::array<int, 4>& other : boxes)
            EXPECT_FALSE(Overlap(box.data(), other.data()));
        boxes.push_back(box);
    }
    // 12 pt at 300 dpi is 50 px, and the page's fonts have shorter ascenders than DejaVu Sans.
    for (double size : sizes) {
        EXPECT_GT(size, 45);
        EXPECT_LT(size, 65);
    }
    const auto [smallest, largest] = std::minmax_element(sizes.begin(), sizes.end());
    EXPECT_LE(*largest, *smallest * 1.05) << "lines without descenders come out smaller";

    std::vector<std::string> lines = EngineLines(out);
    const std::string path = *dir_ + "/orria.html";
    const hocr_page::SaveResult result =
        hocr_page::WritePage(lines, path, [](const std::string& text) { return text; });
    ASSERT_EQ(result.parse, hocr_page::Parse::kPlaced);
    ASSERT_EQ(result.write, hocr_page::Write::kWritten);
    const std::string saved = ReadFile(path);
    const auto head = [](const std::string& page) {
        const size_t start = page.find("<style");
        const size_t end = page.find("</script>");
        return start == std::string::npos || end == std::string::npos
                   ? std::string()
                   : page.substr(start, end - start);
    };
    EXPECT_NE(head(out), "");
    EXPECT_EQ(head(saved), head(out));
    for (const char* broken : {"<script/", "<div/", "<span/", "CDATA"})
        EXPECT_EQ(saved.find(broken), std::string::npos) << broken;
    // What tools read the saved lines by: the class first, only text inside.
    hocr_page::XmlDocPtr doc(xmlReadMemory(saved.data(), static_cast<int>(saved.size()),
                                           "orria.html", "UTF-8", XML_PARSE_NONET));
    ASSERT_TRUE(doc) << saved;
    ParsedPage reread;
    CollectSpans(xmlDocGetRootElement(doc.get()), &reread);
    ASSERT_EQ(reread.lines.size(), parsed.lines.size());
    for (size_t i = 0; i < reread.lines.size(); ++i) {
        const Span& span = reread.lines[i];
        EXPECT_NE(saved.find("<span class=\"ocr_line\" id=\"" + span.id + "\""), std::string::npos);
        EXPECT_EQ(span.text, parsed.lines[i].text);
        EXPECT_FALSE(span.has_children);
    }
}

// The document without the lines that name its file: its title and its scan's address.
std::string WithoutName(const std::string& hocr) {
    std::string out;
    size_t at = 0;
    while (at < hocr.size()) {
        size_t end = hocr.find('\n', at);
        end = end == std::string::npos ? hocr.size() : end + 1;
        const std::string line = hocr.substr(at, end - at);
        if (line.rfind("<title>", 0) != 0 && line.rfind("<img class=\"ocr_scan\"", 0) != 0)
            out += line;
        at = end;
    }
    return out;
}

// TESSDATA_PREFIX belongs to the dialog's spelling data: the engine must not look there for
// models. Odd file names reach it as one argument.
TEST_F(EngineTest, IgnoresTessdataPrefixAndTakesAnyPath) {
    const std::string empty = *dir_ + "/tessdata-prefix";
    const std::string odd_folder = *dir_ + "/bi hitz";
    ASSERT_TRUE(fs::create_directory(empty));
    ASSERT_TRUE(fs::create_directory(odd_folder));
    const std::string odd = odd_folder + "/orri \"bitxia\" ñ.png";
    fs::copy_file(*image_, odd);
    struct Case {
        std::string image;
        std::string prefix;
    };
    const Case cases[] = {{odd, empty}, {*image_, "/ez/dago:zentzugabea"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image + " with TESSDATA_PREFIX=" + c.prefix);
        Outcome run = Recognize(c.image, c.prefix.c_str());
        EXPECT_TRUE(run.exited && run.code == 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(WithoutName(run.out), WithoutName(page_->out));
    }
    const Outcome run = Recognize(odd, empty.c_str());
    EXPECT_NE(run.out.find("<title>orri &quot;bitxia&quot; ñ.png</title>"), std::string::npos);
    EXPECT_NE(run.out.find("src=\"file://" + odd_folder.substr(0, odd_folder.size() - 7) +
                           "bi%20hitz/orri%20%22bitxia%22%20%C3%B1.png\""),
              std::string::npos);
}

// Models may ship in a tessdata folder next to the program. The small English model, under a
// name the system folder lacks, keeps the run short.
TEST_F(EngineTest, FindsModelsNextToTheProgram) {
    const std::string bin = *dir_ + "/bin";
    ASSERT_TRUE(fs::create_directories(bin + "/tessdata"));
    fs::copy_file(OCROSCRIPT_PATH, bin + "/ocroscript");
    fs::permissions(bin + "/ocroscript", fs::perms::owner_all);
    fs::create_symlink(OCROSCRIPT_SYSTEM_TESSDATA "/eng.traineddata",
                       bin + "/tessdata/bertakoa.traineddata");
    Outcome run =
        Execute({bin + "/ocroscript", "recognize", "--tesslanguage=bertakoa", *image_}, kNoPrefix);
    ASSERT_TRUE(run.exited && run.code == 0) << run.err;
    ParsedPage parsed;
    ASSERT_TRUE(ParseHocr(run.out, &parsed));
    EXPECT_EQ(parsed.lines.size(), kLines.size());

    // Without the Basque model beside it, eus is read with the system's Latin model.
    run = Execute({bin + "/ocroscript", "recognize", "--tesslanguage=eus", *image_}, kNoPrefix);
    ASSERT_TRUE(run.exited && run.code == 0) << run.err;
    ParsedPage fallback;
    ASSERT_TRUE(ParseHocr(run.out, &fallback));
    EXPECT_EQ(fallback.lines.size(), kLines.size());
}

// A model file that is there but does not load is what the user hears, whether the page reads
// or not: the model loads while the page is decoded, and its failure comes first.
TEST_F(EngineTest, SaysSoWhenTheModelDoesNotLoad) {
    const std::string bin = *dir_ + "/hautsita";
    ASSERT_TRUE(fs::create_directories(bin + "/tessdata"));
    fs::copy_file(OCROSCRIPT_PATH, bin + "/ocroscript");
    fs::permissions(bin + "/ocroscript", fs::perms::owner_all);
    ASSERT_TRUE(WriteFile(bin + "/tessdata/hautsia.traineddata", std::string(4096, 'x')));
    const std::string not_image = bin + "/ez-irudia.png";
    ASSERT_TRUE(WriteFile(not_image, "ez naiz irudia\n"));
    for (const std::string& image : {*image_, not_image}) {
        SCOPED_TRACE(image);
        const Outcome run =
            Execute({bin + "/ocroscript", "recognize", "--tesslanguage=hautsia", image}, kNoPrefix);
        EXPECT_TRUE(run.exited && run.code == 1) << run.err;
        EXPECT_EQ(run.err, "ocroscript: ezin da 'hautsia' hizkuntzaren eredua kargatu\n");
        EXPECT_EQ(run.out, "");
    }
}

// Pages as scanners, phones and other programs write them: each reads, or fails with the
// engine's one line, and none takes the machine down.
TEST_F(EngineTest, ReadsOddAndBigPagesOrSaysWhy) {
    const std::string dir = *dir_;
    auto convert = [](const std::vector<std::string>& args) {
        return zaldorin_test::Convert(args).Succeeded();
    };
    ASSERT_TRUE(Render(LinesPage(600, {"-gravity", "center", "-extent", "4960x7016", "-alpha",
                                       "off", "-colorspace", "Gray"}),
                       dir + "/a4-600dpi.png")
                    .Succeeded());
    ASSERT_TRUE(
        convert({*image_, "-depth", "16", "-type", "TrueColor", "png48:" + dir + "/16bit.png"}));
    ASSERT_TRUE(convert({*image_, "-colors", "16", dir + "/paletted.gif"}));
    // The text on the first page; the second is blank.
    ASSERT_TRUE(convert({*image_, "-size", "800x600", "xc:white", dir + "/two-pages.tif"}));
    ASSERT_TRUE(convert({*image_, "-colorspace", "CMYK", "-quality", "95", dir + "/cmyk.jpg"}));
    // Stored a quarter turn anticlockwise, with the EXIF tag that says to turn it back.
    ASSERT_TRUE(convert({*image_, "-rotate", "-90", "-quality", "95", dir + "/turned.jpg"}));
    const std::string turned = ReadFile(dir + "/turned.jpg");
    const std::string exif("Exif\0\0MM\0\x2A\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\x06\0\0",
                           28);
    ASSERT_TRUE(WriteFile(dir + "/exif.jpg", turned.substr(0, 2) + "\xFF\xE1" + char(0) +
                                                 char(exif.size() + 2) + exif + turned.substr(2)));
    Pix* one = pixCreate(1, 1, 8);
    Pix* huge = pixCreate(20000, 20000, 1);
    ASSERT_TRUE(one != nullptr && huge != nullptr);
    pixSetAll(one);
    ASSERT_EQ(pixWrite((dir + "/1x1.png").c_str(), one, IFF_PNG), 0);
    ASSERT_EQ(pixWrite((dir + "/20000x20000.png").c_str(), huge, IFF_PNG), 0);
    pixDestroy(&one);
    pixDestroy(&huge);

    struct Page {
        const char* file;
        bool reads;
        int width, height;  // of the page as seen
    } pages[] = {
        {"a4-600dpi.png", true, 4960, 7016},
        {"16bit.png", true, kWidth, kHeight},
        {"paletted.gif", true, kWidth, kHeight},
        {"two-pages.tif", true, kWidth, kHeight},
        {"cmyk.jpg", true, kWidth, kHeight},
        {"exif.jpg", true, kWidth, kHeight},
        {"1x1.png", true, 1, 1},
        {"20000x20000.png", false, 0, 0},
    };
    for (const Page& page : pages) {
        SCOPED_TRACE(page.file);
        const Outcome run = Recognize(dir + "/" + page.file);
        ASSERT_TRUE(run.exited);
        if (!page.reads) {
            EXPECT_NE(run.code, 0);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err, "ocroscript: irudia handiegia da: " + dir + "/" + page.file +
                                   " (20000x20000 pixel; gehienez 100 milioi pixel)\n");
            continue;
        }
        ASSERT_EQ(run.code, 0) << run.err;
        ParsedPage parsed;
        ASSERT_TRUE(ParseHocr(run.out, &parsed));
        EXPECT_EQ(parsed.page_title,
                  "bbox 0 0 " + std::to_string(page.width) + " " + std::to_string(page.height));
        if (page.width == 1) {
            EXPECT_TRUE(parsed.lines.empty());
            continue;
        }
        std::vector<std::string> expected, read;
        for (const std::string& line : kLines) {
            for (const std::string& word : Words(line)) expected.push_back(word);
        }
        for (const Span& span : parsed.lines) {
            for (const std::string& word : Words(span.text)) read.push_back(word);
        }
        EXPECT_GE(MatchingWords(expected, read) * 10, expected.size() * 9) << run.out;
    }
}

TEST_F(EngineTest, FailsWithOneLineOnStderr) {
    const std::string missing = *dir_ + "/ez dago.png";
    const std::string not_image = *dir_ + "/testua.png";
    ASSERT_TRUE(WriteFile(not_image, "Hau ez da irudi bat.\n"));
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string in_message;
    };
    const Case cases[] = {
        {"missing image", {"recognize", "--tesslanguage=eus", missing}, missing},
        {"not an image", {"recognize", "--tesslanguage=eus", not_image}, not_image},
        {"unknown language", {"recognize", "--tesslanguage=klingon", *image_}, "'klingon'"},
        {"no arguments", {}, "Erabilera"},
        {"no language", {"recognize", *image_}, "Erabilera"},
        {"wrong subcommand", {"ezagutu", "--tesslanguage=eus", *image_}, "ezagutu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {OCROSCRIPT_PATH};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Outcome run = Execute(args, kNoPrefix);
        EXPECT_TRUE(run.exited);
        EXPECT_NE(run.code, 0);
        EXPECT_EQ(run.out, "");
        ASSERT_GE(run.err.size(), 2u);
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
        EXPECT_NE(run.err.find(c.in_message), std::string::npos) << run.err;
    }
}

}  // namespace
}  // namespace engine_test
