// The engine's page from its lines to the written file: header repair, positions, correction
// of the spans' text, and what is written when the page does not parse or cannot be written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <hunspell.hxx>

#include "hocr_header.h"
#include "hocr_page.h"
#include "spelling.h"
#include "test_files.h"

using namespace zaldorin_test;

namespace {

// Held as a std::string so the tests can cut and measure it. They rely on its last "<html" being
// the root tag and on one byte, the line's end, following that tag.
const std::string kHeader = ocroscript::kHocrHeader;

class PageTest : public testing::Test {
  protected:
    void SetUp() override {
        // A fresh folder for each test lets the directory listings below be compared exactly. A
        // fatal failure here keeps the test body from running.
        dir = MakeTempDir("page");
        ASSERT_FALSE(dir.empty());
        // This is just a path: no file exists there until a test writes one.
        output = dir + "/orria.html";
    }

    // Writes the page and returns the file's bytes.
    std::string Save(const std::string& text, hocr_page::SaveResult* result = nullptr,
                     const hocr_page::SpanCorrector& correct = nullptr) {
        std::vector<std::string> lines = EngineLines(text);
        const hocr_page::SaveResult saved = hocr_page::WritePage(lines, output, correct);
        if (result != nullptr) *result = saved;
        return ReadFile(output);
    }

