// Zaldorin's dialog: the user's choices, the engine run, and the messages; the page and the
// spelling correction are done by hocr_page and spelling.
#ifndef ZALDORIN_H
#define ZALDORIN_H

#include <wx/wx.h>

#include <cstdint>
#include <future>
#include <memory>
#include <string>

#include "hocr_page.h"
#include "spelling.h"

class Hunspell;
class wxProcess;
class wxProgressDialog;

class MainDialog : public wxDialog {
  public:
    enum {
        ID_TEXTCTRL_IMAGE_PATH = wxID_HIGHEST + 1,
        ID_BUTTON_BROWSE_IMAGE,
        ID_TEXTCTRL_OUTFILE_PATH,
        ID_BUTTON_BROWSE_OUTFILE,
        ID_TIMER,
        ID_PROCESS,
        ID_CHECKBOX_APPLY_SPELL_CHECKER,
    };

    MainDialog();
    ~MainDialog() override;

    // Appends the stream's lines (bytes held one per character, see FromBytes); false on a
    // read error.
    static bool ReadAllLines(wxInputStream& input, wxArrayString& lines);

    // Engine output is bytes; a wxString holds them one byte per character (Latin-1), so no
    // byte is lost or changed whatever the locale.
    static wxString FromBytes(const std::string& bytes);
    static std::string ToBytes(const wxString& text);

  private:
    friend class DialogTestAccess;

    void OnBrowseImage(wxCommandEvent& event);
    void OnBrowseOutputFile(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnOcrIt(wxCommandEvent& event);
    void OnTimer(wxTimerEvent& event);

    // Handles a finished engine run; isError when its exit code was not 0.
    void ProcessOutput(wxProcess* process, bool isError);
    // Writes the engine's page to the chosen file, corrected when the user asked for it, and
    // tells the user what went wrong; false when the file was not written whole.
    bool SaveToOutputFile(const wxArrayString& lines);

    void InitSpellChecker();
    // The lexicon once it has been read (it is read in the background); null without data.
    Hunspell* Lexicon();
    // What corrects a span's text with the lexicon and the table; empty when correction is off.
    hocr_page::SpanCorrector Corrector();

    wxButton* btnBrowseHtmlFile = nullptr;
    wxButton* btnBrowseImage = nullptr;
    wxTextCtrl* txtImagePath = nullptr;
    wxTextCtrl* txtHtmlFilePath = nullptr;
    wxCheckBox* chkApplySpellChecker = nullptr;
    wxProgressDialog* dlgProgress = nullptr;
    wxTimer timer;
    static wxMutex* mutex;
    int32_t progress = 0;
    // The file the engine tells how many pages it has read in (empty: none), and the count
    // last shown (-1: none yet).
    wxString progressFile;
    int pagesShown = -1;
    std::unique_ptr<Hunspell> lexicon;  // through Lexicon(): set once the reading has finished
    std::future<std::unique_ptr<Hunspell>> lexiconLoading;
    spelling::Table reps;

    wxDECLARE_EVENT_TABLE();
};

#endif
