// Runs the built ocroscript on a page rendered at test time, as the dialog runs it.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <leptonica/allheaders.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <omp.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "hocr_header.h"
#include "hocr_page.h"
#include "geometry.h"
#include "hocr_writer.h"
#include "page.h"
#include "page_image.h"
#include "pix_ptr.h"
#include "preparation.h"
#include "programs.h"
#include "reading.h"
#include "recognition.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using zaldorin_test::EngineLines;
using zaldorin_test::Execute;
using zaldorin_test::ReadFile;
using zaldorin_test::Render;
using zaldorin_test::TextPage;
using zaldorin_test::WriteFile;
using Outcome = zaldorin_test::ProgramOutcome;

constexpr int kWidth = 1600;
constexpr int kHeight = 420;
// Only the last line has descenders: all four are set at one size all the same.
const std::vector<std::string> kLines = {
    "Iruñeko andereñoak liburu berria irakurri du",
    "Güeñesen euria ari du eta haurrak etxean daude",
    "Mendiko bidea luzea da baina oso ederra",
    "Goizean jaiki eta ogia erosi genuen plazan",
};

// TESSDATA_PREFIX left out of the engine's environment, whatever the suite's holds.
const std::vector<zaldorin_test::EnvSetting> kNoPrefix = {{"TESSDATA_PREFIX", nullptr}};

// TESSDATA_PREFIX set to `tessdata_prefix`, or unset when null.
Outcome Recognize(const std::string& image, const char* tessdata_prefix = nullptr) {
    return Execute({OCROSCRIPT_PATH, "recognize", "--tesslanguage=eus", image},
                   {{"TESSDATA_PREFIX", tessdata_prefix}});
}

// A page of kLines in DejaVu Sans at 12 pt: the resolution, then layout and format.
TextPage LinesPage(int density, std::vector<std::string> after) {
    TextPage page;
    page.density = density;
    page.lines = kLines;
    page.after = std::move(after);
    return page;
}

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

struct Span {
    std::string id;
    std::string title;
    std::string text;
    bool has_children = false;
};

struct ParsedPage {
    std::string page_title;
    std::vector<Span> lines;
};

std::string Attribute(xmlNode* node, const char* name) {
    hocr_page::XmlCharPtr value(xmlGetProp(node, reinterpret_cast<const xmlChar*>(name)));
    return value ? reinterpret_cast<const char*>(value.get()) : "";
}

void CollectSpans(xmlNode* node, ParsedPage* page) {
    for (; node != nullptr; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) continue;
        const std::string name = reinterpret_cast<const char*>(node->name);
        const std::string cls = Attribute(node, "class");
        if (name == "div" && cls == "ocr_page") page->page_title = Attribute(node, "title");
        if (name == "span" && cls == "ocr_line") {
            Span span;
            span.id = Attribute(node, "id");
            span.title = Attribute(node, "title");
            hocr_page::XmlCharPtr text(xmlNodeGetContent(node));
            span.text = reinterpret_cast<const char*>(text.get());
            for (xmlNode* c = node->children; c != nullptr; c = c->next)
                span.has_children |= c->type == XML_ELEMENT_NODE;
            page->lines.push_back(span);
            continue;
        }
        CollectSpans(node->children, page);
    }
}

// Repairs the header as the dialog does, then parses as XML.
bool ParseHocr(const std::string& hocr, ParsedPage* page) {
    std::vector<std::string> lines = EngineLines(hocr);
    if (lines.size() < 4) return false;
    const std::string repaired = hocr_page::RepairHeader(lines);
    hocr_page::XmlDocPtr doc(xmlReadMemory(repaired.data(), static_cast<int>(repaired.size()),
                                           "page.html", "UTF-8", XML_PARSE_NONET));
    if (!doc) return false;
    CollectSpans(xmlDocGetRootElement(doc.get()), page);
    return true;
}

// The "bbox x1 y1 x2 y2" a title starts with, alone or before other properties.
bool ParseBbox(const std::string& title, int box[4]) {
    std::istringstream in(title.substr(0, title.find(';')));
    std::string keyword, rest;
    in >> keyword >> box[0] >> box[1] >> box[2] >> box[3];
    return keyword == "bbox" && !in.fail() && !(in >> rest);
}