    std::string dir, output;
};

TEST_F(PageTest, HeaderIsRepairedSoTheSpansArePlaced) {
    hocr_page::SaveResult result;
    const std::string written = Save(HocrPage(HocrLine("bbox 1 2 3 4", "hitza")), &result);
    EXPECT_EQ(result.parse, hocr_page::Parse::kPlaced);
    EXPECT_EQ(result.write, hocr_page::Write::kWritten);
    // Compares everything before the head, so a stray or missing quote in the DOCTYPE shows up.
    // The two identifiers come out on one line, each in its own pair of quotes.
    EXPECT_EQ(written.substr(0, written.find("<head>")),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
              "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n"
              // The XHTML serialiser gives the root its namespace back.
              "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n");
    EXPECT_EQ(Count(written, "style=\"position:absolute; left:1px; top:2px;\""), 1u);
}

TEST_F(PageTest, HeaderRepairsApplyByPositionOnly) {
    struct Case {
        const char* name;
        std::string text;
        std::string expectedWritten;  // part of the written file
        // The number of spans expected to get a position. Zero stands for a page that is written
        // although none of its spans was found.
        size_t styles;
    };
    const std::string span = HocrLine("bbox 5 6 7 8", "a");
    const Case cases[] = {
        // Anything after the namespace keeps it, so "//span" finds nothing.
        {"ExtraAttribute",
         kHeader.substr(0, kHeader.rfind("<html")) +
             "<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"eu\">\n<body>" + span +
             "</body></html>\n",
         "lang=\"eu\"", 0},
        {"SpaceBeforeBracket",
         kHeader.substr(0, kHeader.rfind("<html")) +
             "<html xmlns=\"http://www.w3.org/1999/xhtml\" >\n<body>" + span + "</body></html>\n",
         "xmlns=", 0},
        // Line 1 already closed: no second quote.
        {"ClosedIdentifier",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\"  \n"
         "  http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n"
         "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n<body>" +
             span + "</body></html>\n",
         "Strict//EN\" \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\"", 1},
        // An empty line 1 is left alone.
        {"EmptyLine1", "<?xml version=\"1.0\"?>\n\n<html>\n<body>" + span + "</body></html>\n",
         "<html>", 1},
        {"TwoLines", "<html><body>\n" + span + "</body></html>\n", "left:5px", 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const std::string written = Save(test.text);
        // The text check goes with the count below: where no style is expected, an empty file
        // would pass the count alone.
        EXPECT_NE(written.find(test.expectedWritten), std::string::npos) << written;
        EXPECT_EQ(Count(written, "style="), test.styles) << written;
    }
}

TEST_F(PageTest, BoundingBoxesGiveAPositionOnlyWhenReadable) {
    // The second member is the position expected in the style, or null when the span must stay
    // without one. All four numbers have to be readable and in range, though just the first two
    // are written: "1 2 3" fails for want of a fourth, and the case with -99999999999 fails on its
    // last. In "bbox12 34 56 78" the 1 is the skipped byte, so reading starts at 2 and gives left
    // 2, top 34.
    const std::pair<const char*, const char*> cases[] = {
        {"bbox 10 20 30 40; x_wconf 95", "left:10px; top:20px;"},
        {"x_bbox 7 8 9 10", "left:7px; top:8px;"},   // inside a longer word
        {"bbox12 34 56 78", "left:2px; top:34px;"},  // the byte after "bbox" is skipped
        {"bbox -5 -6 1 1", "left:-5px; top:-6px;"},
        {"bbox 1 2 3", nullptr},
        {"bbox 99999999999 2 3 4", nullptr},  // too big for any position
        {"bbox 1 2 3 -99999999999", nullptr},
        {"bbox 2147483647 -2147483648 0 0", "left:2147483647px; top:-2147483648px;"},
        {"baseline 0 0", nullptr},
        {"bbox", nullptr},  // nothing after it to read
        {"bbox ", nullptr},
    };
    std::string body;
    // All the cases share one page, so this also shows that an unreadable box does not stop the
    // spans after it from being placed.
    for (const auto& test : cases) body += HocrLine(test.first, "x");
    // A span with no title attribute at all must be passed over as well.
    body += "<span>izenbururik gabe</span>\n";
    const std::string written = Save(HocrPage(body));
    size_t expected = 0;
    for (const auto& test : cases) {
        if (test.second == nullptr) continue;
        ++expected;
        EXPECT_EQ(Count(written, std::string("position:absolute; ") + test.second), 1u)
            << test.first;
    }
    // The loop finds the five readable boxes; this total then proves that no other span was given
    // a style.
    EXPECT_EQ(Count(written, "style="), expected) << written;
}

TEST_F(PageTest, EarlierStyleIsReplacedAndNestedSpansArePlacedToo) {
    const std::string written =
        Save(HocrPage("<span title=\"bbox 1 1 9 9\" style=\"color:red\">a <span title=\"bbox 3 4 5 "
                      "6\">b</span></span>\n"));
    // The new style takes the place of the whole attribute, so nothing of the old value is merged
    // into it.
    EXPECT_EQ(Count(written, "color:red"), 0u);
    EXPECT_EQ(Count(written, "left:1px; top:1px;"), 1u);
    EXPECT_EQ(Count(written, "left:3px; top:4px;"), 1u);
}

TEST_F(PageTest, UnparsableOutputIsWrittenAsRepaired) {
    // The bare ampersand and the span that is never closed both keep this from being well-formed
    // XML.
    const std::string broken = kHeader + "<body><span title=\"bbox 1 2 3 4\">a & b</body>\n";
    std::string repaired = broken;
    // Builds the expected bytes by hand: a quote at the end of the DOCTYPE line, one before the
    // DTD's address, and a bare root tag. The search for "/TR" cannot hit the namespace, whose
    // address goes on with "/1999".
    repaired.insert(repaired.find("\n", repaired.find("DOCTYPE")), "\"");
    repaired.insert(repaired.find("http://www.w3.org/TR"), "\"");
    // The length is measured in kHeader, where the tag is unchanged, and not in the text already
    // shifted by two quotes. The final - 1 leaves the line break after the tag in place.
    repaired.replace(repaired.find("<html xmlns"), kHeader.size() - kHeader.find("<html xmlns") - 1,
                     "<html>");
    hocr_page::SaveResult result;
    // An exact comparison: on this path the repaired lines reach the file without passing through
    // the serialiser.
    EXPECT_EQ(Save(broken, &result), repaired);
    EXPECT_EQ(result.parse, hocr_page::Parse::kNotParsed);
    EXPECT_EQ(result.write, hocr_page::Write::kWritten);
    // No output at all: an empty file.
    EXPECT_EQ(Save("", &result), "");
    EXPECT_EQ(result.parse, hocr_page::Parse::kNotParsed);
}

TEST_F(PageTest, DocumentIsParsedWithoutLoadingOrExpandingAnything) {
    const std::string page =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\n"
        "  http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\" "
        "[<!ENTITY sekretua SYSTEM \"file://" +
        dir +
        "/sekretua\"> <!ENTITY barne \"barnekoa\">]>\n"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n<body>\n" +
        HocrLine("bbox 1 2 3 4", "&sekretua; &barne; &amp;") + "</body></html>\n";
    // The entity points at a file that really exists, so the missing text below means it was not
    // loaded, and not that there was nothing to load.
    ASSERT_TRUE(WriteFile(dir + "/sekretua", "ISILPEKOA"));
    const std::string written = Save(page);
    EXPECT_EQ(written.find("ISILPEKOA"), std::string::npos);
    EXPECT_NE(written.find("&sekretua; &barne; &amp;"), std::string::npos) << written;
    // A page that failed to parse would also keep its references as typed. The position proves
    // that this one was parsed and written from the document.
    EXPECT_EQ(Count(written, "left:1px"), 1u);
}

TEST_F(PageTest, FailedWritesAreReportedOnBothPaths) {
    // A missing folder fails at opening, a full device at writing.
    const std::pair<std::string, hocr_page::Write> targets[] = {
        {dir + "/ez-dago/orria.html", hocr_page::Write::kCannotCreate},
        {"/dev/full", hocr_page::Write::kIncomplete}};
    for (const auto& target : targets) {
        for (const std::string& page :
             {HocrPage(HocrLine("bbox 1 2 3 4", "a")), std::string("ez da XML\n")}) {
            SCOPED_TRACE(target.first + " " + page);
            std::vector<std::string> lines = EngineLines(page);
            const hocr_page::SaveResult result = hocr_page::WritePage(lines, target.first, nullptr);
            EXPECT_EQ(result.write, target.second);
            EXPECT_NE(result.error, 0);
        }
    }
}

TEST_F(PageTest, WriteReplacesTheFileWholeAndKeepsItsModeAndLinks) {
    const std::string page = HocrPage(HocrLine("bbox 1 2 3 4", "berria"));
    // Mode 0640 differs from the 0644 that a new file gets under the common mask 022, so a file
    // recreated with default rights would be noticed.
    ASSERT_TRUE(WriteFile(output, "lehengoa", 0640));
    EXPECT_NE(Save(page).find("berria"), std::string::npos);
    struct stat written;
    ASSERT_EQ(stat(output.c_str(), &written), 0);
    // The mask 07777 drops the file type bits and keeps the permissions with the set-id and sticky
    // bits.
    EXPECT_EQ(written.st_mode & 07777, 0640u);
    // The page must be the sole entry: no helper file may stay behind after a successful save.
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"orria.html"});

