// Shared fixtures of the dialog tests: a private home for the browser fakes, a log target
// that keeps messages instead of showing them, and pressing a button.
#ifndef ZALDORIN_TEST_SUPPORT_H
#define ZALDORIN_TEST_SUPPORT_H

#include <gtest/gtest.h>
#include <wx/event.h>
#include <wx/log.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "test_files.h"

namespace zaldorin_test {

// Where the fake browsers append the address they were asked to open.
inline std::string BrowserLog() { return Root() + "/browser.log"; }
// Folder put first on PATH: holds the fake engine of a test and the fake xdg-open.
inline std::string FakeBin() { return Root() + "/bin"; }

// Both ways wxLaunchDefaultBrowser may take on GTK end in the recording script: GIO's default
// handler for web pages and files, found through a private XDG home, and xdg-open on PATH.
inline bool SetUpEnvironment() {
    const std::string& root = Root();
    if (root.empty()) return false;
    const std::string data = root + "/data", config = root + "/config";
    const std::string recorder = root + "/fake-browser";
    for (const std::string& dir : {data, data + "/applications", config, FakeBin()})
        if (mkdir(dir.c_str(), 0755) != 0) return false;
    const std::string script = "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + BrowserLog() + "'\n";
    const std::string desktop =
        "[Desktop Entry]\nType=Application\nName=Fake browser\nExec=" + recorder +
        " %u\nMimeType=text/html;application/xhtml+xml;x-scheme-handler/http;"
        "x-scheme-handler/https;\n";
    const std::string mimeapps =
        "[Default Applications]\ntext/html=fake-browser.desktop\n"
        "application/xhtml+xml=fake-browser.desktop\n"
        "x-scheme-handler/http=fake-browser.desktop\nx-scheme-handler/https=fake-browser.desktop\n";
    if (!WriteFile(recorder, script, 0755) || !WriteFile(FakeBin() + "/xdg-open", script, 0755) ||
        !WriteFile(data + "/applications/fake-browser.desktop", desktop) ||
        !WriteFile(config + "/mimeapps.list", mimeapps) ||
        !WriteFile(data + "/applications/mimeapps.list", mimeapps))
        return false;
    // A small lexicon and table by default: the Basque one takes seconds to load, and only
    // the tests that need it ask for it.
    if (!MakeSpellingData(root + "/spelling", SpellingFiles{})) return false;
    setenv("TESSDATA_PREFIX", (root + "/spelling").c_str(), 1);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    // GTK still needs the system's icons and MIME data.
    setenv("XDG_DATA_DIRS", (data + ":/usr/local/share:/usr/share").c_str(), 1);
    unsetenv("BROWSER");
    setenv("PATH", (FakeBin() + ":" + std::getenv("PATH")).c_str(), 1);
    return true;
}

// Addresses the fake browsers were asked to open. Opening is asynchronous, so wait until
// `expected` have arrived or a generous time has passed; asserting on the content is the
// caller's business.
inline std::vector<std::string> BrowserCalls(size_t expected = 1) {
    std::vector<std::string> calls;
    for (int attempt = 0; attempt < 100; ++attempt) {
        calls = SplitLines(ReadFile(BrowserLog()));
        if (calls.size() >= expected) break;
        wxYield();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return calls;
}

// How long a launch that should not have happened gets to reach the log. A launch lands some
// milliseconds after the call, a few tens sanitized: this is far above both.
constexpr std::chrono::milliseconds kNoBrowserWait(2000);

// That no browser was asked to open anything, once a launch has had kNoBrowserWait to land.
inline testing::AssertionResult NoBrowserCalls() {
    const auto end = std::chrono::steady_clock::now() + kNoBrowserWait;
    std::vector<std::string> calls;
    while (calls.empty() && std::chrono::steady_clock::now() < end) {
        wxYield();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        calls = SplitLines(ReadFile(BrowserLog()));
    }
    if (calls.empty()) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "the browser was asked to open " << testing::PrintToString(calls);
}

inline void ForgetBrowserCalls() { unlink(BrowserLog().c_str()); }

// Keeps every message instead of showing message boxes.
class CapturedLog : public wxLog {
  public:
    CapturedLog() : previous(wxLog::SetActiveTarget(this)) {}
    ~CapturedLog() override { wxLog::SetActiveTarget(previous); }

    std::vector<std::pair<wxLogLevel, wxString>> records;

    std::vector<wxString> At(wxLogLevel level) const {
        std::vector<wxString> texts;
        for (const auto& record : records)
            if (record.first == level) texts.push_back(record.second);
        return texts;
    }

  protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override {
        records.emplace_back(level, msg);
    }

  private:
    wxLog* previous;
};

// A click on the window's button `id`, handled before this returns.
inline void Press(wxWindow& window, int id) {
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(window.FindWindow(id));
    window.GetEventHandler()->ProcessEvent(event);
}

}  // namespace zaldorin_test

#endif
