// Drives a real MainDialog: its controls, the OCR button's outcomes with a fake engine, the
// messages about the written page, and one run of the real engine on a rendered Basque page.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/mstream.h>
#include <wx/process.h>
#include <wx/progdlg.h>

#include <algorithm>
#include <memory>

#include "dialog_access.h"
#include "hocr_header.h"
#include "programs.h"
#include "test_support.h"

using namespace zaldorin_test;
using Access = DialogTestAccess;

namespace {

// The header exactly as the engine writes it: two quotes missing and a namespaced root.
const std::string kHeader = ocroscript::kHocrHeader;

class DialogTest : public testing::Test {
  protected:
    void SetUp() override {
        dir = MakeTempDir("case");
        ASSERT_FALSE(dir.empty());
        ForgetBrowserCalls();
        dialog = std::make_unique<MainDialog>();
        image = dir + "/orria.png";
        output = dir + "/orria.html";
        ASSERT_TRUE(WriteFile(image, "not looked at by the fake engine"));
        Access::ImagePath(*dialog).SetValue(image);
        Access::OutputPath(*dialog).SetValue(output);
    }

    void TearDown() override {
        dialog.reset();
        unlink((FakeBin() + "/ocroscript").c_str());
    }

    // The engine of this test: prints the given bytes and exits with the given code. Given
    // `progress`, it first writes that into the file the dialog names for it, and notes the
    // file's name in engine.progress.
    void FakeEngine(const std::string& out, const std::string& err, int code,
                    const std::string& progress = "") {
        ASSERT_TRUE(WriteFile(dir + "/engine.out", out));
        ASSERT_TRUE(WriteFile(dir + "/engine.err", err));
        ASSERT_TRUE(WriteFile(dir + "/engine.said", progress));
        std::string script = "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + dir + "/engine.args'\n";
        if (!progress.empty())
            script += "printf '%s' \"$OCROSCRIPT_PROGRESS\" > '" + dir +
                      "/engine.progress'\ncat '" + dir +
                      "/engine.said' > \"$OCROSCRIPT_PROGRESS\"\nsleep 0.5\n";
        script += "cat '" + dir + "/engine.out'\ncat '" + dir + "/engine.err' >&2\nexit " +
                  std::to_string(code) + "\n";
        ASSERT_TRUE(WriteFile(FakeBin() + "/ocroscript", script, 0755));
    }

    // The lines as the engine would deliver them, held as the dialog holds them.
    static wxArrayString Lines(const std::string& text) {
        wxArrayString lines;
        for (const std::string& line : EngineLines(text)) lines.Add(MainDialog::FromBytes(line));
        return lines;
    }

    std::string Save(const std::string& text, bool* result = nullptr) {
        wxArrayString lines = Lines(text);
        const bool saved = Access::Save(*dialog, lines);
        if (result != nullptr) *result = saved;
        return ReadFile(output);
    }

