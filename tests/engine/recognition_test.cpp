// Recognition on a page of small print, read enlarged (on a coarse lossless scan only), on pale
// print in a shadow, on pale grey print on even paper, on pale print that breaks into pieces,
// on a page of close-set lines turned on the glass, on a page read in bands, on one read beside
// its plain reading, and on one of Basque and foreign letters.

#include <gtest/gtest.h>
#include <leptonica/allheaders.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "document.h"
#include "document_reading.h"
#include "engine_pages.h"
#include "page.h"
#include "reading.h"

namespace engine_test {
namespace {

// The words of kLines, and how many of them a page read into its lines in order.
size_t LinesWords() {
    size_t total = 0;
    for (const std::string& line : kLines) total += Words(line).size();
    return total;
}

size_t LinesWordsRead(const ocroscript::Page& page) {
    size_t right = 0;
    for (size_t i = 0; i < page.lines.size() && i < kLines.size(); ++i)
        right += MatchingWords(Words(kLines[i]), page.lines[i].words);
    return right;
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

    ocroscript::ReadingPolicy reading = ocroscript::DefaultPolicy();
    reading.enlarging =
        ocroscript::Enlarging{14, 20, 5, std::nullopt, true, 0, ocroscript::Interpolation::kLinear};
    // The enlarged reading itself, not the surer of it and Tesseract's own.
    reading.second->every_page = false;
    reading.second->merge_below_dpi.reset();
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

// Given a target, the engine enlarges small, sharp print on a coarse lossless scan only: the
// same print as a JPEG, or blurred, and a scan fine enough for bands, are left at their size.
TEST(SmallTextTest, EnlargesCoarseLosslessScansOnly) {
    const std::string dir = zaldorin_test::MakeTempDir("enlarged");
    ASSERT_FALSE(dir.empty());
    const std::vector<std::string> gray = {"-bordercolor", "white", "-border",     "40x30",
                                           "-alpha",       "off",   "-colorspace", "Gray"};
    std::vector<std::string> jpeg = gray;
    jpeg.insert(jpeg.end(), {"-quality", "90"});
    std::vector<std::string> blurred = gray;
    blurred.insert(blurred.end(), {"-blur", "0x1.5"});
    const struct {
        const char* name;
        int density;
        const std::vector<std::string>* settings;
        bool enlarged;
    } cases[] = {{"txikia.png", 60, &gray, true},
                 {"txikia.jpg", 60, &jpeg, false},
                 {"lausoa.png", 60, &blurred, false},
                 {"fina.png", 150, &gray, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string image = dir + "/" + c.name;
        const Outcome render = Render(LinesPage(c.density, *c.settings), image);
        ASSERT_TRUE(render.Succeeded()) << render.err;
        ocroscript::ReadingPolicy reading = ocroscript::DefaultPolicy();
        // Enlarging as measured worth it: lossless scans below 150 dpi, sharp print only.
        reading.enlarging =
            ocroscript::Enlarging{7, 10, 2, 150, false, 0.35, ocroscript::Interpolation::kLinear};
        ocroscript::Page page;
        std::string error;
        ASSERT_TRUE(ocroscript::RecognizePage(image, "eus", reading, &page, &error)) << error;
        if (c.enlarged) {
            EXPECT_GT(page.x_height, 0);
            EXPECT_DOUBLE_EQ(page.scale, 2) << "x-height " << page.x_height;
            EXPECT_GE(LinesWordsRead(page) * 5, LinesWords() * 4);
        } else {
            EXPECT_EQ(page.x_height, 0) << "not measured, steepness " << page.steepness;
            EXPECT_EQ(page.scale, 1);
        }
    }
}

// Pale, soft ink whose paper darkens toward one edge, as a page copied with the light to one
// side: read as it is, the shaded half's words break up; evened first, every word is read.
TEST(PaleShadedPageTest, ReadsEveryWordOnceThePageIsEvened) {
    const std::string dir = zaldorin_test::MakeTempDir("pale");
    ASSERT_FALSE(dir.empty());
    const std::string image = dir + "/argala.png";
    const Outcome render = Render(LinesPage(150, {"-bordercolor",
                                                  "white",
                                                  "-border",
                                                  "40",
                                                  "-blur",
                                                  "0x1.1",
                                                  "+level",
                                                  "42%,100%",
                                                  "(",
                                                  "+clone",
                                                  "-sparse-color",
                                                  "Barycentric",
                                                  "0,0 gray(38%) %[fx:w-1],0 white",
                                                  ")",
                                                  "-compose",
                                                  "multiply",
                                                  "-composite",
                                                  "-alpha",
                                                  "off",
                                                  "-colorspace",
                                                  "Gray",
                                                  "-depth",
                                                  "8"}),
                                  image);
    ASSERT_TRUE(render.Succeeded()) << render.err;
    const auto words_read = [&](const ocroscript::ReadingPolicy& reading, ocroscript::Page* page) {
        std::string error;
        EXPECT_TRUE(ocroscript::RecognizePage(image, "eus", reading, page, &error)) << error;
        return LinesWordsRead(*page);
    };
    const size_t total = LinesWords();

    ocroscript::Page page;
    EXPECT_EQ(words_read(ocroscript::DefaultPolicy(), &page), total);
    EXPECT_TRUE(page.background_normalised);
    EXPECT_EQ(page.lines.size(), kLines.size());

    ocroscript::ReadingPolicy as_it_is = ocroscript::DefaultPolicy();
    as_it_is.background.reset();
    ocroscript::Page unevened;
    EXPECT_LT(words_read(as_it_is, &unevened), total) << "the page no longer shows the fault";
    EXPECT_FALSE(unevened.background_normalised || unevened.contrast_stretched);
}

// Long, close-set lines turned by 1.8 degrees: read as they stand, each line runs into the
// next and most go missing; turned straight first, every line is read, and its box and
// baseline come back where the line stands on the scan.
TEST(SkewedPageTest, ReadsEveryLineTurnedStraightAndPlacesItOnTheScan) {
    const std::string dir = zaldorin_test::MakeTempDir("skewed");
    ASSERT_FALSE(dir.empty());
    const std::string image = dir + "/okerra.png";
    const std::vector<std::string> pair = {
        "Iruñeko andereñoak liburu berria irakurri du eta Güeñesen euria ari du gaur",
        "Mendiko bidea luzea da baina oso ederra, eta goizean jaiki eta ogia erosi genuen"};
    TextPage text;
    text.settings = {"-interline-spacing", "-4"};
    for (int i = 0; i < 6; ++i) text.lines.push_back(pair[i % 2]);
    text.after = {"-bordercolor", "white",   "-border", "40",     "-background",
                  "white",        "-rotate", "1.8",     "-alpha", "off",
                  "-colorspace",  "Gray",    "-depth",  "8"};
    const Outcome render = Render(text, image);
    ASSERT_TRUE(render.Succeeded()) << render.err;
    PixHolder pix(pixRead(image.c_str()));
    ASSERT_TRUE(pix);

    ocroscript::Page page;
    std::string error;
    ASSERT_TRUE(ocroscript::RecognizePage(image, "eus", &page, &error)) << error;
    EXPECT_NEAR(page.deskewed, -1.8, 0.2);
    ASSERT_EQ(page.lines.size(), text.lines.size());
    double previous = 0;
    for (size_t i = 0; i < page.lines.size(); ++i) {
        const ocroscript::Line& line = page.lines[i];
        SCOPED_TRACE(text.lines[i]);
        const std::vector<std::string> expected = Words(text.lines[i]);
        EXPECT_GE(MatchingWords(expected, line.words) * 10, expected.size() * 9);
        // The baseline falls to the right as the scan's lines do, and runs under their ink.
        ASSERT_TRUE(line.has_baseline);
        EXPECT_NEAR(line.baseline_slope, std::tan(1.8 * M_PI / 180), 0.008);
        int ink = 0, samples = 0;
        for (int x = line.left + 20; x < line.right - 20; x += 4) {
            const double y = line.baseline_left + line.baseline_slope * (x - line.left);
            for (int dy = 2; dy <= 12; dy += 2) {
                l_uint32 value = 255;
                pixGetPixel(pix.get(), x, static_cast<int>(std::lround(y)) - dy, &value);
                ink += value < 128;
                ++samples;
            }
        }
        EXPECT_GT(ink * 8, samples) << "little ink just above the baseline";
        // Close-set, the boxes share out their overlap; each still holds its baseline's middle.
        const double middle =
            line.baseline_left + line.baseline_slope * (line.right - line.left) / 2;
        EXPECT_GT(middle, line.top);
        EXPECT_LE(middle, line.bottom + 1);
        EXPECT_GT(middle, previous);
        previous = middle;
    }

    ocroscript::ReadingPolicy as_it_stands = ocroscript::DefaultPolicy();
    as_it_stands.deskewing.reset();
    ocroscript::Page unturned;
    ASSERT_TRUE(ocroscript::RecognizePage(image, "eus", as_it_stands, &unturned, &error)) << error;
    EXPECT_LT(unturned.lines.size(), text.lines.size()) << "the page no longer shows the fault";

    Outcome run = Recognize(image);
    ASSERT_TRUE(run.exited && run.code == 0) << run.err;
    ParsedPage parsed;
    ASSERT_TRUE(ParseHocr(run.out, &parsed));
    EXPECT_EQ(parsed.lines.size(), text.lines.size());
}

// Pale grey ink on even paper, blurred and compressed hard: Sauvola's thresholds find no text
// on it at all. The page is read again as Tesseract reads it alone, and that reading is kept.
TEST(PaleEvenPageTest, ReadsAgainWhatTheFirstReadingMissed) {
    const std::string dir = zaldorin_test::MakeTempDir("grey");
    ASSERT_FALSE(dir.empty());
    const std::string image = dir + "/grisa.jpg";
    TextPage text = LinesPage(150, {"-bordercolor", "white", "-border", "40", "-blur", "0x1.25",
                                    "+level", "44%,86%", "-attenuate", "0.37", "+noise", "Gaussian",
                                    "-alpha", "off", "-colorspace", "Gray", "-quality", "26"});
    text.font = zaldorin_test::kDejaVuSerif;
    text.pointsize = 11;
    const Outcome render = Render(text, image);
    ASSERT_TRUE(render.Succeeded()) << render.err;
    const size_t total = LinesWords();

    ocroscript::Page page;
    std::string error;
    ASSERT_TRUE(ocroscript::RecognizePage(image, "eus", &page, &error)) << error;
    EXPECT_TRUE(page.read_again);
    EXPECT_TRUE(page.plain_kept);
    EXPECT_GE(LinesWordsRead(page) * 5, total * 4);
    EXPECT_EQ(page.lines.size(), kLines.size());

    ocroscript::ReadingPolicy once = ocroscript::DefaultPolicy();
    once.second->every_page = false;
    once.second->unsure_below_known_share.reset();
    once.second->unsure_below_contrast.reset();
    ocroscript::Page first;
    ASSERT_TRUE(ocroscript::RecognizePage(image, "eus", once, &first, &error)) << error;
    EXPECT_FALSE(first.read_again);
    EXPECT_LT(LinesWordsRead(first) * 2, total) << "the page no longer shows the fault";
}

// Pale ink in a thin face, blurred and compressed hard: Sauvola's thresholds break its lines
// into pieces, whose words the word list mostly knows, and lose the words between them. The
// page read again as Tesseract reads it alone is surer, and kept.
TEST(PaleInkPageTest, ReadsAgainAPageThatBreaksIntoPieces) {
    const std::string dir = zaldorin_test::MakeTempDir("pale");
    ASSERT_FALSE(dir.empty());
    const std::string image = dir + "/argala.jpg";
    TextPage text =
        LinesPage(174, {"-bordercolor", "white", "-border", "40", "-blur", "0x1.14", "+level",
                        "28%,100%", "-attenuate", "0.47", "+noise", "Gaussian", "-alpha", "off",
                        "-colorspace", "Gray", "-quality", "22"});
    text.settings = {"-seed", "3"};
    text.font = zaldorin_test::kNimbusRoman;
    text.pointsize = 9;
    const Outcome render = Render(text, image);
    ASSERT_TRUE(render.Succeeded()) << render.err;

    ocroscript::Page page;
    std::string error;
    ASSERT_TRUE(ocroscript::RecognizePage(image, "eus", &page, &error)) << error;
    EXPECT_TRUE(page.read_again);
    EXPECT_TRUE(page.plain_kept);
    ASSERT_EQ(page.lines.size(), kLines.size());
    EXPECT_GE(LinesWordsRead(page) * 5, LinesWords() * 4);

    ocroscript::ReadingPolicy once = ocroscript::DefaultPolicy();
    once.second->every_page = false;
    once.second->unsure_below_contrast.reset();
    ocroscript::Page first;
    ASSERT_TRUE(ocroscript::RecognizePage(image, "eus", once, &first, &error)) << error;
    EXPECT_FALSE(first.read_again);
    EXPECT_GE(first.score.KnownShare(), *once.second->unsure_below_known_share);
    EXPECT_GT(first.lines.size(), kLines.size()) << "the page no longer shows the fault";
}

// The lines of two readings of one page, the same: their words, and each box where it stood
// within `slack` pixels.
void ExpectSameLines(const ocroscript::Page& a, const ocroscript::Page& b, int slack) {
    ASSERT_EQ(b.lines.size(), a.lines.size());
    for (size_t i = 0; i < a.lines.size(); ++i) {
        SCOPED_TRACE(i);
        const ocroscript::Line& x = a.lines[i];
        const ocroscript::Line& y = b.lines[i];
        EXPECT_EQ(y.words, x.words);
        EXPECT_NEAR(y.left, x.left, slack);
        EXPECT_NEAR(y.top, x.top, slack);
        EXPECT_NEAR(y.right, x.right, slack);
        EXPECT_NEAR(y.bottom, x.bottom, slack);
        EXPECT_NEAR(y.baseline_left, x.baseline_left, slack);
    }
}

// A page of the sample lines four times over, enough to be cut between its lines.
std::string RenderLongPage(const std::string& name, int dpi) {
    const std::string dir = zaldorin_test::MakeTempDir(name);
    if (dir.empty()) return "";
    const std::string image = dir + "/" + name + ".png";
    TextPage text = LinesPage(dpi, {"-bordercolor", "white", "-border", "40", "-alpha", "off",
                                    "-colorspace", "Gray", "-depth", "8"});
    text.lines.clear();
    for (int i = 0; i < 4; ++i) text.lines.insert(text.lines.end(), kLines.begin(), kLines.end());
    const Outcome render = Render(text, image);
    EXPECT_TRUE(render.Succeeded()) << render.err;
    return render.Succeeded() ? image : "";
}

// A page of many lines is read in two bands, cut between its lines, by local thresholds and
// by one threshold of the whole page alike: it reads as it does whole, the same lines in the
// same order with the same words, each box where it stood; and the bands read at once on two
// threads give what they give one after the other.
TEST(BandsTest, ReadsAPageInBandsAsItReadsWhole) {
    const std::string image = RenderLongPage("bands", 150);
    ASSERT_FALSE(image.empty());
    for (const bool local : {true, false}) {
        SCOPED_TRACE(local ? "local thresholds" : "one threshold");
        ocroscript::ReadingPolicy band_reading =
            local ? ocroscript::DefaultPolicy()
                  : ocroscript::PlainPolicy(ocroscript::DefaultPolicy());
        band_reading.banding = ocroscript::Banding{2, 0};
        ocroscript::ReadingPolicy whole_reading = band_reading;
        whole_reading.banding.reset();
        ocroscript::Page whole, bands;
        std::string error;
        ASSERT_TRUE(ocroscript::RecognizePage(image, "eus", whole_reading, &whole, &error))
            << error;
        ASSERT_TRUE(ocroscript::RecognizePage(image, "eus", band_reading, &bands, &error)) << error;
        EXPECT_EQ(whole.bands, 1);
        EXPECT_EQ(bands.bands, 2);
        EXPECT_EQ(whole.lines.size(), 4 * kLines.size());
        ExpectSameLines(whole, bands, 2);

        ocroscript::Document document;
        ASSERT_TRUE(document.Open(image, &error)) << error;
        std::vector<ocroscript::Page> pages;
        ASSERT_TRUE(
            ocroscript::ReadDocument(document, image, "eus", band_reading, 2, 0, &pages, &error))
            << error;
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(pages[0].bands, 2);
        ExpectSameLines(bands, pages[0], 0);
    }
}

// A coarse page is read plainly beside its first reading and the two are merged: on one
// thread, on two (a reading each) and on four, it reads the same.
TEST(PlainBesideTest, ReadsACoarsePageTheSameOnAnyNumberOfThreads) {
    const std::string image = RenderLongPage("beside", 100);
    ASSERT_FALSE(image.empty());
    const ocroscript::ReadingPolicy reading = ocroscript::DefaultPolicy();
    ASSERT_TRUE(ocroscript::MergesPlain(reading, 100));

    ocroscript::Page one_after_other;
    std::string error;
    ASSERT_TRUE(ocroscript::RecognizePage(image, "eus", reading, &one_after_other, &error))
        << error;
    EXPECT_TRUE(one_after_other.read_again);
    EXPECT_EQ(one_after_other.lines.size(), 4 * kLines.size());
    for (const int threads : {2, 4}) {
        SCOPED_TRACE(threads);
        ocroscript::Document document;
        ASSERT_TRUE(document.Open(image, &error)) << error;
        std::vector<ocroscript::Page> pages;
        ASSERT_TRUE(
            ocroscript::ReadDocument(document, image, "eus", reading, threads, 0, &pages, &error))
            << error;
        ASSERT_EQ(pages.size(), 1u);
        const ocroscript::Page& at_once = pages[0];
        EXPECT_TRUE(at_once.read_again);
        EXPECT_EQ(at_once.plain_kept, one_after_other.plain_kept);
        ExpectSameLines(one_after_other, at_once, 0);
    }
}

// Basque text with the Spanish and French names in it is read whole, its spaces, letters,
// quotes and signs (a curly single quote as the straight one); the letters of other alphabets,
// which the model would otherwise also read damaged letters and noise as, are not read at
// all, in either reading.
TEST(CharactersTest, ReadsTheCharactersOfBasqueTextAndNoOthers) {
    const std::string dir = zaldorin_test::MakeTempDir("letters");
    ASSERT_FALSE(dir.empty());
    const std::string image = dir + "/letrak.png";
    TextPage text;
    text.lines = {"Iruñeko «Güeñes» kaleko etxeak 25 € balio du",
                  "Señora Peñaren liburua: “Hélène Mauléonen”",
                  "Ça, à Saint-Étienne, l’œuvre de Pérès", "Þingvellir þjóðgarður eta Łódź hiria"};
    // What is read of each line but the last, where it is not the line itself.
    const std::vector<std::string> read_as = {"", "", "Ça, à Saint-Étienne, l'œuvre de Pérès"};
    text.after = {"-bordercolor", "white",       "-border", "40",     "-alpha",
                  "off",          "-colorspace", "Gray",    "-depth", "8"};
    const Outcome render = Render(text, image);
    ASSERT_TRUE(render.Succeeded()) << render.err;
    const std::vector<std::string> foreign = {"Þ", "þ", "ð", "Ł", "ź"};
    const auto foreign_read = [&](const ocroscript::Line& line) {
        std::string read;
        for (const std::string& word : line.words) read += word;
        return std::count_if(foreign.begin(), foreign.end(), [&](const std::string& letter) {
            return read.find(letter) != std::string::npos;
        });
    };
    const auto unrestricted = [](ocroscript::ReadingPolicy reading) {
        reading.characters.clear();
        return reading;
    };

    for (const ocroscript::ReadingPolicy& reading :
         {ocroscript::DefaultPolicy(), ocroscript::PlainPolicy(ocroscript::DefaultPolicy())}) {
        ocroscript::Page page;
        std::string error;
        ASSERT_TRUE(ocroscript::RecognizePage(image, "eus", reading, &page, &error)) << error;
        ASSERT_EQ(page.lines.size(), text.lines.size());
        for (size_t i = 0; i + 1 < text.lines.size(); ++i)
            EXPECT_EQ(page.lines[i].words, Words(read_as[i].empty() ? text.lines[i] : read_as[i]));
        EXPECT_EQ(foreign_read(page.lines.back()), 0);

        ocroscript::Page any;
        ASSERT_TRUE(ocroscript::RecognizePage(image, "eus", unrestricted(reading), &any, &error))
            << error;
        ASSERT_EQ(any.lines.size(), text.lines.size());
        EXPECT_GT(foreign_read(any.lines.back()), 0) << "the page no longer shows the fault";
    }
}

}  // namespace
}  // namespace engine_test
