// One degraded page through the whole correction path: the real engine, Debian's Basque lexicon
// and the shipped substitution table, all as the build puts them next to the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "dialog_access.h"
#include "programs.h"
#include "test_support.h"

using namespace zaldorin_test;

namespace {

// Strings of GTK's and GLib's Basque translations. At 100 dpi with blur, noise and strong JPEG
// compression the engine reads "testuingurua" as "testuingurus". The lexicon rejects several
// right words: names, and the endings that punctuation splits off ("ren", "ek", "en").
const char kText[] =
    "Egin klik tanta-kontagailuan, eta egin klik zure pantailako edozein koloretan kolore hori "
    "hautatzeko. Huts egin du OpenGL-ren testuingurua sortzean. GTK+-ek onartutako CSSren "
    "edozer arau idatz dezakezu hemen. D-Bus-en ez dira hutsik dauden egiturak (tuplak) "
    "onartzen.";

// The words of the written page's lines, in reading order.
std::vector<std::string> LineWords(const std::string& page) {
    std::string text;
    for (const std::string& line : SpanTexts(page)) text += line + " ";
    return spelling::Words(text);
}

TEST(RealPageTest, ShippedTableFixesTheEngineErrorAndKeepsEveryRightWord) {
    const std::string dir = MakeTempDir("realpage");
    ASSERT_FALSE(dir.empty());
    const std::string image = dir + "/orria.jpg";
    TextPage page;
    page.density = 100;
    page.settings = {"-size", "700x"};
    page.pointsize = 11;
    page.kind = "caption";
    page.lines = {kText};
    page.after = {"-bordercolor", "white",  "-border",  "0x8",      "-append", "-border",
                  "35",           "-seed",  "7",        "-blur",    "0x1.0",   "-attenuate",
                  "0.8",          "+noise", "Gaussian", "-alpha",   "off",     "-colorspace",
                  "Gray",         "-depth", "8",        "-quality", "15"};
    const ProgramOutcome render = Render(page, image);
    ASSERT_TRUE(render.Succeeded()) << render.err;

    std::vector<std::string> raw, corrected;
    {
        // The real engine ahead of any fake, and the lexicon and table the build installed.
        ScopedEnv path("PATH", (std::string(ZALDORIN_BIN_DIR ":") + getenv("PATH")).c_str());
        ScopedEnv prefix("TESSDATA_PREFIX", ZALDORIN_BIN_DIR);
        CapturedLog log;
        ForgetBrowserCalls();
        MainDialog dialog;
        DialogTestAccess::ImagePath(dialog).SetValue(image);
        for (bool correcting : {false, true}) {
            const std::string output = dir + (correcting ? "/zuzendua.html" : "/gordina.html");
            DialogTestAccess::OutputPath(dialog).SetValue(output);
            DialogTestAccess::SpellingOption(dialog).SetValue(correcting);
            Press(dialog, wxID_APPLY);
            (correcting ? corrected : raw) = LineWords(ReadFile(output));
        }
        EXPECT_TRUE(log.records.empty()) << (log.records.empty() ? "" : log.records[0].second);
        // Both pages are opened; wait for them so no late call reaches a later test.
        EXPECT_EQ(BrowserCalls(2).size(), 2u);
        ForgetBrowserCalls();
    }

    const std::vector<std::string> truth = spelling::Words(kText);
    // The engine misreads letters but splits and joins no words: they pair up one to one.
    ASSERT_EQ(raw.size(), truth.size()) << testing::PrintToString(raw);
    ASSERT_EQ(corrected.size(), truth.size()) << testing::PrintToString(corrected);
    for (size_t i = 0; i < truth.size(); ++i) {
        if (raw[i] == truth[i]) {
            EXPECT_EQ(corrected[i], truth[i]) << "a right word was changed";
        }
    }
    const auto at = std::find(raw.begin(), raw.end(), "testuingurus");
    ASSERT_NE(at, raw.end()) << testing::PrintToString(raw);
    EXPECT_EQ(corrected[at - raw.begin()], "testuingurua");
}

}  // namespace