    std::string dir, image, output;
    std::unique_ptr<MainDialog> dialog;
    CapturedLog log;
};

TEST_F(DialogTest, ControlsAreBuiltAsTheUserSeesThem) {
    EXPECT_EQ(dialog->GetTitle(), "Zaldorin");
    EXPECT_FALSE(dialog->HasFlag(wxRESIZE_BORDER));
    EXPECT_FALSE(Access::SpellingOption(*dialog).IsChecked());
    EXPECT_EQ(Access::SpellingOption(*dialog).GetLabel(), "Zuzentzaile ortografikoa pasa");
    EXPECT_EQ(Access::BrowseImage(*dialog).GetLabel(), "Arakatu");
    EXPECT_EQ(Access::BrowseOutput(*dialog).GetLabel(), "Arakatu");
    EXPECT_EQ(Access::ImagePath(*dialog).GetId(), MainDialog::ID_TEXTCTRL_IMAGE_PATH);
    EXPECT_EQ(Access::OutputPath(*dialog).GetId(), MainDialog::ID_TEXTCTRL_OUTFILE_PATH);
    const std::pair<int, const char*> buttons[] = {
        {wxID_CANCEL, "Utzi"}, {wxID_APPLY, "OCR"}, {wxID_HELP, "Laguntza"}};
    for (const auto& button : buttons) {
        wxWindow* window = dialog->FindWindow(button.first);
        ASSERT_NE(window, nullptr) << button.second;
        EXPECT_EQ(window->GetLabel(), button.second);
    }
    std::vector<wxString> boxLabels;
    for (wxWindow* child : dialog->GetChildren())
        if (dynamic_cast<wxStaticBox*>(child) != nullptr) boxLabels.push_back(child->GetLabel());
    EXPECT_EQ(boxLabels, (std::vector<wxString>{"OCRtik pasa nahi den irudiaren kokapena",
                                                "Emaitza fitxategiaren kokapena"}));
    // The sizer decides the size: both fields get usable room.
    EXPECT_GT(Access::ImagePath(*dialog).GetSize().GetWidth(), 100);
    EXPECT_TRUE(log.records.empty());
}

// The build puts the help page next to the program, as the install does.
TEST_F(DialogTest, HelpOpensTheLocalHelpPageInTheBrowser) {
    Press(*dialog, wxID_HELP);
    auto calls = BrowserCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(log.records.empty());
    if (*ZALDORIN_HELP_HOST != '\0') {
        EXPECT_EQ(calls[0], ZALDORIN_HELP_HOST "/dokumentuak/ocr_laguntza.html");
        return;
    }
    const std::string page = ZALDORIN_BIN_DIR "/dokumentuak/ocr_laguntza.html";
    // GIO hands a local file's address to its handler as a path.
    const std::string url = wxFileSystem::FileNameToURL(wxFileName(page)).ToStdString();
    EXPECT_TRUE(calls[0] == url || "file://" + calls[0] == url) << calls[0];
    EXPECT_EQ(url.compare(0, 7, "file://"), 0);
    EXPECT_NE(ReadFile(page).find(spelling::kPersonalFile), std::string::npos);

    // A help page beside the spelling data comes first.
    ForgetBrowserCalls();
    const std::string base = MakeTempDir("help");
    ASSERT_EQ(mkdir((base + "/dokumentuak").c_str(), 0755), 0);
    ASSERT_TRUE(WriteFile(base + "/dokumentuak/ocr_laguntza.html", "<html/>"));
    ScopedEnv prefix("TESSDATA_PREFIX", base.c_str());
    Press(*dialog, wxID_HELP);
    calls = BrowserCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].find(base + "/dokumentuak/ocr_laguntza.html"), std::string::npos)
        << calls[0];
}

TEST_F(DialogTest, SuccessfulRunWritesThePageAndOpensIt) {
    FakeEngine(HocrPage(HocrLine("bbox 10 20 300 60", "Kaixo mundua")), "", 0);
    Press(*dialog, wxID_APPLY);
    EXPECT_TRUE(log.records.empty());
    const std::string written = ReadFile(output);
    EXPECT_NE(written.find("style=\"position:absolute; left:10px; top:20px;\""), std::string::npos)
        << written;
    EXPECT_NE(written.find("Kaixo mundua"), std::string::npos);
    const auto calls = BrowserCalls();
    ASSERT_EQ(calls.size(), 1u);
    // GIO hands a local file's address to its handler as a path.
    const std::string url = wxFileSystem::FileNameToURL(wxFileName(output)).ToStdString();
    EXPECT_TRUE(calls[0] == url || "file://" + calls[0] == url) << calls[0];
    // The state between runs is restored.
    EXPECT_EQ(Access::Progress(*dialog), nullptr);
    EXPECT_FALSE(Access::Timer(*dialog).IsRunning());
}

