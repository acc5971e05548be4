// The spelling data at start-up, the substitution table, the correction search against a plain
// reference search, and corrected pages.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>

#include <hunspell.hxx>
#include <memory>
#include <random>
#include <set>

#include "test_support.h"
#include "zaldorin.h"

using namespace zaldorin_test;

namespace {

const char kMissingData[] =
    "Ez dira aurkitu zuzentzaile ortografikoaren datu-fitxategiak.\nZuzentzaile ortografikoa "
    "pasatzeko aukera ezingo da aukeratu.";

class SpellingTest : public testing::Test {
  protected:
    void SetUp() override {
        dir = MakeTempDir("spelling");
        ASSERT_FALSE(dir.empty());
    }

    // A dialog whose spelling data is exactly `files`.
    std::unique_ptr<MainDialog> DialogWith(const SpellingFiles& files) {
        const std::string base = MakeTempDir("data");
        EXPECT_TRUE(MakeSpellingData(base, files));
        ScopedEnv prefix("TESSDATA_PREFIX", base.c_str());
        return std::make_unique<MainDialog>();
    }

    static std::string Corrected(MainDialog& dialog, const std::string& word) {
        std::unique_ptr<char[]> corrected;
        return dialog.CorrectToken(word.c_str(), 0, corrected) ? std::string(corrected.get())
                                                               : "<none>";
    }

    std::string dir;
    CapturedLog log;
};

void ExpectUsable(MainDialog& dialog, const CapturedLog& log, bool usable) {
    EXPECT_EQ(dialog.Lexicon() != nullptr, usable);
    EXPECT_EQ(dialog.chkApplySpellChecker->IsEnabled(), usable);
    EXPECT_FALSE(dialog.chkApplySpellChecker->IsChecked());
    if (usable) {
        EXPECT_TRUE(log.records.empty());
    } else {
        ASSERT_EQ(log.records.size(), 1u);
        EXPECT_EQ(log.records[0].first, wxLOG_Warning);
        EXPECT_EQ(log.records[0].second, kMissingData);
        EXPECT_TRUE(dialog.reps.empty());
    }
}

TEST_F(SpellingTest, OptionNeedsTheThreeRequiredFiles) {
    struct Case {
        const char* name;
        bool aff, dic, mut;
        const char* personal;
    };
    const Case cases[] = {
        {"All", true, true, true, "zaldorin\n"}, {"NoPersonal", true, true, true, ""},
        {"NoAffixFile", false, true, true, ""},  {"NoDictionary", true, false, true, ""},
        {"NoTable", true, true, false, ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        log.records.clear();
        SpellingFiles files;
        files.aff = test.aff;
        files.dic = test.dic;
        files.mut = test.mut;
        files.personal = test.personal;
        auto dialog = DialogWith(files);
        const bool usable = test.aff && test.dic && test.mut;
        ExpectUsable(*dialog, log, usable);
        if (usable) {
            EXPECT_TRUE(dialog->Lexicon()->spell(std::string("kaixo")));
            EXPECT_EQ(dialog->Lexicon()->spell(std::string("zaldorin")), *test.personal != '\0');
            EXPECT_EQ(dialog->reps.size(), 1u);
        }
    }
}

TEST_F(SpellingTest, DataFolderIsTheTessdataSubfolderOfThePrefix) {
    const std::string base = dir + "/oinarria";
    ASSERT_TRUE(MakeSpellingData(base, SpellingFiles{}));
    // Data lying in the prefix itself is not looked at.
    ASSERT_TRUE(MakeSpellingData(dir + "/zuzenean", SpellingFiles{}));
    const std::string flat = dir + "/zuzenean/tessdata";
    const std::pair<std::string, bool> cases[] = {
        {base, true}, {base + "/", true}, {base + "//", true}, {flat, false}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.first);
        log.records.clear();
        ScopedEnv prefix("TESSDATA_PREFIX", test.first.c_str());
        MainDialog dialog;
        ExpectUsable(dialog, log, test.second);
    }
}

TEST_F(SpellingTest, EmptyOrUnreadablePrefixMeansTheWorkingFolder) {
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_TRUE(MakeSpellingData(dir + "/lana", SpellingFiles{}));
    for (const char* value : {"", "\xff\xfe"}) {
        SCOPED_TRACE(testing::PrintToString(value));
        ScopedEnv prefix("TESSDATA_PREFIX", value);
        for (bool dataHere : {true, false}) {
            log.records.clear();
            ASSERT_EQ(chdir(dataHere ? (dir + "/lana").c_str() : dir.c_str()), 0);
            MainDialog dialog;
            ExpectUsable(dialog, log, dataHere);
        }
    }
    ASSERT_EQ(chdir(previous), 0);
}

// The build puts the Basque lexicon and our table next to the program.
TEST_F(SpellingTest, WithoutPrefixTheDataNextToTheProgramIsUsed) {
    ScopedEnv prefix("TESSDATA_PREFIX", nullptr);
    MainDialog dialog;
    ExpectUsable(dialog, log, true);
    ASSERT_NE(dialog.Lexicon(), nullptr);
    EXPECT_TRUE(dialog.Lexicon()->spell(std::string("etxea")));
    EXPECT_FALSE(dialog.Lexicon()->spell(std::string("etxca")));
    EXPECT_FALSE(dialog.reps.empty());
}

TEST_F(SpellingTest, BrokenLexiconFilesDoNotCrash) {
    SpellingFiles files;
    files.words = "\xff\xfe not a dictionary\n";
    files.personal = "\x01\x02\n";
    const std::string base = MakeTempDir("broken");
    ASSERT_TRUE(MakeSpellingData(base, files));
    ASSERT_TRUE(WriteFile(base + "/tessdata/eus.OCR.aff", "SET \xff\nPFX A Y 1\nPFX A 0\n"));
    // Present but unreadable: the personal dictionary is a folder.
    unlink((base + "/tessdata/eus.pertsonala.dic").c_str());
    ASSERT_EQ(mkdir((base + "/tessdata/eus.pertsonala.dic").c_str(), 0755), 0);
    ScopedEnv prefix("TESSDATA_PREFIX", base.c_str());
    MainDialog dialog;
    ASSERT_NE(dialog.Lexicon(), nullptr);
    dialog.Lexicon()->spell(std::string("cta"));
    EXPECT_EQ(Corrected(dialog, "cta"), "<none>");
}

TEST_F(SpellingTest, TableLinesAreReadAsReplacementTabPattern) {
    MainDialog dialog;
    dialog.reps.clear();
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
    dialog.LoadMutationFile(file);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"a\tb", "x"}, {"end", "azkena"}, {"m", "nn"},  {"q", ""},
        {"rn", "m"},   {"rn", "rn2"},     {"rn", "rn0"}};
    const std::vector<std::pair<std::string, std::string>> loaded(dialog.reps.begin(),
                                                                  dialog.reps.end());
    EXPECT_EQ(loaded, expected);
    // A table that cannot be read leaves the table as it was.
    dialog.LoadMutationFile(dir + "/ez-dago.dic");
    EXPECT_EQ(dialog.reps.size(), expected.size());
}