// The numbers of a title's property, e.g. "x_size 45.5" or "baseline 0.001 -12".
std::vector<double> Property(const std::string& title, const std::string& name) {
    std::vector<double> numbers;
    const size_t at = title.find("; " + name + " ");
    if (at == std::string::npos) return numbers;
    std::istringstream in(title.substr(at + name.size() + 3));
    for (double number; in >> number;) numbers.push_back(number);
    return numbers;
}

// The font size in the stylesheet's rule for the element with the id, 0 without one.
double RuleFontSize(const std::string& hocr, const std::string& id) {
    const std::string rule = "#" + id + " { font-size: ";
    const size_t at = hocr.find(rule);
    return at == std::string::npos ? 0 : std::atof(hocr.c_str() + at + rule.size());
}

bool Overlap(const int a[4], const int b[4]) {
    return std::min(a[2], b[2]) > std::max(a[0], b[0]) &&
           std::min(a[3], b[3]) > std::max(a[1], b[1]);
}

// How many of the expected words were recognised, each counted once.
size_t MatchingWords(const std::vector<std::string>& expected, std::vector<std::string> got) {
    size_t matches = 0;
    for (const std::string& word : expected) {
        auto it = std::find(got.begin(), got.end(), word);
        if (it == got.end()) continue;
        got.erase(it);
        ++matches;
    }
    return matches;
}

TEST(FormatHocrTest, EscapesMarkupAndDropsControlCharacters) {
    ocroscript::Page page;
    page.width = 100;
    page.height = 50;
    page.lines.push_back({1, 2, 90, 20, {"Ane&Jon", "<b>", "\"kakotxak\"", "'bat'", "ñ\x01ü"}});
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

TEST(FormatHocrTest, BlankPageIsStillAPage) {
    ocroscript::Page page;
    page.width = 10;
    page.height = 20;
    ParsedPage parsed;
    ASSERT_TRUE(ParseHocr(ocroscript::FormatHocr(page), &parsed));
    EXPECT_EQ(parsed.page_title, "bbox 0 0 10 20");
    EXPECT_TRUE(parsed.lines.empty());
}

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

using PixHolder = ocroscript::PixPtr;

// Any depth comes out as 8 bit gray of the scaled size and resolution; a flat image stays flat
// (the weights of every output pixel add up to one), and a dark line stays in its place.
TEST(EnlargeImageTest, GivesGrayOfTheScaledSizeAndKeepsInkInPlace) {
    for (const auto interpolation :
         {ocroscript::Interpolation::kLinear, ocroscript::Interpolation::kLanczos}) {
        for (const int depth : {1, 8, 32}) {
            SCOPED_TRACE(
                std::to_string(depth) + " bit, " +
                (interpolation == ocroscript::Interpolation::kLanczos ? "Lanczos" : "linear"));
            PixHolder pix(pixCreate(40, 30, depth));
            ASSERT_TRUE(pix);
            pixSetResolution(pix.get(), 100, 100);
            if (depth == 1) {
                pixClearAll(pix.get());  // white
            } else {
                pixSetAllArbitrary(pix.get(), depth == 8 ? 200 : 0xc8c8c800);
            }
            // A dark row across the image.
            for (int x = 0; x < 40; ++x) pixSetPixel(pix.get(), x, 10, depth == 1 ? 1 : 0);
            PixHolder large(ocroscript::EnlargeImage(pix.get(), 3, interpolation));
            ASSERT_TRUE(large);
            EXPECT_EQ(pixGetDepth(large.get()), 8);
            EXPECT_EQ(pixGetWidth(large.get()), 120);
            EXPECT_EQ(pixGetHeight(large.get()), 90);
            EXPECT_EQ(pixGetXRes(large.get()), 300);
            const l_uint32 paper = depth == 1 ? 255 : 200;
            l_uint32 value = 0;
            pixGetPixel(large.get(), 60, 70, &value);
            EXPECT_NEAR(value, paper, 1);
            pixGetPixel(large.get(), 60, 31, &value);
            EXPECT_LT(value, paper / 2) << "the line, scaled about its centre";
            pixGetPixel(large.get(), 60, 40, &value);
            EXPECT_NEAR(value, paper, 12);
        }
    }
}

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

extern "C" void GOMP_parallel_sections(void (*)(void*), void*, unsigned, unsigned, unsigned);

// The engine runs Tesseract's OpenMP regions on its own thread: every section and iteration
// once and in order, nested regions too, and the process binds libgomp's names to it.
TEST(SerialOpenMpTest, RunsEveryRegionWholeInOrder) {
    std::vector<int> done;
    done.reserve(16);  // a real team would race here, not reallocate
    std::array<int, 100> hits{};
#pragma omp parallel sections num_threads(4)
    {
#pragma omp section
        {
            done.push_back(1);
#pragma omp parallel sections num_threads(2)
            {
#pragma omp section
                done.push_back(11);
#pragma omp section
                done.push_back(12);
            }
        }
#pragma omp section
        {
            done.push_back(2);
#pragma omp parallel for num_threads(4)
            for (int i = 0; i < 100; ++i) hits[i] += omp_get_num_threads();
        }
#pragma omp section
        done.push_back(3);
    }
    EXPECT_EQ(done, (std::vector<int>{1, 11, 12, 2, 3}));
    EXPECT_TRUE(std::all_of(hits.begin(), hits.end(), [](int hit) { return hit == 1; }));
    EXPECT_EQ(dlsym(RTLD_DEFAULT, "GOMP_parallel_sections"),
              reinterpret_cast<void*>(&GOMP_parallel_sections));
}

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
        hocr_page::SaveToOutputFile(lines, path, [](const std::string& text) { return text; });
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
        EXPECT_EQ(run.out, page_->out);
    }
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