// Far more than a pipe holds, on both streams: the engine must never block on a full pipe.
TEST_F(DialogTest, LargeOutputIsReadWhole) {
    std::string body, noise;
    for (int i = 0; i < 20000; ++i) {
        body += HocrLine("bbox " + std::to_string(i) + " 2 3 4", "lerroa " + std::to_string(i));
        noise += "abisua " + std::to_string(i) + "\n";
    }
    FakeEngine(HocrPage(body), noise, 0);
    Press(*dialog, wxID_APPLY);
    EXPECT_TRUE(log.records.empty());
    const std::string written = ReadFile(output);
    EXPECT_EQ(Count(written, "style=\"position:absolute;"), 20000u);
    EXPECT_NE(written.find("left:19999px;"), std::string::npos);

    FakeEngine(body, noise, 1);
    Press(*dialog, wxID_APPLY);
    ASSERT_EQ(log.At(wxLOG_Error).size(), 1u);
    EXPECT_TRUE(log.At(wxLOG_Error)[0].EndsWith("abisua 19999\n"));
}

TEST_F(DialogTest, ImagePathReachesTheEngineAsOneArgument) {
    const std::string tricky = dir + "/\" --tesslanguage=eng \"irudia ñ.png";
    ASSERT_TRUE(WriteFile(tricky, "x"));
    Access::ImagePath(*dialog).SetValue(wxString::FromUTF8(tricky));
    FakeEngine(HocrPage(""), "", 0);
    Press(*dialog, wxID_APPLY);
    EXPECT_EQ(ReadFile(dir + "/engine.args"),
              "recognize\n--tesslanguage=eus\n--\n" + tricky + "\n");
}

// A relative path that looks like an option is still the image for the real engine.
TEST_F(DialogTest, ImagePathThatLooksLikeAnOptionIsAnImage) {
    unlink((FakeBin() + "/ocroscript").c_str());
    ScopedEnv path("PATH", (FakeBin() + ":" ZALDORIN_BIN_DIR ":" + getenv("PATH")).c_str());
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    ASSERT_TRUE(WriteFile("--help", "not an image"));
    Access::ImagePath(*dialog).SetValue("--help");
    Press(*dialog, wxID_APPLY);
    ASSERT_EQ(chdir(previous), 0);
    ASSERT_EQ(log.At(wxLOG_Error).size(), 1u);
    EXPECT_TRUE(log.At(wxLOG_Error)[0].Contains("ezin da irudia irakurri: --help"))
        << log.At(wxLOG_Error)[0];
    EXPECT_FALSE(Exists(output));
}

// Every outcome of the button that ends in a message, with what must or must not follow.
struct Outcome {
    const char* name;
    const char* imagePath;  // "" keeps the fixture's image; a value relative to the case folder
    const char* out;
    const char* err;
    int code;
    wxLogLevel level;
    const char* message;
    bool engineRuns;
};

class OutcomeTest : public DialogTest, public testing::WithParamInterface<Outcome> {};

TEST_P(OutcomeTest, ReportsAndWritesNothing) {
    const Outcome& outcome = GetParam();
    if (std::string(outcome.imagePath) == "<empty>")
        Access::ImagePath(*dialog).SetValue("");
    else if (*outcome.imagePath != '\0')
        Access::ImagePath(*dialog).SetValue(dir + "/" + outcome.imagePath);
    FakeEngine(outcome.out, outcome.err, outcome.code);
    Press(*dialog, wxID_APPLY);

    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].first, outcome.level);
    EXPECT_EQ(log.records[0].second, wxString::FromUTF8(outcome.message));
    EXPECT_EQ(Exists(dir + "/engine.args"), outcome.engineRuns);
    EXPECT_FALSE(Exists(output));
    EXPECT_TRUE(NoBrowserCalls());
    EXPECT_EQ(Access::Progress(*dialog), nullptr);
}

const std::string kDocument = HocrPage(HocrLine("bbox 1 2 3 4", "hitza"));

