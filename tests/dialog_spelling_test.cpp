// The dialog's spelling data at start-up: where it is looked for, what the option does without
// it, and a corrected page through the OCR button.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <hunspell.hxx>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "dialog_access.h"
#include "test_support.h"

using namespace zaldorin_test;
using Access = DialogTestAccess;

namespace {

// Must match the warning in InitSpellChecker word for word, line break included, in its
// untranslated form.
const char kMissingData[] =
    "Ez dira aurkitu zuzentzaile ortografikoaren datu-fitxategiak.\nZuzentzaile ortografikoa "
    "pasatzeko aukera ezingo da aukeratu.";

// Gives a test its own folder and a log capture. The capture is a member, so it is in place before
// a test body builds a dialog and also gets the warnings of the constructor.
class SpellingDataTest : public testing::Test {
  protected:
    void SetUp() override {
        dir = MakeTempDir("spelling");
        // A fatal failure here keeps the test body from running, so no test writes to paths built
        // on an empty folder name.
        ASSERT_FALSE(dir.empty());
    }

    // A dialog whose spelling data is exactly `files`.
    std::unique_ptr<MainDialog> DialogWith(const SpellingFiles& files) {
        const std::string base = MakeTempDir("data");
        // EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(MakeSpellingData(base, files));
        // Needed only while the constructor runs: it works out the paths of the spelling files
        // there and hands them to the background reading as copies. The variable can therefore be
        // put back on return, even if the lexicon is still being read.
        ScopedEnv prefix("TESSDATA_PREFIX", base.c_str());
        return std::make_unique<MainDialog>();
    }