// Ink rows of the image, as bands of consecutive rows that hold a dark pixel, each with the
// leftmost and rightmost dark column: where the scan's lines really are.
struct Band {
    int left = INT_MAX, top = 0, right = -1, bottom = 0;
};

std::vector<Band> InkBands(Pix* image) {
    PixHolder gray(pixConvertTo8(image, 0));
    std::vector<Band> bands;
    bool inside = false;
    const int width = static_cast<int>(pixGetWidth(gray.get()));
    const int height = static_cast<int>(pixGetHeight(gray.get()));
    for (int y = 0; y < height; ++y) {
        int left = -1, right = -1;
        for (int x = 0; x < width; ++x) {
            l_uint32 value = 255;
            pixGetPixel(gray.get(), x, y, &value);
            if (value >= 128) continue;
            if (left < 0) left = x;
            right = x;
        }
        if (left < 0) {
            inside = false;
            continue;
        }
        if (!inside) bands.push_back(Band{left, y, right, y + 1});
        inside = true;
        Band& band = bands.back();
        band.left = std::min(band.left, left);
        band.right = std::max(band.right, right + 1);
        band.bottom = y + 1;
    }
    return bands;
}

// A 75 dpi page read enlarged: every box must come back in the scan's own pixels, on its
// line's ink, and the hOCR the engine prints on its defaults boxes the same ink.
TEST(SmallTextTest, ReadsItEnlargedAndBoxesItInTheScansPixels) {
    const std::string dir = zaldorin_test::MakeTempDir("small");
    ASSERT_FALSE(dir.empty());
    const std::string image = dir + "/txikia.png";
    const Outcome render =
        Render(LinesPage(75, {"-bordercolor", "white", "-border", "40x30", "-alpha", "off",
                              "-colorspace", "Gray", "-depth", "8"}),
               image);
    ASSERT_TRUE(render.Succeeded()) << render.err;
    PixHolder pix(pixRead(image.c_str()));
    ASSERT_TRUE(pix);
    const int width = static_cast<int>(pixGetWidth(pix.get()));
    const int height = static_cast<int>(pixGetHeight(pix.get()));
    const std::vector<Band> bands = InkBands(pix.get());
    ASSERT_EQ(bands.size(), kLines.size());

    // Where a box must lie: on its band's ink, leaving out at most accents above capitals.
    const auto expect_on_ink = [&](const int box[4], size_t i) {
        const Band& band = bands[i];
        const int tall = band.bottom - band.top;
        EXPECT_NEAR(box[0], band.left, 2);
        EXPECT_NEAR(box[2], band.right, 2);
        EXPECT_LE(box[1], band.top + tall / 4);
        EXPECT_GE(box[1], band.top - tall / 2);
        EXPECT_GE(box[3], band.bottom - 1);
        EXPECT_LE(box[3], band.bottom + tall / 2);
    };

    ocroscript::Reading reading = ocroscript::DefaultReading();
    reading.small_x_height = 14;
    reading.target_x_height = 20;
    reading.max_scale = 5;
    ocroscript::Page page;
    std::string error;
    ASSERT_TRUE(ocroscript::RecognizePage(image, "eus", reading, &page, &error)) << error;
    EXPECT_GT(page.scale, 2) << "x-height " << page.x_height;
    EXPECT_EQ(page.width, width);
    EXPECT_EQ(page.height, height);
    ASSERT_EQ(page.lines.size(), kLines.size());
    for (size_t i = 0; i < kLines.size(); ++i) {
        const ocroscript::Line& line = page.lines[i];
        const Band& band = bands[i];
        SCOPED_TRACE(kLines[i]);
        const int box[4] = {line.left, line.top, line.right, line.bottom};
        expect_on_ink(box, i);
        ASSERT_TRUE(line.has_baseline);
        const double baseline =
            line.baseline_left + line.baseline_slope * (band.right - band.left) / 2;
        const int tall = band.bottom - band.top;
        EXPECT_GT(baseline, band.top + tall / 2);
        EXPECT_LE(baseline, band.bottom + 1);
        EXPECT_GT(line.x_size, tall / 2.0);
        EXPECT_LT(line.x_size, tall * 1.5);
        const std::vector<std::string> expected = Words(kLines[i]);
        EXPECT_GE(MatchingWords(expected, line.words) * 5, expected.size() * 4);
    }

    Outcome run = Recognize(image);
    ASSERT_TRUE(run.exited && run.code == 0) << run.err;
    ParsedPage parsed;
    ASSERT_TRUE(ParseHocr(run.out, &parsed));
    EXPECT_EQ(parsed.page_title,
              "bbox 0 0 " + std::to_string(width) + " " + std::to_string(height));
    ASSERT_EQ(parsed.lines.size(), kLines.size());
    for (size_t i = 0; i < parsed.lines.size(); ++i) {
        SCOPED_TRACE(parsed.lines[i].title);
        int box[4];
        ASSERT_TRUE(ParseBbox(parsed.lines[i].title, box));
        expect_on_ink(box, i);
    }
}

