// Zaldorin: turns a scanned page into an HTML page of its text.
#include <libxml/parser.h>
#include <libxml/xmlmemory.h>
#include <wx/wx.h>

#include <cstdio>

#include "zaldorin.h"

class Zaldorin : public wxApp {
  public:
    bool OnInit() override;
};

wxIMPLEMENT_APP_NO_MAIN(Zaldorin);

bool Zaldorin::OnInit() {
    wxInitAllImageHandlers();
    MainDialog dialog;
    SetTopWindow(&dialog);
    dialog.ShowModal();
    SetTopWindow(nullptr);
    // The dialog was the whole run: returning false ends the program without a main loop.
    return false;
}

// The application's initialisation always reports failure, so that no main loop is entered
// after the dialog; a normal close is still a successful run.
int main(int argc, char** argv) {
    xmlInitParser();
    int status = 0;
    if (wxEntryStart(argc, argv)) {
        wxTheApp->CallOnInit();
        wxTheApp->OnExit();
        wxEntryCleanup();
    } else {
        fprintf(stderr, "zaldorin: ezin da interfaze grafikoa abiarazi\n");
        status = 1;
    }
    xmlCleanupParser();
    xmlMemoryDump();
    return status;
}