    // A link stays a link; the file it names gets the page.
    const std::string real = dir + "/benetakoa.html";
    ASSERT_TRUE(WriteFile(real, "lehengoa"));
    // The name has to be free first, since symlink fails on an existing path.
    ASSERT_EQ(unlink(output.c_str()), 0);
    // The target is relative, so it is resolved from the folder that holds the link.
    ASSERT_EQ(symlink("benetakoa.html", output.c_str()), 0);
    Save(page);
    struct stat link;
    // lstat looks at the link itself; stat would follow it and report the regular file.
    ASSERT_EQ(lstat(output.c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    EXPECT_NE(ReadFile(real).find("berria"), std::string::npos);
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"benetakoa.html", "orria.html"}));

    // A new file gets the mode the file-creation mask leaves.
    const mode_t mask = umask(022);
    // This removes the link and not the file it names, so the next save has to create a new
    // regular file.
    ASSERT_EQ(unlink(output.c_str()), 0);
    Save(page);
    umask(mask);
    ASSERT_EQ(stat(output.c_str(), &written), 0);
    EXPECT_EQ(written.st_mode & 07777, 0644u);
}

// One way for a save to fail and the result it must report. The name becomes the end of the test's
// name, so it must be unique and made of letters, digits or underscores.
struct FailedWrite {
    const char* name;
    Failure failure;
    hocr_page::Write write;
};