// Every EXIF orientation turns the stored pixels back to the page as it was seen.
TEST(PageImageTest, OrientationTurnsThePageUpright) {
    // A 3x2 page with one black pixel at its top left corner as seen, stored turned as each
    // orientation says: (x, y) of that pixel in the stored image, and the stored size.
    struct Stored {
        int orientation, x, y, width, height;
    } cases[] = {{1, 0, 0, 3, 2}, {2, 2, 0, 3, 2}, {3, 2, 1, 3, 2}, {4, 0, 1, 3, 2},
                 {5, 0, 0, 2, 3}, {6, 0, 2, 2, 3}, {7, 1, 2, 2, 3}, {8, 1, 0, 2, 3}};
    for (const Stored& c : cases) {
        SCOPED_TRACE(c.orientation);
        Pix* stored = pixCreate(c.width, c.height, 1);
        pixSetPixel(stored, c.x, c.y, 1);
        const ocroscript::PixPtr upright = ocroscript::Orient(stored, c.orientation);
        Pix* seen = upright ? upright.get() : stored;
        EXPECT_EQ(c.orientation == 1, upright == nullptr);
        EXPECT_EQ(pixGetWidth(seen), 3);
        EXPECT_EQ(pixGetHeight(seen), 2);
        l_uint32 corner = 0;
        l_int32 black = 0;
        pixGetPixel(seen, 0, 0, &corner);
        pixCountPixels(seen, &black, nullptr);
        EXPECT_EQ(corner, 1u);
        EXPECT_EQ(black, 1);
        pixDestroy(&stored);
    }
}