    std::string dir;
    CapturedLog log;
};

// Checks the state a dialog starts in. Asking for the lexicon first waits for the background
// reading, so the later checks see a finished start-up. The option must be unchecked in both
// cases, since correction is off until the user asks for it.
void ExpectUsable(MainDialog& dialog, const CapturedLog& log, bool usable) {
    EXPECT_EQ(Access::Lexicon(dialog) != nullptr, usable);
    EXPECT_EQ(Access::SpellingOption(dialog).IsEnabled(), usable);
    EXPECT_FALSE(Access::SpellingOption(dialog).IsChecked());
    if (usable) {
        EXPECT_TRUE(log.records.empty());
    } else {
        // Guards the records[0] below. ASSERT leaves only this helper, so the calling test goes on
        // after a failure.
        ASSERT_EQ(log.records.size(), 1u);
        EXPECT_EQ(log.records[0].first, wxLOG_Warning);
        EXPECT_EQ(log.records[0].second, kMissingData);
        // The table is loaded only when the three required files are all there; with one missing,
        // even a table file that exists is left unread.
        EXPECT_TRUE(Access::Table(dialog).empty());
    }
}

TEST_F(SpellingDataTest, OptionNeedsTheThreeRequiredFiles) {
    struct Case {
        const char* name;
        bool aff, dic, mut;
        // Text of the personal dictionary beside the data; an empty string means that no word of
        // it is expected.
        const char* personal;
    };
    const Case cases[] = {
        {"All", true, true, true, "zaldorin\n"}, {"NoPersonal", true, true, true, ""},
        {"NoAffixFile", false, true, true, ""},  {"NoDictionary", true, false, true, ""},
        {"NoTable", true, true, false, ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // One capture serves all the cases and ExpectUsable wants exactly one record, so a warning
        // left from the case before would be counted too.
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
            Hunspell& lexicon = *Access::Lexicon(*dialog);
            EXPECT_TRUE(lexicon.spell(std::string("kaixo")));
            // The first character tells whether the case has personal words: "zaldorin" must be
            // accepted in All, where it is 'z', and rejected in NoPersonal, where it is the
            // terminating NUL.
            EXPECT_EQ(lexicon.spell(std::string("zaldorin")), *test.personal != '\0');
            EXPECT_EQ(Access::Table(*dialog).size(), 1u);
        }
    }
}

TEST_F(SpellingDataTest, DataFolderIsTheTessdataSubfolderOfThePrefix) {
    const std::string base = dir + "/oinarria";
    ASSERT_TRUE(MakeSpellingData(base, SpellingFiles{}));
    // Data lying in the prefix itself is not looked at.
    ASSERT_TRUE(MakeSpellingData(dir + "/zuzenean", SpellingFiles{}));
    // Names the folder that holds the files themselves. The dialog adds tessdata to whatever the
    // prefix says, so it looks in zuzenean/tessdata/tessdata and finds nothing.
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

TEST_F(SpellingDataTest, EmptyOrUnreadablePrefixMeansTheWorkingFolder) {
    // The working folder belongs to the whole process, so it is kept here and put back at the end
    // for the tests that follow.
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_TRUE(MakeSpellingData(dir + "/lana", SpellingFiles{}));
    // Both values reach DataBase() as a set variable and become an empty string, the second
    // because its bytes are not UTF-8. The data folder is then the relative path tessdata, not the
    // one beside the program.
    for (const char* value : {"", "\xff\xfe"}) {
        SCOPED_TRACE(testing::PrintToString(value));
        ScopedEnv prefix("TESSDATA_PREFIX", value);
        for (bool dataHere : {true, false}) {
            log.records.clear();
            // The lexicon paths are relative here, so the folder may change only between dialogs:
            // ExpectUsable waits for the reading to end, and the dialog is gone before the next
            // pass.
            ASSERT_EQ(chdir(dataHere ? (dir + "/lana").c_str() : dir.c_str()), 0);
            MainDialog dialog;
            ExpectUsable(dialog, log, dataHere);
        }
    }
    ASSERT_EQ(chdir(previous), 0);
}

// The build puts the Basque lexicon and our table next to the program.
TEST_F(SpellingDataTest, WithoutPrefixTheDataNextToTheProgramIsUsed) {
    // A null value leaves the variable unset, which is not the same as empty: only when getenv
    // returns null does DataBase() fall back to the program's folder.
    ScopedEnv prefix("TESSDATA_PREFIX", nullptr);
    MainDialog dialog;
    ExpectUsable(dialog, log, true);
    Hunspell* lexicon = Access::Lexicon(dialog);
    ASSERT_NE(lexicon, nullptr);
    EXPECT_TRUE(lexicon->spell(std::string("etxea")));
    // Paired with the check above: a lexicon that accepted everything would pass the first and
    // fail this one.
    EXPECT_FALSE(lexicon->spell(std::string("etxca")));
    EXPECT_FALSE(Access::Table(dialog).empty());
}

// The dialog checks only that the required files exist, so damaged ones still leave the option
// usable. The test asks for a lexicon object that can be called without crashing, not for one that
// knows words.
TEST_F(SpellingDataTest, BrokenLexiconFilesDoNotCrash) {
    SpellingFiles files;
    files.words = "\xff\xfe not a dictionary\n";
    files.personal = "\x01\x02\n";
    const std::string base = MakeTempDir("broken");
    ASSERT_TRUE(MakeSpellingData(base, files));
    const std::string data = base + "/tessdata/";
    ASSERT_TRUE(WriteFile(data + spelling::kAffixFile, "SET \xff\nPFX A Y 1\nPFX A 0\n"));
    // Present but unreadable: the personal dictionary is a folder.
    unlink((data + spelling::kPersonalFile).c_str());
    // The file has to be unlinked first, as mkdir fails on a name already taken. UsableDictionary
    // passes over a folder because it is not a regular file.
    ASSERT_EQ(mkdir((data + spelling::kPersonalFile).c_str(), 0755), 0);
    ScopedEnv prefix("TESSDATA_PREFIX", base.c_str());
    MainDialog dialog;
    Hunspell* lexicon = Access::Lexicon(dialog);
    ASSERT_NE(lexicon, nullptr);
    const spelling::Lexicon accepts = [&](const std::string& w) { return lexicon->spell(w); };
    std::string corrected;
    // The table itself is intact, so candidates may be tried, but the damaged lexicon must accept
    // none of them. That gives false, not a made-up correction.
    EXPECT_FALSE(spelling::CorrectToken("cta", 0, Access::Table(dialog), accepts, corrected));
}

// Data folders as a broken disk, a wrong copy or a user's script may leave them: the dialog
// starts, says what is missing where a file is not one, and corrects with whatever loaded.
TEST_F(SpellingDataTest, BadDataFoldersNeitherCrashNorHang) {
    std::string binary;
    // Repeatable bytes with every value in them: 7919 is odd, so each run of 256 holds all 256
    // values once, and i / 256 shifts the next run by one. Index 0 gives 0, index 1 gives 239 and
    // index 256 gives 1.
    for (int i = 0; i < 65536; ++i) binary += char((i * 7919 + i / 256) & 0xFF);
    std::string table, personal;
    for (int i = 0; i < 1000000; ++i) {
        const std::string n = std::to_string(i);
        // Five kinds of line, 200,000 of each: plain entries, patterns left empty, bytes that are
        // not UTF-8, entries with NUL bytes, and empty replacements. A line is the replacement, a
        // tab and the pattern, so i = 0 turns "b0" into "a0" and i = 4 deletes "4".
        switch (i % 5) {
            case 0:
                table += "a" + n + "\tb" + n + "\n";
                break;
            case 1:
                table += "c" + n + "\t\r\n";  // empty pattern once the CR goes
                break;
            case 2:
                table += std::string("\xff\xfe\t\xc3(", 5) + n + "\r\n";
                break;
            case 3:
                // The explicit lengths keep the NUL bytes, where a plain literal would end. All
                // these lines share one pattern, a NUL and "f", so the table must also hold
                // 200,000 entries under equal keys.
                table += std::string("e\0", 2) + n + "\t" + std::string("\0f", 2) + "\n";
                break;
            case 4:
                table += "\t" + n + "\n";
                break;
        }
        personal += "hitzpertsonal" + n + "\n";
    }
    // Comes last, so "cta" is corrected to "eta" only if the table was read to its end. No other
    // pattern in it occurs in "cta".
    table += "eta\tcta\n";
    struct Case {
        const char* name;
        const char* file;     // in tessdata
        std::string content;  // "<folder>" makes it a folder
        // False just for the folders put in place of a required file, which FileExists does not
        // count as files. Empty and binary files do exist, so the option stays on with them.
        bool usable;
    } cases[] = {
        {"HugeTable", spelling::kTableFile, table, true},
        {"EmptyAffixFile", spelling::kAffixFile, "", true},
        {"BinaryAffixFile", spelling::kAffixFile, binary, true},
        {"AffixFileIsAFolder", spelling::kAffixFile, "<folder>", false},
        {"EmptyDictionary", spelling::kDictionaryFile, "", true},
        {"BinaryDictionary", spelling::kDictionaryFile, binary, true},
        {"DictionaryCountsTooMany", spelling::kDictionaryFile, "99999999999\netxea\n", true},
        {"DictionaryIsAFolder", spelling::kDictionaryFile, "<folder>", false},
        {"TableIsAFolder", spelling::kTableFile, "<folder>", false},
        {"HugePersonalDictionary", spelling::kPersonalFile, "1000000\n" + personal, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.records.clear();
        const std::string base = MakeTempDir("bad");
        ASSERT_TRUE(MakeSpellingData(base, SpellingFiles{}));
        const std::string path = base + "/tessdata/" + c.file;
        // Clears the good file first, since mkdir would fail on an existing name. The result is
        // not checked, as there may be no such file to remove.
        unlink(path.c_str());
        if (c.content == "<folder>") {
            ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
        } else {
            ASSERT_TRUE(WriteFile(path, c.content));
        }
        ScopedEnv prefix("TESSDATA_PREFIX", base.c_str());
        MainDialog dialog;
        ExpectUsable(dialog, log, c.usable);
        // Without data Lexicon() returns null, and the callback below would call through it.
        if (!c.usable) continue;
        // A page corrected with what loaded: words of the lexicon stay, the rest is tried.
        const std::string corrected = spelling::CorrectText(
            "cta etxea hitzpertsonal999999 " + std::string(200, 'x'), Access::Table(dialog),
            [&](const std::string& w) { return Access::Lexicon(dialog)->spell(w); });
        // A long unknown word must come through whole, whatever loaded.
        EXPECT_NE(corrected.find(std::string(200, 'x')), std::string::npos);
        // The word checked is the last of the million, so the personal dictionary was read to its
        // end; "eta" shows that the main dictionary still counts beside it.
        if (std::string(c.name) == "HugePersonalDictionary") {
            EXPECT_TRUE(Access::Lexicon(dialog)->spell(std::string("hitzpertsonal999999")));
            EXPECT_EQ(corrected.substr(0, 4), "eta ");
        }
        // One line in five has an empty pattern, so 1,000,000 - 200,000 remain, and the "cta"
        // entry makes 800,001.
        if (std::string(c.name) == "HugeTable") {
            // Every line but those whose pattern is empty.
            EXPECT_EQ(Access::Table(dialog).size(), 800001u);
            // The comparison stops before the third word. Its nines match patterns such as "9" and
            // "99" with empty replacements, so shortened forms of it are tried as candidates.
            EXPECT_EQ(corrected.substr(0, 10), "eta etxea ");
        }
    }
}

// The checkbox decides: the same page is written as read, then corrected.
TEST_F(SpellingDataTest, OcrButtonCorrectsThePageWhenAskedTo) {
    auto dialog = DialogWith(SpellingFiles{});
    const std::string image = dir + "/orria.png", output = dir + "/orria.html";
    // OnOcrIt refuses an image that does not exist, so there must be a file, whatever it holds.
    ASSERT_TRUE(WriteFile(image, "not looked at by the fake engine"));
    ASSERT_TRUE(WriteFile(dir + "/engine.out", HocrPage(HocrLine("bbox 1 2 3 4", "cta beste"))));
    // FindEngine takes only an executable file, hence the mode 0755. The script ignores its
    // arguments and prints the prepared page, so both runs get the same engine output.
    ASSERT_TRUE(
        WriteFile(FakeBin() + "/ocroscript", "#!/bin/sh\ncat '" + dir + "/engine.out'\n", 0755));
    Access::ImagePath(*dialog).SetValue(image);
    Access::OutputPath(*dialog).SetValue(output);
    ForgetBrowserCalls();
    // One dialog and one output path serve both runs, so the second also shows that the option is
    // read at each press and that an existing page is replaced.
    for (bool correcting : {false, true}) {
        Access::SpellingOption(*dialog).SetValue(correcting);
        Press(*dialog, wxID_APPLY);
        EXPECT_EQ(SpanTexts(ReadFile(output)),
                  std::vector<std::string>{correcting ? "eta beste" : "cta beste"});
    }
    EXPECT_TRUE(log.records.empty());
    EXPECT_EQ(BrowserCalls(2).size(), 2u);
    ForgetBrowserCalls();
    // The script lies outside the test's own folder, so it is removed here lest a later test run
    // it as the engine.
    unlink((FakeBin() + "/ocroscript").c_str());
}

// The data the build ships: right words of Basque software messages that the lexicon alone
// rejects and a single entry turns into another word stay as they are, and the engine's
// misreadings are still fixed.
TEST_F(SpellingDataTest, ShippedDataKeepsRightTokensAndFixesMisreadings) {
    ScopedEnv prefix("TESSDATA_PREFIX", ZALDORIN_BIN_DIR);
    MainDialog dialog;
    Hunspell* lexicon = Access::Lexicon(dialog);
    ASSERT_NE(lexicon, nullptr);
    const struct {
        const char* read;
        const char* corrected;
    } cases[] = {
        // Right, and once broken: ci -> ei (e<-c), mag -> magi (gi<-g), io -> lo (l<-i),
        // bideizena -> bidetzena (tz<-iz, now only after an l).
        {"abiarazleen ci fitxategiak", "abiarazleen ci fitxategiak"},
        {"paketetik ezabatu (ez mag zintetan!)", "paketetik ezabatu (ez mag zintetan!)"},
        {"gio io none lock fts icon", "gio io none lock fts icon"},
        {"ezin da bideizena lortu", "ezin da bideizena lortu"},
        // Misread.
        {"cta cz abjarazleen", "eta ez abiarazleen"},
        {"zabalizen argja", "zabaltzen argia"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(spelling::CorrectText(c.read, Access::Table(dialog),
                                        [&](const std::string& w) { return lexicon->spell(w); }),
                  c.corrected);
    }
    EXPECT_TRUE(log.records.empty());
}

}  // namespace

// The user's own dictionary, in their data folder ($XDG_DATA_HOME/zaldorin), keeps its words as
// the one beside the data does, and both count at once. One that cannot be read is passed over
// without a word: correction goes on with the rest.
TEST_F(SpellingDataTest, UsersOwnDictionaryKeepsItsWordsFromCorrection) {
    const char* dataHome = getenv("XDG_DATA_HOME");
    // The test creates and deletes a folder under this path, so the test run must have set it; a
    // null could not be made into a string either.
    ASSERT_NE(dataHome, nullptr);
    const std::string folder = std::string(dataHome) + "/zaldorin";
    const std::string userDictionary = folder + "/" + spelling::kPersonalFile;
    std::string binary;
    for (int i = 0; i < 65536; ++i) binary += char((i * 7919 + i / 256) & 0xFF);
    // The engine's line is "cta ctxea" and the table corrects both words, so a word stays as read
    // only when a dictionary holds it. In Both, each dictionary keeps one word. In
    // UsersWithoutAnEndOrCount the only line stands where the count belongs, so "ctxea" is not
    // taken as a word and becomes "etxea".
    struct Case {
        const char* name;
        const char* besideData;  // words of the dictionary beside the data; none when empty
        std::string user;        // the user's file as written, or what stands in its place
        const char* written;     // the corrected line
    } cases[] = {
        {"NeitherDictionary", "", "<none>", "eta etxea"},
        {"UsersOwn", "", "1\nctxea\n", "eta ctxea"},
        {"Both", "cta\n", "1\nctxea\n", "cta ctxea"},
        {"UsersWithoutAnEndOrCount", "", "ctxea", "eta etxea"},
        {"UsersIsAFolder", "cta\n", "<folder>", "cta etxea"},
        {"UsersIsANamedPipe", "cta\n", "<pipe>", "cta etxea"},
        {"UsersIsBinary", "cta\n", binary, "cta etxea"},
        {"UsersCannotBeRead", "cta\n", "<unreadable>", "cta etxea"},
    };
    const std::string image = dir + "/orria.png", output = dir + "/orria.html";
    ASSERT_TRUE(WriteFile(image, "not looked at by the fake engine"));
    ASSERT_TRUE(WriteFile(dir + "/engine.out", HocrPage(HocrLine("bbox 1 2 3 4", "cta ctxea"))));
    ASSERT_TRUE(
        WriteFile(FakeBin() + "/ocroscript", "#!/bin/sh\ncat '" + dir + "/engine.out'\n", 0755));
    // Counts the pages made, not the cases: the unreadable one is skipped when run as root, and
    // the browser calls are compared with this at the end.
    size_t pages = 0;
    std::error_code ignored;
    ForgetBrowserCalls();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.records.clear();
        // Each case starts without the user's folder, so no dictionary carries over and the mkdir
        // below finds the name free.
        std::filesystem::remove_all(folder, ignored);
        if (c.user == "<unreadable>" && geteuid() == 0) continue;  // root reads it anyway
        if (c.user != "<none>") {
            ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        }
        if (c.user == "<folder>") {
            ASSERT_EQ(mkdir(userDictionary.c_str(), 0755), 0);
        } else if (c.user == "<pipe>") {
            // Opening a pipe for reading waits for a writer, and none comes here. If the dialog
            // tried to read it, the first correction would wait for the lexicon without end.
            ASSERT_EQ(mkfifo(userDictionary.c_str(), 0644), 0);
        } else if (c.user == "<unreadable>") {
            // Mode 0 makes a regular file that cannot be opened, so it passes the check on the
            // kind of file and is stopped by the check on reading.
            ASSERT_TRUE(WriteFile(userDictionary, "1\nctxea\n", 0));
        } else if (c.user != "<none>") {
            ASSERT_TRUE(WriteFile(userDictionary, c.user));
        }
        SpellingFiles files;
        files.table = "eta\tcta\netxea\tctxea\n";
        files.personal = c.besideData;
        // Built after the user's file is in place, because the constructor decides which personal
        // dictionaries are read.
        auto dialog = DialogWith(files);
        Access::ImagePath(*dialog).SetValue(image);
        Access::OutputPath(*dialog).SetValue(output);
        Access::SpellingOption(*dialog).SetValue(true);
        Press(*dialog, wxID_APPLY);
        ++pages;
        EXPECT_EQ(SpanTexts(ReadFile(output)), std::vector<std::string>{c.written});
        EXPECT_TRUE(log.records.empty()) << (log.records.empty() ? "" : log.records[0].second);
    }
    std::filesystem::remove_all(folder, ignored);
    EXPECT_EQ(BrowserCalls(pages).size(), pages);
    ForgetBrowserCalls();
    unlink((FakeBin() + "/ocroscript").c_str());
}

// The user's folder as the XDG base directories place it: XDG_DATA_HOME when it is an absolute
// path, else ~/.local/share.
TEST_F(SpellingDataTest, UsersFolderFollowsTheXdgRules) {
    const std::string home = MakeTempDir("home"), elsewhere = MakeTempDir("datuak");
    ASSERT_FALSE(home.empty() || elsewhere.empty());
    const std::string standard = home + "/.local/share/zaldorin";
    const struct {
        const char* name;
        const char* dataHome;
        std::string folder;
    } cases[] = {
        {"Set", elsewhere.c_str(), elsewhere + "/zaldorin"},
        {"Unset", nullptr, standard},
        {"Empty", "", standard},
        {"Relative", "datuak", standard},
    };
    std::error_code ignored;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // create_directories returns true only when it made a folder. Three cases share the
        // standard folder, so this holds because each pass removes it at the end.
        ASSERT_TRUE(std::filesystem::create_directories(c.folder));
        ASSERT_TRUE(WriteFile(c.folder + "/" + spelling::kPersonalFile, "1\nzaldorin\n"));
        // Declared outside the block so that the dialog outlives the changed variables. The user's
        // folder is settled in the constructor, and the checks below no longer depend on them.
        std::unique_ptr<MainDialog> dialog;
        {
            ScopedEnv homeVariable("HOME", home.c_str());
            // An empty or relative value must count as unset, so HOME decides in three of the four
            // cases; "datuak" must not be looked up under the working folder.
            ScopedEnv dataHome("XDG_DATA_HOME", c.dataHome);
            dialog = DialogWith(SpellingFiles{});
        }
        ASSERT_NE(Access::Lexicon(*dialog), nullptr);
        EXPECT_TRUE(Access::Lexicon(*dialog)->spell(std::string("zaldorin")));
        EXPECT_TRUE(log.records.empty());
        std::filesystem::remove_all(c.folder, ignored);
    }
}
