// Two readings of a page made one, line by line.
#include "merging.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "geometry.h"
#include "page.h"
#include "rows.h"
#include "word_counts.h"

namespace engine_test {
namespace {

// A line of words on a baseline at `baseline`, from `left` to `right`, text 20 pixels high;
// `known` of its words are in the word list.
ocroscript::Line TextLine(int left, int right, int baseline, std::vector<std::string> words,
                          int known) {
    // For a baseline at 100 the box runs from 78 to 106, and x_size less x_descenders gives the 20
    // pixels of text. Baselines 40 apart, as most cases have them, therefore leave boxes that do
    // not touch: the next one starts at 118. The places stay empty, so a line straight from here
    // can be compared only as a whole; Placed adds the words' positions.
    ocroscript::Line line;
    line.left = left;
    line.right = right;
    line.top = baseline - 22;
    line.bottom = baseline + 6;
    line.x_size = 26;
    line.x_descenders = 6;
    line.x_ascenders = 8;
    line.has_baseline = true;
    line.baseline_left = baseline;
    for (size_t i = 0; i < words.size(); ++i) {
        // This is a count of bytes, which equals the characters because the words in these tests
        // are plain ASCII. Punctuation counts as well: "bada," has 5.
        const int letters = static_cast<int>(words[i].size());
        ++line.score.words;
        line.score.letters += letters;
        // The known words are the first ones in the line, so the order of the words matters to a
        // case. {"Kaixo", "mvndua"} with `known` 1 scores one known word of two and 5 known
        // letters of 11.
        if (static_cast<int>(i) < known) {
            ++line.score.known_words;
            line.score.known_letters += letters;
        }
    }
    // The move empties `words`, so it has to follow the loop that measures them.
    line.words = std::move(words);
    return line;
}

// The line with its words placed: each word's left and right, and whether the word list knows
// it; the line's score follows.
ocroscript::Line Placed(ocroscript::Line line, std::vector<ocroscript::WordPlace> places) {
    // The score TextLine gave is thrown away and counted afresh from the places, which is why the
    // callers pass 0 for `known`. The loop runs over the places and indexes the words by them:
    // there must be one place for each word, as an extra place would read past the words and a
    // missing one would leave a word out of the score.
    line.score = ocroscript::ReadingScore();
    for (size_t i = 0; i < places.size(); ++i) {
        // The letters are filled in here, so the 0 written in each case's places is never used.
        places[i].letters = static_cast<int>(line.words[i].size());
        ++line.score.words;
        line.score.letters += places[i].letters;
        if (places[i].known) {
            ++line.score.known_words;
            line.score.known_letters += places[i].letters;
        }
    }
    line.places = std::move(places);
    return line;
}

// One string for each line, in the page's own order, so comparing the result checks where a line
// was put as well as what it says.
std::vector<std::string> Text(const ocroscript::Page& page) {
    std::vector<std::string> text;
    for (const ocroscript::Line& line : page.lines) {
        std::string joined;
        for (const std::string& word : line.words) joined += (joined.empty() ? "" : " ") + word;
        text.push_back(joined);
    }
    return text;
}

// With these empty counts a merge can go only by which words are marked known, not by how common
// they are.
const ocroscript::WordCounts kNoCounts;

// Each case gives the first reading, the other one, and the first page's text once the other is
// merged into it. Many cases come in pairs that differ in one condition, one where the merge must
// act and one where it must leave the page alone, so a rule loosened for one case tends to break
// its partner.
TEST(MergeReadingsTest, KeepsEachPlaceFromTheReadingTheWordListKnowsMoreOf) {
    using ocroscript::Line;
    // `taken` is the value MergeReadings must return. It counts what came from the other reading:
    // 1 for a line replaced or added, and 1 for each word replaced or added within a line. Joining
    // two pieces of the first reading's own row takes nothing, so those cases expect 0 although
    // the text changes.
    struct Case {
        const char* what;
        std::vector<Line> ours, theirs;
        std::vector<std::string> merged;
        int taken;
    };
    // Known words decide before known letters: "Erroko sistema" has 13 known letters and "sistema
    // transferentzia" 21, but both have two known words, so the first reading stays. Where the
    // other reading runs one line across a gap from 450 to 500, the pieces are joined in one case
    // and kept apart in two; only in the joined one do other lines of the first reading cross that
    // gap.
    std::vector<Case> cases = {
        {"the other reading knows more of a line",
         {TextLine(100, 900, 100, {"Kaixo", "mvndua"}, 1),
          TextLine(100, 900, 140, {"beste", "lerroa"}, 2)},
         {TextLine(102, 898, 101, {"Kaixo", "mundua"}, 2),
          TextLine(100, 900, 140, {"beste", "lerro"}, 1)},
         {"Kaixo mundua", "beste lerroa"},
         1},
        {"more known letters but no more known words keep the first reading",
         {TextLine(100, 900, 100, {"Erroko", "sistema", "transferenizia"}, 2)},
         {TextLine(200, 900, 100, {"sistema", "transferentzia"}, 2)},
         {"Erroko sistema transferenizia"},
         0},
        {"a tie keeps the first reading",
         {TextLine(100, 900, 100, {"etxea", "gorria"}, 1)},
         {TextLine(100, 900, 100, {"etxea", "gorrja"}, 1)},
         {"etxea gorria"},
         0},
        {"a line the first split in two, read whole by the other",
         {TextLine(100, 200, 60, {"goiko"}, 1), TextLine(100, 400, 100, {"Hit"}, 0),
          TextLine(420, 900, 101, {"za", "berria"}, 1), TextLine(100, 900, 140, {"behekoa"}, 1)},
         {TextLine(100, 200, 60, {"goiko"}, 1), TextLine(100, 900, 100, {"Hitza", "berria"}, 2),
          TextLine(100, 900, 140, {"behekoa"}, 1)},
         {"goiko", "Hitza berria", "behekoa"},
         1},
        {"a legible line the first missed, in its place",
         {TextLine(100, 900, 100, {"lehena"}, 1), TextLine(100, 900, 180, {"hirugarrena"}, 1)},
         {TextLine(100, 900, 100, {"lehena"}, 1),
          TextLine(100, 900, 140, {"bigarren", "lerroa"}, 1),
          TextLine(100, 900, 180, {"hirugarrena"}, 1)},
         {"lehena", "bigarren lerroa", "hirugarrena"},
         1},
        {"a legible line above all the first read",
         {TextLine(100, 900, 140, {"bigarrena"}, 1)},
         {TextLine(100, 900, 100, {"lehena"}, 1), TextLine(100, 900, 140, {"bigarrena"}, 1)},
         {"lehena", "bigarrena"},
         1},
        {"a line the first missed, of which the list knows one word in four",
         {TextLine(100, 900, 100, {"lehena"}, 1), TextLine(100, 900, 180, {"hirugarrena"}, 1)},
         {TextLine(100, 900, 100, {"lehena"}, 1),
          TextLine(100, 900, 140, {"kudeatzeko", "erregatratu", "fitnategi", "hsu"}, 1),
          TextLine(100, 900, 180, {"hirugarrena"}, 1)},
         {"lehena", "kudeatzeko erregatratu fitnategi hsu", "hirugarrena"},
         1},
        {"specks the other read as a line are left out",
         {TextLine(100, 900, 100, {"testua"}, 1)},
         {TextLine(100, 900, 100, {"testua"}, 1), TextLine(100, 900, 140, {"lI1", "ii"}, 0)},
         {"testua"},
         0},
        {"columns side by side and lines apart are not the same text",
         {TextLine(100, 450, 100, {"ezker", "zutabea"}, 2), TextLine(100, 900, 140, {"ez"}, 1)},
         {TextLine(500, 900, 100, {"eskuin", "zutabea"}, 2), TextLine(100, 900, 119, {"tartea"}, 0),
          TextLine(100, 900, 140, {"ez"}, 1)},
         {"ezker zutabea", "eskuin zutabea", "ez"},
         1},
        {"a row laid out in two pieces, its right one first, read across by the other",
         {TextLine(520, 900, 100, {"egin", "honi"}, 2), TextLine(100, 480, 102, {"Ez", "ikusi"}, 2),
          TextLine(100, 900, 140, {"hurrengoa"}, 1)},
         {TextLine(300, 900, 101, {"kusi", "egin", "honi"}, 2),
          TextLine(100, 900, 140, {"hurrengoa"}, 1)},
         {"Ez ikusi egin honi", "hurrengoa"},
         0},
        {"pieces no line of the other reads across stay as they are",
         {TextLine(520, 900, 100, {"egin", "honi"}, 2),
          TextLine(100, 480, 102, {"Ez", "ikusi"}, 2)},
         {TextLine(100, 480, 101, {"Ez", "ikusi"}, 2)},
         {"egin honi", "Ez ikusi"},
         0},
        {"columns the other reads as one row stay apart",
         {TextLine(100, 450, 100, {"ezker", "zutabea"}, 2),
          TextLine(500, 900, 100, {"eskuin", "zutabea"}, 2)},
         {TextLine(100, 900, 100, {"ezker", "zutabea", "eskuin", "zutabea"}, 4)},
         {"ezker zutabea", "eskuin zutabea"},
         0},
        {"a row in pieces wider apart than a line is high, under a line across the gap",
         {TextLine(100, 900, 60, {"goiko", "lerroa"}, 2), TextLine(100, 450, 100, {"ezker"}, 1),
          TextLine(100, 900, 140, {"hurrengoa"}, 1), TextLine(500, 900, 100, {"eskuin"}, 1)},
         {TextLine(100, 900, 60, {"goiko", "lerroa"}, 2),
          TextLine(100, 900, 100, {"ezker", "eskuin"}, 2),
          TextLine(100, 900, 140, {"hurrengoa"}, 1)},
         {"goiko lerroa", "ezker eskuin", "hurrengoa"},
         0},
        {"columns the other reads across stay apart under a row split at their gutter",
         {TextLine(100, 450, 60, {"ezker", "goian"}, 2),
          TextLine(100, 450, 100, {"ezker", "zutabea"}, 2),
          TextLine(500, 900, 60, {"eskuin", "goian"}, 2),
          TextLine(500, 900, 100, {"eskuin", "zutabea"}, 2)},
         {TextLine(100, 900, 60, {"ezker", "goian", "eskuin", "goian"}, 4),
          TextLine(100, 900, 100, {"ezker", "zutabea", "eskuin", "zutabea"}, 4)},
         {"ezker goian", "ezker zutabea", "eskuin goian", "eskuin zutabea"},
         0},
    };
    // Words in place: the first reading keeps the line (as many known words), and its unknown
    // words and its missing end are mended from the other's where they are one to one.
    cases.push_back({"an unknown word takes the known word read in its place",
                     {Placed(TextLine(100, 600, 100, {"Ez", "ikusi", "egjn", "bilakela"}, 0),
                             {{100, 140, 0, true},
                              {160, 260, 0, true},
                              {280, 360, 0, false},
                              {380, 600, 0, false}})},
                     {Placed(TextLine(100, 600, 100, {"Ez", "ikasi", "egin", "bila", "keta"}, 0),
                             {{100, 140, 0, true},
                              {160, 260, 0, false},
                              {280, 360, 0, true},
                              {380, 480, 0, false},
                              {490, 600, 0, false}})},
                     // "bilakela" met two words of the other: left as it is.
                     {"Ez ikusi egin bilakela"},
                     1});
    // Both lines tie at one known word, so they stay and only single words could change. "Fear"
    // covers 360 of the 400 pixels of "KSpread", so its place alone would fit; its letters rule it
    // out, four against seven. "mundua" is close in its letters to the start of "mvndua-bai" but
    // covers only 130 of 400 pixels, and taking it would lose the rest of the word.
    cases.push_back(
        {"a known word over a part of an unknown one, or one that differs in more letters, leaves "
         "it",
         {Placed(TextLine(100, 600, 100, {"Hitz", "KSpread"}, 0),
                 {{100, 180, 0, true}, {200, 600, 0, false}}),
          Placed(TextLine(100, 600, 140, {"Kaixo", "mvndua-bai"}, 0),
                 {{100, 180, 0, true}, {200, 600, 0, false}})},
         {Placed(TextLine(100, 600, 100, {"Hltz", "Fear"}, 0),
                 {{100, 180, 0, false}, {200, 560, 0, true}}),
          Placed(TextLine(100, 600, 140, {"Kalxo", "mundua"}, 0),
                 {{100, 180, 0, false}, {200, 330, 0, true}})},
         {"Hitz KSpread", "Kaixo mvndua-bai"},
         0});
    // The other reading knows four words here against three, yet the line must not be replaced
    // whole: the other starts at 380, and "Maneiatzaile bat" would be lost. The 3 taken are one
    // word replaced and two added.
    cases.push_back(
        {"the other read on past the line's end, where no line is",
         {Placed(TextLine(100, 500, 100, {"Maneiatzaile", "bat", "ematen", "ba"}, 0),
                 {{100, 300, 0, true},
                  {320, 360, 0, true},
                  {380, 470, 0, true},
                  {480, 500, 0, false}}),
          Placed(TextLine(700, 900, 101, {"hurrengoa"}, 0), {{700, 900, 0, true}})},
         {Placed(TextLine(380, 900, 100, {"ematen", "bada,", "MIME", "motaren", "q", "xq"}, 0),
                 {{380, 470, 0, true},
                  {480, 530, 0, true},
                  {550, 620, 0, true},
                  {630, 680, 0, true},
                  {685, 690, 0, false},
                  {700, 760, 0, false}})},
         // "bada," takes "ba"'s place; the known words past the end are added, not "q", which
         // the word list does not know, nor "xq", which lies on the next line of the first.
         {"Maneiatzaile bat ematen bada, MIME motaren", "hurrengoa"},
         3});
    // A line turned on the glass, read whole by one reading and only its end by the other:
    // where they both lie, they lie on one baseline.
    Line turned = TextLine(100, 1900, 100, {"okertua", "da"}, 1);
    // From x 100 to 1500 the baseline falls by 0.03 * 1400 = 42 pixels, from 100 to 142, which is
    // where the second line's baseline begins. Comparing the two lines' left ends, or their boxes
    // (78 to 106 and 120 to 148), would take them for different lines and keep both.
    turned.baseline_slope = 0.03;
    Line its_end = TextLine(1500, 1900, 142, {"okertuta", "dago"}, 2);
    its_end.baseline_slope = 0.03;
    cases.push_back({"a turned line read in part", {turned}, {its_end}, {"okertuta dago"}, 1});
    // MergeReadings changes `page` in place, so each case builds its own two pages.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ocroscript::Page page, other;
        page.lines = c.ours;
        other.lines = c.theirs;
        EXPECT_EQ(ocroscript::MergeReadings(other, kNoCounts, &page), c.taken);
        EXPECT_EQ(Text(page), c.merged);
        // Only the lines were filled in, never page.score, so the merge itself has to set the
        // total from the lines it ends with. This is checked for cases that take nothing too.
        ocroscript::ReadingScore sum;
        for (const Line& line : page.lines) sum += line.score;
        EXPECT_EQ(page.score.words, sum.words);
        EXPECT_EQ(page.score.known_letters, sum.known_letters);
    }
}

// Words added before a line's start widen its box; its baseline runs where it ran.
TEST(MergeReadingsTest, KeepsTheBaselineOfALineWidened) {
    using ocroscript::Line;
    // Its baseline is at 100 where the line starts, at x 300. The other line's is at 80 at x 100
    // and, with the same slope, reaches 80 + 0.1 * 200 = 100 at x 300, so the two lie on one
    // baseline.
    Line ours = Placed(TextLine(300, 600, 100, {"bigarren", "lerroa"}, 0),
                       {{300, 460, 0, true}, {480, 600, 0, true}});
    ours.baseline_slope = 0.1;
    // "bigarren" is marked unknown to leave both lines with two known words. The first line is
    // then kept, and "Hau", which ends at 250, before that line's start, is added to it.
    Line theirs = Placed(TextLine(100, 600, 80, {"Hau", "bigarren", "lerroa"}, 0),
                         {{100, 250, 0, true}, {300, 460, 0, false}, {480, 600, 0, true}});
    theirs.baseline_slope = 0.1;
    ocroscript::Page page, other;
    page.lines = {ours};
    other.lines = {theirs};
    EXPECT_EQ(ocroscript::MergeReadings(other, kNoCounts, &page), 1);
    ASSERT_EQ(Text(page), std::vector<std::string>{"Hau bigarren lerroa"});
    EXPECT_EQ(page.lines[0].left, 100);
    // The baseline's height is stored for the line's left end, so moving that end from 300 to 100
    // has to change it from 100 to 80. Left at 100, it would put the baseline at 120 here.
    EXPECT_DOUBLE_EQ(ocroscript::BaselineAt(page.lines[0], 300), 100);
}

// The word list holds misreads among its forms; of two known words read over the same ink, the
// far commoner one is taken, and only where they differ as a misread does.
TEST(MergeReadingsTest, TakesTheFarCommonerOfTwoKnownWords) {
    using ocroscript::Line;
    const std::string path = testing::TempDir() + "merging_test.word-counts";
    // One form and its count to a line, with a tab between. The last two lines are malformed, a
    // count that is no number and a count without a word, and Load must still succeed. The stream
    // is a temporary, closed at the end of this statement, so the file is complete before it is
    // loaded.
    std::ofstream(path) << "izan\t792\negiten\t149\nbada\t375\nIzen\t46\nizen\t260\n"
                           "da\t4131\nbadia\tx\n\t5\n";
    ocroscript::WordCounts counts;
    ASSERT_TRUE(counts.Load(path));
    // The file has "bada" without the comma, so the lookup must disregard punctuation around a
    // word.
    EXPECT_EQ(counts.Count("bada,"), 375);
    EXPECT_EQ(counts.Count("badia"), 0);  // a malformed count is no count
    struct Case {
        const char* what;
        std::vector<std::string> ours, theirs, merged;
    };
    // "izn" has no count against 792 for "izan" and is one letter off, so it is replaced; "esten"
    // gives way to "egiten" (149) at two letters. "Izen" has 46 against 260, less than six times
    // as many, which is not enough. "ezn" is also two letters from "izan", but with only three
    // letters of its own it is kept.
    const Case cases[] = {
        {"misreads the list holds",
         {"Ezin", "izn", "esten", "badia,"},
         {"Ezin", "izan", "egiten", "bada,"},
         {"Ezin", "izan", "egiten", "bada,"}},
        {"two words both common", {"Izen", "hutsa"}, {"izen", "hutsa"}, {"Izen", "hutsa"}},
        {"a short word two letters apart", {"ezn", "da"}, {"izan", "da"}, {"ezn", "da"}},
        {"a word three letters apart", {"Ezin", "iragan"}, {"Ezin", "egiten"}, {"Ezin", "iragan"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<ocroscript::WordPlace> places;
        // The places run 100 to 250, 300 to 450 and so on. Both readings get the same ones, so
        // each word meets exactly one word of the other, and `theirs` needs as many words as
        // `ours`. All are marked known, which makes the lines tie and leaves the counts to decide.
        for (size_t i = 0; i < c.ours.size(); ++i) {
            const int left = 100 + 200 * static_cast<int>(i);
            places.push_back({left, left + 150, 0, true});
        }
        ocroscript::Page page, other, unmended;
        page.lines = {Placed(TextLine(100, 900, 100, c.ours, 0), places)};
        other.lines = {Placed(TextLine(100, 900, 100, c.theirs, 0), places)};
        // The copy has to be made before the merge, which changes `page`.
        unmended = page;
        ocroscript::MergeReadings(other, counts, &page);
        std::vector<std::string> merged = page.lines.at(0).words;
        EXPECT_EQ(merged, c.merged);
        // A word exchanged for another known one leaves the number of known words as it was, but
        // its letters must be counted anew in both totals. By Placed's count the first case goes
        // from 18 letters to 19.
        EXPECT_EQ(page.score.known_words, static_cast<int>(c.ours.size()));
        EXPECT_EQ(page.score.known_letters, page.score.letters);
        // Without counts, a known word is never changed.
        ocroscript::MergeReadings(other, kNoCounts, &unmended);
        EXPECT_EQ(unmended.lines.at(0).words, c.ours);
    }
}

// Tesseract takes words that happen to line up on a few rows for a gutter; such a row's pieces
// are one line, where text runs on across the gap above and below it, and columns stay apart.
TEST(JoinRowPiecesTest, JoinsARowCutWhereTextRunsOnAcross) {
    using ocroscript::Line;
    const Line above = TextLine(0, 1000, 100, {"goian"}, 1);
    const Line below = TextLine(0, 1000, 180, {"behean"}, 1);
    const Line left = TextLine(0, 600, 140, {"ezker"}, 1);
    const Line right = TextLine(630, 1000, 140, {"eskuin"}, 1);
    struct Case {
        const char* what;
        std::vector<Line> lines;
        std::vector<std::string> joined;
    };
    const Case cases[] = {
        {"a row read right piece first",
         {above, right, left, below},
         {"goian", "ezker eskuin", "behean"}},
        {"a paragraph's last row, nothing under its right piece",
         {above, left, right, TextLine(0, 500, 180, {"azkena"}, 1)},
         {"goian", "ezker eskuin", "azkena"}},
        {"two rows cut at different places",
         {above, left, right, TextLine(0, 800, 180, {"ezker2"}, 1),
          TextLine(830, 1000, 180, {"eskuin2"}, 1), TextLine(0, 400, 220, {"azkena"}, 1)},
         {"goian", "ezker eskuin", "ezker2 eskuin2", "azkena"}},
        {"two columns under a heading",
         {above, left, TextLine(0, 600, 180, {"ezker2"}, 1), right,
          TextLine(630, 1000, 180, {"eskuin2"}, 1)},
         {"goian", "ezker", "ezker2", "eskuin", "eskuin2"}},
        {"two columns over a footer",
         {TextLine(0, 600, 100, {"ezker0"}, 1), left, TextLine(630, 1000, 100, {"eskuin0"}, 1),
          right, below},
         {"ezker0", "ezker", "eskuin0", "eskuin", "behean"}},
        {"a gap wider than two lines are high",
         {above, TextLine(0, 600, 140, {"ezker"}, 1), TextLine(660, 1000, 140, {"eskuin"}, 1),
          below},
         {"goian", "ezker", "eskuin", "behean"}},
        {"a piece over another on the row",
         {above, left, right, TextLine(620, 700, 140, {"gainean"}, 1), below},
         {"goian", "ezker", "eskuin", "gainean", "behean"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ocroscript::Page page;
        page.lines = c.lines;
        for (const Line& line : page.lines) page.score += line.score;
        const ocroscript::ReadingScore score = page.score;
        ocroscript::JoinRowPieces(&page);
        EXPECT_EQ(Text(page), c.joined);
        ocroscript::ReadingScore sum;
        for (const Line& line : page.lines) sum += line.score;
        EXPECT_EQ(sum.known_letters, score.known_letters);
        EXPECT_EQ(sum.words, score.words);
    }
}

}  // namespace
}  // namespace engine_test