TEST(PageImageTest, OrientationIsReadFromTheExifBlockOnly) {
    auto jpeg = [](const std::string& exif) {
        std::string app1 = "Exif" + std::string(2, '\0') + exif;
        const size_t length = app1.size() + 2;
        return std::string("\xFF\xD8\xFF\xE0\x00\x04JF", 8) + "\xFF\xE1" + char(length >> 8) +
               char(length & 0xFF) + app1 + "\xFF\xDA\x00\x02";
    };
    // Big- and little-endian TIFF with one entry: tag 0x0112, SHORT, count 1, value 6.
    const std::string big("MM\0\x2A\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\x06\0\0", 22);
    const std::string little("II\x2A\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0\x06\0\0\0", 22);
    const std::pair<std::string, int> cases[] = {
        {jpeg(big), 6},
        {jpeg(little), 6},
        {jpeg(big.substr(0, 15)), 1},                        // the entry cut short
        {jpeg(std::string(big).replace(19, 1, "\x09")), 1},  // no such orientation
        {jpeg(std::string(big).replace(11, 1, "\x13")), 1},  // another tag
        {"\x89PNG", 1},
        {"", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ocroscript::JpegOrientation(
                      reinterpret_cast<const unsigned char*>(c.first.data()), c.first.size()),
                  c.second)
            << testing::PrintToString(c.first);
    }
}

// The quality is judged from the luminance table as libjpeg scaled it: close enough that a
// bad copy's hard compression (quality 15) is told from a copy's (30), which is sharpened.
TEST(PageImageTest, JpegQualityIsJudgedFromTheLuminanceTable) {
    Pix* page = pixCreate(64, 64, 8);
    pixSetAll(page);
    pixRasterop(page, 8, 8, 20, 40, PIX_CLR, nullptr, 0, 0);
    auto judged = [&](int quality) {
        l_uint8* data = nullptr;
        size_t size = 0;
        EXPECT_EQ(pixWriteMemJpeg(&data, &size, page, quality, 0), 0);
        const int q = ocroscript::JpegQuality(data, size);
        lept_free(data);
        return q;
    };
    for (int quality : {95, 75, 60, 30, 25}) EXPECT_NEAR(judged(quality), quality, 1);
    const ocroscript::Reading reading = ocroscript::DefaultReading();
    EXPECT_TRUE(ocroscript::Sharpens(reading, judged(30)));
    for (int quality : {20, 15, 5}) {
        SCOPED_TRACE(quality);
        EXPECT_LT(judged(quality), 25);
        EXPECT_FALSE(ocroscript::Sharpens(reading, judged(quality)));
    }
    EXPECT_TRUE(ocroscript::Sharpens(reading, 0));
    pixDestroy(&page);

    // A DQT segment with the given tables (precision and id byte, then the values).
    auto jpeg = [](const std::string& tables) {
        const size_t length = tables.size() + 2;
        return std::string("\xFF\xD8\xFF\xDB", 4) + char(length >> 8) + char(length & 0xFF) +
               tables + "\xFF\xDA\x00\x02";
    };
    // Quality 100 makes every value 1; judged from the sum, that is 99.
    const std::string ones(64, '\x01');
    std::string wide_ones;
    for (int i = 0; i < 64; ++i) wide_ones += std::string("\x00\x01", 2);
    const std::pair<std::string, int> cases[] = {
        {jpeg('\0' + ones), 99},
        {jpeg('\x10' + wide_ones), 99},                              // 16 bit values
        {jpeg('\x01' + std::string(64, '\x20') + '\0' + ones), 99},  // chroma first
        {jpeg('\x01' + ones), 0},                                    // chroma only
        {jpeg('\0' + ones.substr(0, 40)), 0},                        // cut short
        {"\x89PNG", 0},
        {"", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ocroscript::JpegQuality(reinterpret_cast<const unsigned char*>(c.first.data()),
                                          c.first.size()),
                  c.second)
            << testing::PrintToString(c.first);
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