TEST_F(SpellingTest, PatternsAreOrderedAsUnsignedBytes) {
    MainDialog dialog;
    dialog.reps.clear();
    const std::string file = dir + "/ordena.dic";
    ASSERT_TRUE(WriteFile(file, "1\t\xc3\xb1\n2\tz\n3\tza\n4\tA\n"));
    dialog.LoadMutationFile(file);
    std::string order;
    for (const auto& entry : dialog.reps) order += entry.second;
    EXPECT_EQ(order, "4231");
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
        auto dialog = DialogWith(files);
        EXPECT_EQ(Corrected(*dialog, test.word), test.expected);
    }
    // A start beyond the word's end finds nothing.
    auto dialog = DialogWith(SpellingFiles{});
    std::unique_ptr<char[]> corrected;
    EXPECT_FALSE(dialog->CorrectToken("cta", 4, corrected));
    EXPECT_FALSE(dialog->CorrectToken("cta", 3, corrected));
    EXPECT_TRUE(dialog->CorrectToken("cta", 0, corrected));
    EXPECT_EQ(corrected.get(), std::string("eta"));
}

// The search exactly as first written: no memory, no limit. It also counts the distinct
// candidates it offered, which the fast search looks up once each and in the same order.
class PlainSearch {
  public:
    PlainSearch(const std::multimap<std::string, std::string>& reps, Hunspell& lexicon)
        : reps(reps), lexicon(lexicon) {}

    bool Run(const std::string& word, size_t pos, std::string& found) {
        if (word.size() < pos || ++steps > kStepLimit) return false;
        for (const auto& entry : reps) {
            const size_t non = word.find(entry.first, pos);
            if (non == std::string::npos) continue;
            const std::string berria =
                word.substr(0, non) + entry.second + word.substr(non + entry.first.size());
            offered.insert(berria);
            if (lexicon.spell(berria)) {
                found = berria;
                return true;
            }
            if (Run(berria, non + entry.second.size(), found)) return true;
        }
        return Run(word, pos + 1, found);
    }

    bool TooLong() const { return steps > kStepLimit; }
    size_t Distinct() const { return offered.size(); }