// Taking PageTest as a base gives each failure its own fresh folder through SetUp.
class FailedWriteTest : public PageTest, public testing::WithParamInterface<FailedWrite> {};

// On every failure the old page is as it was and nothing is left beside it.
TEST_P(FailedWriteTest, KeepsTheOldFileByteForByte) {
    FailingTarget target;
    if (!PrepareFailure(GetParam().failure, dir, &target))
        GTEST_SKIP() << "this machine cannot set the failure up";
    const std::vector<std::string> before = Entries(target.folder);
    for (const std::string& page :
         {HocrPage(HocrLine("bbox 1 2 3 4", "berria")), std::string("ez da XML\n")}) {
        SCOPED_TRACE(page);
        std::vector<std::string> lines = EngineLines(page);
        const hocr_page::SaveResult result = hocr_page::WritePage(lines, target.path, nullptr);
        EXPECT_EQ(result.write, GetParam().write);
        EXPECT_NE(result.error, 0);
        if (!target.old.empty()) {
            EXPECT_EQ(ReadFile(target.path), target.old);
        }
        EXPECT_EQ(Entries(target.folder), before);
    }
}

// A full disk is noticed while writing and gives kIncomplete; the other three stop the save before
// it has a file to write to and give kCannotCreate.
INSTANTIATE_TEST_SUITE_P(
    Failures, FailedWriteTest,
    testing::Values(
        FailedWrite{"FullDisk", Failure::kFullDisk, hocr_page::Write::kIncomplete},
        FailedWrite{"ReadOnlyFolder", Failure::kReadOnlyFolder, hocr_page::Write::kCannotCreate},
        FailedWrite{"PathIsAFolder", Failure::kPathIsFolder, hocr_page::Write::kCannotCreate},
        FailedWrite{"MissingFolder", Failure::kMissingFolder, hocr_page::Write::kCannotCreate}),
    [](const testing::TestParamInfo<FailedWrite>& info) { return std::string(info.param.name); });

// Corrected pages, through the whole save path, with the corrector the dialog builds.
class CorrectedPageTest : public PageTest {
  protected:
    // The text of every span in the written file, in document order.
    std::vector<std::string> Spans(const std::string& body, const SpellingFiles& files) {
        // The spelling data gets a folder of its own, apart from the one that receives the page.
        const std::string base = MakeTempDir("data");
        // EXPECT is used because ASSERT returns without a value and does not compile in a function
        // that returns one.
        EXPECT_TRUE(MakeSpellingData(base, files));
        const std::string data = base + "/tessdata/";
        std::unique_ptr<Hunspell> lexicon = spelling::LoadLexicon(
            data + spelling::kAffixFile, data + spelling::kDictionaryFile, {});
        spelling::Table reps;
        spelling::LoadMutationFile(data + spelling::kTableFile, reps);
        // The lambdas hold references to the lexicon and the table. That is sound because the
        // correction runs inside Save, while both are still alive.
        const spelling::Lexicon accepts = [&](const std::string& w) { return lexicon->spell(w); };
        hocr_page::SaveResult result;
        written = Save(HocrPage(body), &result, [&](const std::string& text) {
            return spelling::CorrectText(text, reps, accepts);
        });
        EXPECT_EQ(result.write, hocr_page::Write::kWritten);
        return SpanTexts(written);
    }