INSTANTIATE_TEST_SUITE_P(
    Messages, OutcomeTest,
    testing::Values(
        Outcome{"MissingImage", "ez-dago.png", "", "", 0, wxLOG_Error,
                "Kontuz!\nIrudi fitxategia ez da existitzen.", false},
        Outcome{"EmptyImagePath", "<empty>", "", "", 0, wxLOG_Error,
                "Kontuz!\nIrudi fitxategia ez da existitzen.", false},
        Outcome{"ImagePathIsAFolder", ".", "", "", 0, wxLOG_Error,
                "Kontuz!\nIrudi fitxategia ez da existitzen.", false},
        // Also when a document came with the failure: only the error counts.
        Outcome{"EngineError", "", kDocument.c_str(), "lehen lerroa\n100% %s %d\n", 3, wxLOG_Error,
                "OCR prozesua errorearekin amaitu da:\n\nlehen lerroa\n100% %s %d\n", true},
        Outcome{"EngineErrorLastLineUnended", "", "", "ezin da irudia irakurri: ñ", 1, wxLOG_Error,
                "OCR prozesua errorearekin amaitu da:\n\nezin da irudia irakurri: ñ\n", true},
        Outcome{"EngineFailsSilently", "", kDocument.c_str(), "", 2, wxLOG_Error,
                "OCR prozesua errore ezezagun batekin amaitu da.", true},
        Outcome{"NoResult", "", "", "", 0, wxLOG_Warning, "OCR prozesuak ez du emaitzik itzuli.",
                true}),
    [](const testing::TestParamInfo<Outcome>& info) { return std::string(info.param.name); });

TEST_F(DialogTest, ExistingOutputThatCannotBeWrittenIsNotOverwritten) {
    ASSERT_TRUE(WriteFile(output, "zaharra", 0444));
    // Root may write anything a mode forbids; an immutable file stops even root.
    const bool immutable =
        access(output.c_str(), W_OK) == 0 && Execute({"chattr", "+i", output}).Succeeded();
    if (access(output.c_str(), W_OK) == 0) GTEST_SKIP() << "cannot make a file unwritable here";
    FakeEngine(kDocument, "", 0);
    Press(*dialog, wxID_APPLY);
    if (immutable) Execute({"chattr", "-i", output});

    ASSERT_EQ(log.At(wxLOG_Error).size(), 1u);
    EXPECT_EQ(log.At(wxLOG_Error)[0], "Kontuz!\n" + output + " berridazteko baimenik ez duzu.");
    EXPECT_FALSE(Exists(dir + "/engine.args"));
    EXPECT_EQ(ReadFile(output), "zaharra");
}

TEST_F(DialogTest, EngineThatCannotStartEndsInTheUnknownError) {
    {
        ScopedEnv path("PATH", (dir + "/hutsa").c_str());
        Press(*dialog, wxID_APPLY);
    }

    const auto errors = log.At(wxLOG_Error);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back(), "OCR prozesua errore ezezagun batekin amaitu da.");
    EXPECT_FALSE(Exists(output));
    EXPECT_TRUE(NoBrowserCalls());
}

TEST_F(DialogTest, PageThatCannotBeWrittenIsReportedAndNotShown) {
    // A missing folder fails at opening, a full device at writing.
    for (const std::string& target : {dir + "/ez-dago/orria.html", std::string("/dev/full")}) {
        SCOPED_TRACE(target);
        log.records.clear();
        Access::OutputPath(*dialog).SetValue(target);
        for (const std::string& page : {kDocument, std::string("ez da XML\n")}) {
            FakeEngine(page, "", 0);
            Press(*dialog, wxID_APPLY);
            const auto errors = log.At(wxLOG_Error);
            ASSERT_FALSE(errors.empty());
            EXPECT_TRUE(errors.back().StartsWith("Errorea!\n" + target)) << errors.back();
        }
    }
    wxArrayString lines = Lines(kDocument);
    EXPECT_FALSE(Access::Save(*dialog, lines));
    EXPECT_TRUE(NoBrowserCalls());
}

class FailedWriteTest : public DialogTest, public testing::WithParamInterface<Failure> {};

std::string FailureName(const testing::TestParamInfo<Failure>& info) {
    const char* const names[] = {"FullDisk", "ReadOnlyFolder", "PathIsAFolder", "MissingFolder"};
    return names[static_cast<int>(info.param)];
}

