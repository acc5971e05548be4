// Runs the GoogleTest suite inside a wxWidgets GUI application, without a main loop: each test
// drives the dialog's handlers directly, as the user's clicks would.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <wx/wx.h>

#include "test_support.h"

namespace {

class TestApp : public wxApp {
  public:
    bool OnInit() override { return true; }
};

// A toolkit assertion is a fault of ours: fail the test instead of showing a dialog.
void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg) {
    ADD_FAILURE_AT(file.utf8_str().data(), line)
        << "wx assertion in " << func << ": " << cond << " " << msg;
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // The browser fakes must be in place before GTK and GIO start.
    if (!zaldorin_test::SetUpEnvironment()) return 1;
    wxSetAssertHandler(FailOnAssert);
    wxApp::SetInstance(new TestApp);
    if (!wxEntryStart(argc, argv)) {
        fprintf(stderr, "cannot start the GUI (no display?)\n");
        return 1;
    }
    wxTheApp->CallOnInit();
    xmlInitParser();
    const int result = RUN_ALL_TESTS();
    xmlCleanupParser();
    wxEntryCleanup();
    return result;
}
