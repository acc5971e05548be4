// The substitution table, the words of a text, and the correction search against a plain
// reference search, over real Hunspell lexicons made for each case.
#include "spelling.h"

#include <gtest/gtest.h>

#include <hunspell.hxx>
#include <memory>
#include <random>

#include "plain_search.h"
#include "test_files.h"

using namespace zaldorin_test;

namespace {

class SpellingTest : public testing::Test {
  protected:
    void SetUp() override {
        dir = MakeTempDir("spelling");
        ASSERT_FALSE(dir.empty());
    }

    // Hunspell and the table of `files`, read from their files as the program reads them.
    void Load(const SpellingFiles& files) {
        const std::string base = MakeTempDir("data");
        ASSERT_TRUE(MakeSpellingData(base, files));
        const std::string data = base + "/tessdata/";
        hunspell = spelling::LoadLexicon(data + spelling::kAffixFile,
                                         data + spelling::kDictionaryFile, {});
        reps.clear();
        spelling::LoadMutationFile(data + spelling::kTableFile, reps);
    }

    std::string Corrected(const std::string& word, size_t pos = 0) {
        std::string corrected;
        return spelling::CorrectToken(word, pos, reps, accepts, corrected) ? corrected : "<none>";
    }

    std::string dir;
    std::unique_ptr<Hunspell> hunspell;
    spelling::Table reps;
    spelling::Lexicon accepts = [this](const std::string& word) { return hunspell->spell(word); };
};

TEST_F(SpellingTest, TableLinesAreReadAsReplacementTabPattern) {
    const std::string file = dir + "/aldaketak.dic";
    ASSERT_TRUE(WriteFile(file,
                          "m\trn\n"
                          "tab gabe\n"
                          "x\ta\tb\n"  // later tabs belong to the pattern
                          "\tq\n"      // empty replacement: the pattern is deleted
                          "z\t\n"      // empty pattern: ignored
                          "nn\tm\r\n"  // CR LF
                          "\n"
                          "rn2\trn\n"  // equal patterns keep the file's order
                          "rn0\trn\n"
                          "azkena\tend"));  // no line feed at the end
    EXPECT_TRUE(spelling::LoadMutationFile(file, reps));
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"a\tb", "x"}, {"end", "azkena"}, {"m", "nn"},  {"q", ""},
        {"rn", "m"},   {"rn", "rn2"},     {"rn", "rn0"}};
    const std::vector<std::pair<std::string, std::string>> loaded(reps.begin(), reps.end());
    EXPECT_EQ(loaded, expected);
    // A table that cannot be read leaves the table as it was.
    EXPECT_FALSE(spelling::LoadMutationFile(dir + "/ez-dago.dic", reps));
    EXPECT_EQ(reps.size(), expected.size());
}

TEST_F(SpellingTest, PatternsAreOrderedAsUnsignedBytes) {
    const std::string file = dir + "/ordena.dic";
    ASSERT_TRUE(WriteFile(file, "1\t\xc3\xb1\n2\tz\n3\tza\n4\tA\n"));
    spelling::LoadMutationFile(file, reps);
    std::string order;
    for (const auto& entry : reps) order += entry.second;
    EXPECT_EQ(order, "4231");
}

// The text of a word-splitting case with its escapes turned into bytes.
std::string Unescaped(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        const std::string simple = "t\tn\nr\rv\vf\f\\\\";
        const size_t at = simple.find(c);
        if (c == 'x' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else if (at != std::string::npos && at % 2 == 0) {
            out += simple[at + 1];
        } else {
            ADD_FAILURE() << "unknown escape \\" << c << " in " << text;
        }
    }
    return out;
}