// Whatever stops the write, the user's previous page stays as it was, they are told why and
// where, and no browser opens on it.
TEST_P(FailedWriteTest, KeepsThePreviousPageAndSaysSo) {
    FailingTarget target;
    if (!PrepareFailure(GetParam(), dir, &target))
        GTEST_SKIP() << "this machine cannot set the failure up";
    const std::vector<std::string> before = Entries(target.folder);
    Access::OutputPath(*dialog).SetValue(target.path);
    for (const std::string& page : {kDocument, std::string("ez da XML\n")}) {
        SCOPED_TRACE(page);
        log.records.clear();
        FakeEngine(page, "", 0);
        Press(*dialog, wxID_APPLY);
        const auto errors = log.At(wxLOG_Error);
        ASSERT_FALSE(errors.empty());
        // A read-only file system already fails the check for an existing page.
        EXPECT_TRUE(errors.back().StartsWith("Errorea!\n" + target.path) ||
                    errors.back().StartsWith("Kontuz!\n" + target.path))
            << errors.back();
        if (errors.back().StartsWith("Errorea!")) {
            // The system's reason before ours.
            ASSERT_EQ(errors.size(), 2u);
            EXPECT_NE(errors[0].Find(target.path), wxNOT_FOUND) << errors[0];
        }
        if (!target.old.empty()) {
            EXPECT_EQ(ReadFile(target.path), target.old);
        }
        EXPECT_EQ(Entries(target.folder), before);
    }
    EXPECT_TRUE(NoBrowserCalls());
}

INSTANTIATE_TEST_SUITE_P(Failures, FailedWriteTest,
                         testing::Values(Failure::kFullDisk, Failure::kReadOnlyFolder,
                                         Failure::kPathIsFolder, Failure::kMissingFolder),
                         FailureName);

TEST_F(DialogTest, ProgressKeepsMovingAndNeverReachesTheEnd) {
    wxProgressDialog*& progress = Access::Progress(*dialog);
    progress = new wxProgressDialog("t", "m", 150, dialog.get(), wxPD_APP_MODAL);
    std::vector<int> shown;
    for (int i = 0; i < 300; ++i) {
        Access::Tick(*dialog);
        shown.push_back(progress->GetValue());
    }
    EXPECT_EQ(shown[0], 1);
    EXPECT_EQ(shown[148], 149);
    EXPECT_EQ(shown[149], 2);  // after 149 the count starts again
    EXPECT_EQ(*std::max_element(shown.begin(), shown.end()), 149);
    // A tick that finds the lock taken leaves the dialog alone.
    const int before = Access::ProgressValue(*dialog);
    ASSERT_EQ(Access::Mutex().Lock(), wxMUTEX_NO_ERROR);
    Access::Tick(*dialog);
    Access::Mutex().Unlock();
    EXPECT_EQ(Access::ProgressValue(*dialog), before);
    delete progress;
    progress = nullptr;
    Access::Tick(*dialog);
    EXPECT_EQ(Access::ProgressValue(*dialog), before);
}

// A document's bar shows the share of its pages read, and its message counts them; a single
// page's bar only moves, as does one whose engine has told nothing (yet) or nothing sound.
TEST_F(DialogTest, ProgressCountsTheDocumentsPages) {
    wxProgressDialog*& progress = Access::Progress(*dialog);
    progress = new wxProgressDialog("t", "m", 150, dialog.get(), wxPD_APP_MODAL);
    const std::string file = dir + "/progress";
    Access::ProgressFile(*dialog) = file;
    const std::string wait = "Itxaron prozesua amaitu arte mesedez, luze jo baitezake.";
    const struct {
        const char* said;
        int value;  // 0: moves on by one
        const char* message;
    } cases[] = {
        {"0/48\n", 1, "0/48 orrialde irakurrita"},
        {"0/48\n1/48\n2/48\n", 7, "2/48 orrialde irakurrita"},
        {"0/48\n1/48\n2/48\n3/", 7, "2/48 orrialde irakurrita"},  // the next line half written
        {"0/48\n47/48\n48/48\n", 149, "48/48 orrialde irakurrita"},
        {"0/1\n", 0, nullptr},
        {"0/1\n1/1\n", 0, nullptr},
        {"", 0, nullptr},
        {"bost/48\n", 0, nullptr},
        {"49/48\n", 0, nullptr},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.said);
        ASSERT_TRUE(WriteFile(file, test.said));
        const int before = Access::ProgressValue(*dialog);
        Access::Tick(*dialog);
        if (test.value == 0) {
            EXPECT_EQ(progress->GetValue(), before >= 149 ? 2 : before + 1);
            continue;
        }
        EXPECT_EQ(progress->GetValue(), test.value);
        EXPECT_EQ(progress->GetMessage(), wait + "\n" + test.message);
    }
    // No file: the bar moves.
    unlink(file.c_str());
    const int before = Access::ProgressValue(*dialog);
    Access::Tick(*dialog);
    EXPECT_EQ(Access::ProgressValue(*dialog), before + 1);
    delete progress;
    progress = nullptr;
    Access::ProgressFile(*dialog).clear();
}

