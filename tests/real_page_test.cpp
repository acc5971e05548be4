// One degraded page through the whole correction path: the real engine, Debian's Basque lexicon
// and the shipped substitution table, all as the build puts them next to the program.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "test_support.h"
#include "zaldorin.h"

using namespace zaldorin_test;

namespace {

// Strings of GTK's and GLib's Basque translations. At 105 dpi with blur, noise and strong JPEG
// compression the engine reads "kontagailuan" as "kontagalluan". The lexicon rejects several
// right words: names, and the endings that punctuation splits off ("ren", "ek", "en").
const char kText[] =
    "Egin klik tanta-kontagailuan, eta egin klik zure pantailako edozein koloretan kolore hori "
    "hautatzeko. Huts egin du OpenGL-ren testuingurua sortzean. GTK+-ek onartutako CSSren "
    "edozer arau idatz dezakezu hemen. D-Bus-en ez dira hutsik dauden egiturak (tuplak) "
    "onartzen.";

// Words as the dialog splits them: at ASCII punctuation and white space.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (unsigned char c : text + " ") {
        if (c < 0x80 && (isspace(c) || ispunct(c))) {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += static_cast<char>(c);
        }
    }
    return words;
}

// The words of the written page's lines, in reading order.
std::vector<std::string> LineWords(const std::string& page) {
    std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> doc(
        xmlReadMemory(page.data(), int(page.size()), nullptr, nullptr, XML_PARSE_NONET),
        xmlFreeDoc);
    if (!doc) return {"<unparsed>"};
    std::string text;
    for (xmlNodePtr node = xmlDocGetRootElement(doc.get()); node != nullptr;) {
        if (node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, BAD_CAST "span") == 0) {
            xmlChar* content = xmlNodeGetContent(node);
            text += reinterpret_cast<char*>(content) + std::string(" ");
            xmlFree(content);
        } else if (node->children != nullptr) {
            node = node->children;
            continue;
        }
        while (node != nullptr && node->next == nullptr) node = node->parent;
        if (node != nullptr) node = node->next;
    }
    return Words(text);
}

TEST(RealPageTest, ShippedTableFixesTheEngineErrorAndKeepsEveryRightWord) {
    const std::string dir = MakeTempDir("realpage");
    ASSERT_FALSE(dir.empty());
    const std::string image = dir + "/orria.jpg";
    const std::string render =
        std::string(
            "convert-im6.q16 -density 105 -units PixelsPerInch -size 735x -background "
            "white -fill black -font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "
            "-pointsize 11 'caption:") +
        kText +
        "' -bordercolor white -border 0x8 -append -border 35 -seed 7 -blur 0x1.0 -attenuate 0.8 "
        "+noise Gaussian -alpha off -colorspace Gray -depth 8 -quality 20 '" +
        image + "'";
    ASSERT_EQ(system(render.c_str()), 0) << render;

    std::vector<std::string> raw, corrected;
    {
        // The real engine ahead of any fake, and the lexicon and table the build installed.
        ScopedEnv path("PATH", (std::string(ZALDORIN_BIN_DIR ":") + getenv("PATH")).c_str());
        ScopedEnv prefix("TESSDATA_PREFIX", ZALDORIN_BIN_DIR);
        CapturedLog log;
        ForgetBrowserCalls();
        MainDialog dialog;
        dialog.txtImagePath->SetValue(image);
        for (bool correcting : {false, true}) {
            const std::string output = dir + (correcting ? "/zuzendua.html" : "/gordina.html");
            dialog.txtHtmlFilePath->SetValue(output);
            dialog.chkApplySpellChecker->SetValue(correcting);
            wxCommandEvent press(wxEVT_BUTTON, wxID_APPLY);
            press.SetEventObject(dialog.FindWindow(wxID_APPLY));
            dialog.GetEventHandler()->ProcessEvent(press);
            (correcting ? corrected : raw) = LineWords(ReadFile(output));
        }
        EXPECT_TRUE(log.records.empty()) << (log.records.empty() ? "" : log.records[0].second);
        // Both pages are opened; wait for them so no late call reaches a later test.
        EXPECT_EQ(BrowserCalls(2).size(), 2u);
        ForgetBrowserCalls();
    }

    const std::vector<std::string> truth = Words(kText);
    // The engine misreads letters but splits and joins no words: they pair up one to one.
    ASSERT_EQ(raw.size(), truth.size()) << testing::PrintToString(raw);
    ASSERT_EQ(corrected.size(), truth.size()) << testing::PrintToString(corrected);
    for (size_t i = 0; i < truth.size(); ++i) {
        if (raw[i] == truth[i]) {
            EXPECT_EQ(corrected[i], truth[i]) << "a right word was changed";
        }
    }
    const auto at = std::find(raw.begin(), raw.end(), "kontagalluan");
    ASSERT_NE(at, raw.end()) << testing::PrintToString(raw);
    EXPECT_EQ(corrected[at - raw.begin()], "kontagailuan");
}

}  // namespace