// The cases are shared with the Python tools' own check (tools/tests), so that both sides
// split a line into the same words.
TEST(WordSplitting, FollowsTheSharedCases) {
    size_t count = 0;
    for (const std::string& line :
         SplitLines(ReadFile(ZALDORIN_SOURCE_DIR "/tests/data/word-splitting.txt"))) {
        if (line.empty() || line[0] == '#') continue;
        const size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        const std::string text = Unescaped(line.substr(0, tab));
        std::vector<std::string> expected;
        for (const std::string& word : SplitLines(line.substr(tab + 1), ' '))
            expected.push_back(Unescaped(word));
        EXPECT_EQ(spelling::Words(text), expected) << line;
        // Separators and words alternate and cover the text exactly.
        std::string joined;
        bool previousWord = false, first = true;
        spelling::SplitWords(text, [&](std::string_view run, bool word) {
            EXPECT_TRUE(first || word != previousWord) << line;
            first = false;
            previousWord = word;
            joined += run;
        });
        EXPECT_EQ(joined, text);
        ++count;
    }
    EXPECT_GT(count, 10u);
}

TEST_F(SpellingTest, SearchFindsTheFirstCandidateInSearchOrder) {
    struct Case {
        const char* name;
        std::string words, table, word, expected;
    };
    const Case cases[] = {
        {"EmptyTable", "eta\n", "", "cta", "<none>"},
        {"NoPatternInWord", "eta\n", "e\tc\n", "xyz", "<none>"},
        {"Single", "eta\n", "e\tc\n", "cta", "eta"},
        // The inserted m is never turned into nn: the search goes on to its right.
        {"InsertedTextIsNotRewritten", "nnoa\nmoa\n", "m\trn\nnn\tm\n", "rnoa", "moa"},
        {"InsertedTextIsNotRewrittenEvenWhenOnlyThatWouldFit", "nnoa\n", "m\trn\nnn\tm\n", "rnoa",
         "<none>"},
        // The first occurrence first, with follow-ups to its right; the second alone later.
        {"FirstOccurrenceFirst", "eca\ncea\n", "e\tc\n", "cca", "eca"},
        {"SecondOccurrenceAlone", "cea\n", "e\tc\n", "cca", "cea"},
        {"BothOccurrences", "eea\n", "e\tc\n", "cca", "eea"},
        {"EmptyReplacementDeletes", "eta\n", "\tx\n", "etxa", "eta"},
        {"LongerReplacement", "ezagutza\n", "utz\tu\n", "ezagua", "ezagutza"},
        {"WholeWordDeletedGivesTheEmptyWord", "eta\n", "\tqq\n", "qq", ""},
        {"DigitsAreAlwaysAccepted", "eta\n", "0\tO\n", "1O-2", "10-2"},
        // Table order decides between two accepted candidates.
        {"TableOrder", "eta\nata\n", "a\tc\ne\tc\n", "cta", "ata"},
        {"LoadOrderAmongEqualPatterns", "eta\nata\n", "e\tc\na\tc\n", "cta", "eta"},
        {"MultiByteLetters", "iñaki\n", "ñ\tn\n", "inaki", "iñaki"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        SpellingFiles files;
        files.words = test.words;
        files.table = test.table;
        Load(files);
        EXPECT_EQ(Corrected(test.word), test.expected);
    }
    // Empty patterns, which the loader never gives, are skipped: an empty one with an empty
    // replacement made the search recurse until the stack overflowed.
    for (const spelling::Table& table : {spelling::Table{{"", ""}, {"c", "e"}},
                                         spelling::Table{{"", "x"}, {"", ""}, {"c", "e"}}}) {
        Load(SpellingFiles{});
        reps = table;
        EXPECT_EQ(Corrected("cta"), "eta");
        EXPECT_EQ(Corrected("zzz"), "<none>");
    }
    // A start beyond the word's end finds nothing.
    Load(SpellingFiles{});
    EXPECT_EQ(Corrected("cta", 4), "<none>");
    EXPECT_EQ(Corrected("cta", 3), "<none>");
    EXPECT_EQ(Corrected("cta", 0), "eta");
}

TEST_F(SpellingTest, CorrectTextCorrectsRejectedWordsOnly) {
    SpellingFiles files;
    files.words = "eta\nbeste\netxea\n";
    files.table = "eta\tcta\ne\tc\n";
    Load(files);
    const std::pair<std::string, std::string> cases[] = {
        {"cta beste", "eta beste"},
        {"", ""},
        {" ,.;- \t ", " ,.;- \t "},
        {"cta-cta'cta(ctxea)", "eta-eta'eta(etxea)"},  // punctuation splits words
        {"zzz cta2 12.5", "zzz cta2 12.5"},            // no correction or none needed
        {"ñcta cta\xc3\xb1", "ñcta cta\xc3\xb1"},      // UTF-8 letters stay inside words
    };
    for (const auto& test : cases)
        EXPECT_EQ(spelling::CorrectText(test.first, reps, accepts), test.second) << test.first;
}

// Groups of cases for the comparison with the plain search, which the sanitizers slow down
// more than anything else in the suite.
#ifdef ZALDORIN_SANITIZED
constexpr int kSearchGroups = 20;
constexpr int kPlainSteps = 50000;
#else
constexpr int kSearchGroups = 200;
constexpr int kPlainSteps = 2000000;
#endif

TEST_F(SpellingTest, FastSearchMatchesThePlainSearch) {
    std::mt19937 random(20261215);
    auto number = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    auto text = [&](int low, int high) {
        std::string s;
        for (int n = number(low, high); n > 0; --n) s += "abcm"[number(0, 3)];
        return s;
    };
    size_t cases = 0, found = 0, overBudget = 0;
    for (int group = 0; group < kSearchGroups; ++group) {
        // One lexicon for a group of cases: words that the tables can reach from the words
        // searched, and random ones.
        std::vector<std::string> words;
        SpellingFiles files;
        files.words.clear();
        for (int i = 0; i < 12; ++i) {
            words.push_back(text(2, 8 + 4 * (group % 3)));
            files.words += words.back() + "\n";
        }
        Load(files);
        for (int i = 0; i < 20; ++i) {
            reps.clear();
            for (int n = number(1, 6); n > 0; --n) reps.emplace(text(1, 2), text(0, 2));
            std::string word = words[number(0, int(words.size()) - 1)];
            // Break a lexicon word with a few reversed substitutions, or take a random word.
            if (number(0, 3) == 0) {
                word = text(1, 14);
            } else {
                for (int n = number(1, 3); n > 0; --n) {
                    auto entry = std::next(reps.begin(), number(0, int(reps.size()) - 1));
                    const size_t at =
                        entry->second.empty() ? std::string::npos : word.find(entry->second);
                    if (at != std::string::npos)
                        word.replace(at, entry->second.size(), entry->first);
                }
            }
            if (hunspell->spell(word)) continue;
            PlainSearch plain(reps, accepts, kPlainSteps);
            std::string expected;
            const bool plainFound = plain.Run(word, 0, expected);
            if (plain.CutOff()) continue;
            const bool withinBudget = plain.Distinct() <= spelling::kMaxLexiconLookupsPerWord;
            if (!withinBudget) ++overBudget;
            std::string corrected;
            const bool fastFound = spelling::CorrectToken(word, 0, reps, accepts, corrected);
            ++cases;
            found += fastFound;
            std::string table;
            for (const auto& entry : reps) table += entry.first + ">" + entry.second + " ";
            ASSERT_EQ(fastFound, plainFound && withinBudget) << word << " with " << table;
            if (fastFound) {
                ASSERT_EQ(corrected, expected) << word << " with " << table;
            }
        }
    }
    // The comparison means something only if both outcomes occur often.
    EXPECT_GT(cases, size_t(kSearchGroups) * 10);
    EXPECT_GT(found, cases / 5);
    EXPECT_LT(found, cases - cases / 5);
    RecordProperty("over_budget", int(overBudget));
}

}  // namespace