// The engine is told where to say how far it is, the file is gone after the run, and what the
// engine said there never shows, on success or on failure.
TEST_F(DialogTest, TheEnginesProgressStaysOutOfItsMessages) {
    FakeEngine(HocrPage(HocrLine("bbox 10 20 300 60", "Kaixo mundua")), "", 0, "0/3\n1/3\n");
    Press(*dialog, wxID_APPLY);
    EXPECT_TRUE(log.records.empty());
    const std::string named = ReadFile(dir + "/engine.progress");
    EXPECT_FALSE(named.empty());
    EXPECT_FALSE(wxFileName::FileExists(named)) << named;
    EXPECT_TRUE(Access::ProgressFile(*dialog).empty());
    EXPECT_NE(ReadFile(output).find("Kaixo mundua"), std::string::npos);

    FakeEngine("", "ocroscript: ezin da irakurri\n", 1, "0/3\n1/3\n");
    Press(*dialog, wxID_APPLY);
    ASSERT_EQ(log.At(wxLOG_Error).size(), 1u);
    EXPECT_EQ(log.At(wxLOG_Error)[0],
              "OCR prozesua errorearekin amaitu da:\n\nocroscript: ezin da irakurri\n");
    EXPECT_FALSE(wxFileName::FileExists(ReadFile(dir + "/engine.progress")));
}

TEST(ReadAllLines, SplitsAtEveryLineEndAndKeepsTheLastLine) {
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"", {}},
        {"\n", {""}},
        {"bat\nbi\n", {"bat", "bi"}},
        {"bat\nbi", {"bat", "bi"}},
        {"bat\r\nbi\r\n", {"bat", "bi"}},
        {"bat\rbi\r", {"bat", "bi"}},
        {"bat\r\rbi", {"bat", "", "bi"}},
        {"\n\nhiru", {"", "", "hiru"}},
        // A CR LF split across the reader's chunks is still one line end.
        {std::string(8191, 'a') + "\r\nb", {std::string(8191, 'a'), "b"}},
        {"ñ \xff\x01 byte", {"ñ \xff\x01 byte"}},
    };
    for (const auto& test : cases) {
        wxMemoryInputStream stream(test.first.data(), test.first.size());
        wxArrayString lines;
        EXPECT_TRUE(MainDialog::ReadAllLines(stream, lines));
        std::vector<std::string> bytes;
        for (const wxString& line : lines) bytes.push_back(MainDialog::ToBytes(line));
        EXPECT_EQ(bytes, test.second) << testing::PrintToString(test.first);
    }
}

// The page itself is written as repaired text (page_test); the user hears of it only when the
// correction was asked for and so could not be done.
TEST_F(DialogTest, UnparsableOutputIsWrittenWarningOnlyWhenCorrecting) {
    const std::string broken = kHeader + "<body><span title=\"bbox 1 2 3 4\">a & b</body>\n";
    for (bool correcting : {false, true}) {
        SCOPED_TRACE(correcting);
        log.records.clear();
        Access::SpellingOption(*dialog).SetValue(correcting);
        bool saved = false;
        EXPECT_NE(Save(broken, &saved).find("a & b</body>"), std::string::npos);
        EXPECT_TRUE(saved);
        if (correcting) {
            ASSERT_EQ(log.records.size(), 1u);
            EXPECT_EQ(log.records[0].first, wxLOG_Warning);
            EXPECT_EQ(log.records[0].second,
                      "Ezin izan da emaitza kargatu zuzendu ahal "
                      "izateko.\nBere hortan gordeko da.");
        } else {
            EXPECT_TRUE(log.records.empty());
        }
    }
    // No output at all: an empty file.
    EXPECT_EQ(Save(""), "");
}