    // Kept after Spans returns so the tests can check the raw markup, which the extracted texts no
    // longer show.
    std::string written;
};

TEST_F(CorrectedPageTest, RejectedWordsAreCorrectedAndTheRestKept) {
    SpellingFiles files;
    files.words = "eta\nbeste\netxea\n";
    // In a row the right form comes first and the misread one second: "cta" becomes "eta" by the
    // first row, and "ctxea" becomes the accepted "etxea" by turning c into e.
    files.table = "eta\tcta\ne\tc\n";
    const std::pair<std::string, std::string> cases[] = {
        {"cta beste", "eta beste"},
        {"AT&amp;T cta beste", "AT&T eta beste"},  // literal text: no entity read into it
        {"&amp;amp; &lt;cta&gt;", "&amp; <eta>"},
        {" ,.;- \t ", " ,.;- \t "},
        {"cta-cta'cta(ctxea)", "eta-eta'eta(etxea)"},  // punctuation splits words
        {"zzz cta2 12.5", "zzz cta2 12.5"},            // no correction or none needed
        {"ñcta cta\xc3\xb1", "ñcta cta\xc3\xb1"},      // UTF-8 letters stay inside words
    };
    std::string body;
    for (const auto& test : cases)
        body += "<span title=\"bbox 1 2 3 4\">" + test.first + "</span>\n";
    const auto texts = Spans(body, files);
    // Stops the test on a wrong count, so the loop below cannot index past the cases.
    ASSERT_EQ(texts.size(), std::size(cases)) << written;
    for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(texts[i], cases[i].second) << i;
    // The extracted text has a plain "&"; the file itself must have it escaped again to stay
    // well-formed.
    EXPECT_NE(written.find("AT&amp;T eta beste"), std::string::npos) << written;
    EXPECT_EQ(Count(written, "style=\"position:absolute; left:1px; top:2px;\""), std::size(cases));
}

TEST_F(CorrectedPageTest, NestedSpansBecomePlainCorrectedText) {
    SpellingFiles files;
    files.words = "eta\nbeste\n";
    files.table = "eta\tcta\n";
    // Inner spans are handled first; the outer span then reads their joined texts.
    const auto texts = Spans(
        "<span title=\"bbox 1 1 1 1\">cta <span title=\"bbox 2 2 2 2\">beste</span> "
        "c<span>ta</span></span>\n<span><b></b></span>",
        files);
    // The outer pieces join as "cta " + "beste" + " " + "c" + "ta", which is "cta beste cta". The
    // last word is whole only after joining, and it is then corrected like the first.
    EXPECT_EQ(texts, (std::vector<std::string>{"eta beste eta", ""})) << written;
    // The inner span is gone together with its position, since its parent now holds plain text.
    EXPECT_EQ(Count(written, "left:2px"), 0u);
    // Both spellings of an empty element are counted. A span without any text loses its child
    // elements too.
    EXPECT_EQ(Count(written, "<b>") + Count(written, "<b/>"), 0u);
}

TEST_F(CorrectedPageTest, ReplacementsLongerThanTheTextAreKeptWhole) {
    SpellingFiles files;
    const std::string longWord(60, 'a');
    files.words = longWord + "\n";
    files.table = longWord + "\tq\n";
    std::string input, expected;
    // 400 bytes go in and 200 * 61 = 12200 must come out, so a result buffer sized from the input
    // would cut the text short.
    for (int i = 0; i < 200; ++i) {
        input += "q ";
        expected += longWord + " ";
    }
    const auto texts = Spans("<span>" + input + "</span>", files);
    ASSERT_EQ(texts.size(), 1u);
    // Compares the full text, including the space at the end.
    EXPECT_EQ(texts[0], expected);
}

}  // namespace
