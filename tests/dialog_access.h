// What the dialog tests may reach inside a MainDialog, and nothing more.
#ifndef ZALDORIN_DIALOG_ACCESS_H
#define ZALDORIN_DIALOG_ACCESS_H

#include <wx/progdlg.h>

#include "zaldorin.h"

class DialogTestAccess {
  public:
    static wxTextCtrl& ImagePath(MainDialog& dialog) { return *dialog.txtImagePath; }
    static wxTextCtrl& OutputPath(MainDialog& dialog) { return *dialog.txtHtmlFilePath; }
    static wxCheckBox& SpellingOption(MainDialog& dialog) { return *dialog.chkApplySpellChecker; }
    static wxButton& BrowseImage(MainDialog& dialog) { return *dialog.btnBrowseImage; }
    static wxButton& BrowseOutput(MainDialog& dialog) { return *dialog.btnBrowseHtmlFile; }

    static wxProgressDialog*& Progress(MainDialog& dialog) { return dialog.dlgProgress; }
    static int32_t ProgressValue(MainDialog& dialog) { return dialog.progress; }
    static wxTimer& Timer(MainDialog& dialog) { return dialog.timer; }
    static wxString& ProgressFile(MainDialog& dialog) { return dialog.progressFile; }
    static wxMutex& Mutex() { return *MainDialog::mutex; }
    static void Tick(MainDialog& dialog) {
        wxTimerEvent tick(dialog.timer);
        dialog.OnTimer(tick);
    }

    // Blocks until the background reading ends.
    static Hunspell* Lexicon(MainDialog& dialog) { return dialog.Lexicon(); }
    static const spelling::Table& Table(MainDialog& dialog) { return dialog.reps; }

    static bool Save(MainDialog& dialog, const wxArrayString& lines) {
        return dialog.SaveToOutputFile(lines);
    }
};

#endif