  private:
    static constexpr size_t kStepLimit = 2000000;
    const std::multimap<std::string, std::string>& reps;
    Hunspell& lexicon;
    std::set<std::string> offered;
    size_t steps = 0;
};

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
    MainDialog dialog;
    // Each group of cases brings its own lexicon.
    delete dialog.Lexicon();
    dialog.lexicon = nullptr;
    size_t cases = 0, found = 0, overBudget = 0;
    for (int group = 0; group < 200; ++group) {
        // One lexicon for a group of cases: words that the tables can reach from the words
        // searched, and random ones.
        std::vector<std::string> words;
        std::string dictionary;
        for (int i = 0; i < 12; ++i) {
            words.push_back(text(2, 8 + 4 * (group % 3)));
            dictionary += words.back() + "\n";
        }
        const std::string base = dir + "/g" + std::to_string(group);
        SpellingFiles files;
        files.words = dictionary;
        ASSERT_TRUE(MakeSpellingData(base, files));
        Hunspell lexicon((base + "/tessdata/eus.OCR.aff").c_str(),
                         (base + "/tessdata/eus.OCR.dic").c_str());
        dialog.lexicon = &lexicon;
        for (int i = 0; i < 20; ++i) {
            dialog.reps.clear();
            for (int n = number(1, 6); n > 0; --n) dialog.reps.emplace(text(1, 2), text(0, 2));
            std::string word = words[number(0, int(words.size()) - 1)];
            // Break a lexicon word with a few reversed substitutions, or take a random word.
            if (number(0, 3) == 0) {
                word = text(1, 14);
            } else {
                for (int n = number(1, 3); n > 0; --n) {
                    auto entry =
                        std::next(dialog.reps.begin(), number(0, int(dialog.reps.size()) - 1));
                    const size_t at =
                        entry->second.empty() ? std::string::npos : word.find(entry->second);
                    if (at != std::string::npos)
                        word.replace(at, entry->second.size(), entry->first);
                }
            }
            if (lexicon.spell(word)) continue;
            PlainSearch plain(dialog.reps, lexicon);
            std::string expected;
            const bool plainFound = plain.Run(word, 0, expected);
            if (plain.TooLong()) continue;
            const bool withinBudget = plain.Distinct() <= MainDialog::kMaxLexiconLookupsPerWord;
            if (!withinBudget) ++overBudget;
            std::unique_ptr<char[]> corrected;
            const bool fastFound = dialog.CorrectToken(word.c_str(), 0, corrected);
            ++cases;
            found += fastFound;
            std::string table;
            for (const auto& entry : dialog.reps) table += entry.first + ">" + entry.second + " ";
            ASSERT_EQ(fastFound, plainFound && withinBudget) << word << " with " << table;
            if (fastFound) {
                ASSERT_EQ(std::string(corrected.get()), expected) << word << " with " << table;
            }
        }
        dialog.lexicon = nullptr;
    }
    // The comparison means something only if both outcomes occur often.
    EXPECT_GT(cases, 2000u);
    EXPECT_GT(found, cases / 5);
    EXPECT_LT(found, cases - cases / 5);
    RecordProperty("over_budget", int(overBudget));
}

// Corrected pages, through the whole save path.
class CorrectedPageTest : public SpellingTest {
  protected:
    // The text of every span in the written file, in document order.
    std::vector<std::string> Spans(const std::string& body, const SpellingFiles& files) {
        auto dialog = DialogWith(files);
        const std::string output = dir + "/orria.html";
        dialog->txtHtmlFilePath->SetValue(output);
        dialog->chkApplySpellChecker->SetValue(true);
        wxArrayString lines;
        std::istringstream page(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML "
            "1.0 Transitional//EN\n    http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n"
            "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n<body>\n" +
            body + "\n</body></html>");
        for (std::string line; std::getline(page, line);) lines.Add(MainDialog::FromBytes(line));
        EXPECT_TRUE(dialog->SaveToOutputFile(lines));
        written = ReadFile(output);
        std::vector<std::string> texts;
        std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> doc(
            xmlReadMemory(written.data(), int(written.size()), nullptr, nullptr, XML_PARSE_NONET),
            xmlFreeDoc);
        if (!doc) return {"<unparsed>"};
        for (xmlNodePtr node = xmlDocGetRootElement(doc.get()); node != nullptr;) {
            if (node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, BAD_CAST "span") == 0) {
                xmlChar* content = xmlNodeGetContent(node);
                texts.emplace_back(reinterpret_cast<char*>(content));
                xmlFree(content);
            }
            // Depth-first walk.
            if (node->children != nullptr) {
                node = node->children;
                continue;
            }
            while (node != nullptr && node->next == nullptr) node = node->parent;
            if (node != nullptr) node = node->next;
        }
        return texts;
    }

    std::string written;
};

TEST_F(CorrectedPageTest, RejectedWordsAreCorrectedAndTheRestKept) {
    SpellingFiles files;
    files.words = "eta\nbeste\netxea\n";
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
    ASSERT_EQ(texts.size(), std::size(cases)) << written;
    for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(texts[i], cases[i].second) << i;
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
    EXPECT_EQ(texts, (std::vector<std::string>{"eta beste eta", ""})) << written;
    EXPECT_EQ(Count(written, "left:2px"), 0u);
    EXPECT_EQ(Count(written, "<b>") + Count(written, "<b/>"), 0u);
}

TEST_F(CorrectedPageTest, ReplacementsLongerThanTheTextAreKeptWhole) {
    SpellingFiles files;
    const std::string longWord(60, 'a');
    files.words = longWord + "\n";
    files.table = longWord + "\tq\n";
    std::string input, expected;
    for (int i = 0; i < 200; ++i) {
        input += "q ";
        expected += longWord + " ";
    }
    const auto texts = Spans("<span>" + input + "</span>", files);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], expected);
}

}  // namespace