TEST_F(DialogTest, BytesReachTheFileUnchanged) {
    const std::string words =
        "Iñaki \xE2\x80\x9C"
        "kakotxak\xE2\x80\x9D eta \xE2\x82\xAC 5 \xC3\xBC";
    const std::string written = Save(HocrPage(HocrLine("bbox 1 2 3 4", words)));
    EXPECT_NE(written.find(">" + words + "<"), std::string::npos) << written;
    // Not UTF-8: not parsed, but every byte kept.
    const std::string raw = kHeader + "<body>\xff\xfe\x01 ñ</body></html>\n";
    EXPECT_NE(Save(raw).find("<body>\xff\xfe\x01 ñ</body>"), std::string::npos);
}

// An engine that dies or prints what no engine should: the user hears of it, and the page
// they had is kept unless a new one came.
TEST_F(DialogTest, EngineFaultsLoseNothing) {
    const std::string half = kHeader + "<body>\n<span class=\"ocr_line\" title=\"bbox 1 2";
    struct Fault {
        const char* name;
        std::string out, err;
        const char* end;    // how the engine ends
        const char* error;  // what the user is told
    } faults[] = {
        {"killed mid-page", half, "", "kill -KILL $$",
         "OCR prozesua errore ezezagun batekin amaitu da."},
        {"killed after a complaint", half, "orria erdizka\n", "kill -TERM $$",
         "OCR prozesua errorearekin amaitu da:\n\norria erdizka\n"},
        {"NUL and bytes that are not UTF-8 in its complaint", "",
         std::string("ezin\0da \xff\xc3( irakurri\n", 21), "exit 1",
         "OCR prozesua errorearekin amaitu da:\n\nezin\xef\xbf\xbd"
         "da \xc3\xbf\xc3\x83( irakurri\n"},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        log.records.clear();
        ASSERT_TRUE(WriteFile(output, "lehengo orria"));
        FakeEngine(fault.out, fault.err, 0);
        // The fake's last line is its exit: the fault replaces it.
        std::string script = ReadFile(FakeBin() + "/ocroscript");
        script.replace(script.rfind("exit 0"), 6, fault.end);
        ASSERT_TRUE(WriteFile(FakeBin() + "/ocroscript", script, 0755));
        Press(*dialog, wxID_APPLY);
        const auto errors = log.At(wxLOG_Error);
        ASSERT_EQ(errors.size(), 1u);
        // A line that is not UTF-8 is shown as Latin-1, a NUL as U+FFFD: all of it is seen.
        EXPECT_EQ(errors[0], wxString::FromUTF8(fault.error));
        EXPECT_EQ(ReadFile(output), "lehengo orria");
        EXPECT_TRUE(NoBrowserCalls());
        EXPECT_EQ(Access::Progress(*dialog), nullptr);
    }

    // A page with NUL bytes and bytes that are not UTF-8 does not parse; it is written byte
    // for byte and shown.
    log.records.clear();
    const std::string page =
        HocrPage(HocrLine("bbox 1 2 3 4", std::string("hi\0tza \xff\xfe \xc3(", 13)));
    FakeEngine(page, "", 0);
    Press(*dialog, wxID_APPLY);
    EXPECT_TRUE(log.records.empty());
    EXPECT_NE(ReadFile(output).find(std::string("hi\0tza \xff\xfe \xc3(", 13)), std::string::npos);
    EXPECT_EQ(BrowserCalls().size(), 1u);
}

// Far more than any page, on both streams at once: nothing blocks, every line arrives. The
// sanitizers' realloc copies every time the toolkit's buffer grows, so there it is a tenth.
#ifdef ZALDORIN_SANITIZED
constexpr int kHugeLines = 60000;
#else
constexpr int kHugeLines = 600000;
#endif

TEST_F(DialogTest, HugeOutputOnBothStreamsIsReadWhole) {
    const std::string page = HocrPage("@");
    ASSERT_TRUE(WriteFile(dir + "/head", page.substr(0, page.find('@'))));
    ASSERT_TRUE(WriteFile(dir + "/tail", page.substr(page.find('@') + 1)));
    // About 50 MB of lines, 5 MB of complaints in the middle of them (a tenth sanitized).
    const std::string lines =
        "awk -v from=$1 -v to=$2 'BEGIN { for (i = from; i < to; i++) printf "
        "\"<span class=\\\"ocr_line\\\" title=\\\"bbox %d 2 3 4\\\">lerro luze samarra %d "
        "xxxxxxxxxxxxxxxxxxxxxxxxxxx</span>\\n\", i, i }'";
    const std::string script =
        "#!/bin/sh\nlines() { " + lines + "; }\ncat '" + dir + "/head'\nlines 0 " +
        std::to_string(kHugeLines / 2) + "\nawk 'BEGIN { for (i = 0; i < " +
        std::to_string(kHugeLines / 6) +
        "; i++) printf \"abisu luzea %d yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy\\n\", i }' >&2\nlines " +
        std::to_string(kHugeLines / 2) + " " + std::to_string(kHugeLines) + "\ncat '" + dir +
        "/tail'\n";
    ASSERT_TRUE(WriteFile(FakeBin() + "/ocroscript", script, 0755));
    Press(*dialog, wxID_APPLY);
    EXPECT_TRUE(log.records.empty());
    const std::string written = ReadFile(output);
    EXPECT_GT(written.size(), size_t(kHugeLines) * 85);
    EXPECT_EQ(Count(written, "style=\"position:absolute;"), size_t(kHugeLines));
    EXPECT_NE(written.find("left:" + std::to_string(kHugeLines - 1) + "px;"), std::string::npos);
    EXPECT_EQ(BrowserCalls().size(), 1u);
}

// The whole button path with the real engine on a rendered Basque page.
TEST_F(DialogTest, RealEngineRecognisesARenderedBasquePage) {
    unlink((FakeBin() + "/ocroscript").c_str());
    ScopedEnv path("PATH", (FakeBin() + ":" ZALDORIN_BIN_DIR ":" + getenv("PATH")).c_str());
    const std::vector<std::string> lines = {"Gaur goizean liburutegira joan gara.",
                                            "Euskal Herriko mendiak oso ederrak dira.",
                                            "Ikasleek azterketa gainditu dute iaz."};
    const std::string page = dir + "/euskara.png";
    TextPage text;
    text.font = "DejaVu-Sans";
    text.pointsize = 14;
    text.lines = lines;
    text.after = {"-bordercolor", "white", "-border", "150", "-colorspace", "Gray"};
    const ProgramOutcome render = Render(text, page);
    ASSERT_TRUE(render.Succeeded()) << render.err;
    Access::ImagePath(*dialog).SetValue(page);
    Press(*dialog, wxID_APPLY);

    EXPECT_TRUE(log.records.empty()) << (log.records.empty() ? "" : log.records[0].second);
    const std::string written = ReadFile(output);
    ASSERT_NE(SpanTexts(written), std::vector<std::string>{"<unparsed>"}) << written;
    EXPECT_EQ(Count(written, "class=\"ocr_line\""), lines.size()) << written;
    EXPECT_EQ(Count(written, "style=\"position:absolute; left:"), lines.size()) << written;
    for (const std::string& line : lines) {
        std::istringstream words(line);
        int found = 0, total = 0;
        for (std::string word; words >> word; ++total)
            found += written.find(word) != std::string::npos;
        EXPECT_GE(found, total - 1) << line << "\n" << written;
    }
    ASSERT_EQ(BrowserCalls().size(), 1u);
}

}  // namespace
