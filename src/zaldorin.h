// Zaldorin: turns a scanned page into an HTML page of its text.
#ifndef ZALDORIN_H
#define ZALDORIN_H

#include <libxml/xpath.h>
#include <wx/wx.h>

#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <string>

class Hunspell;
class wxProcess;
class wxProgressDialog;

class Zaldorin : public wxApp {
  public:
    bool OnInit() override;
};

class MainDialog : public wxDialog {
  public:
    MainDialog();
    ~MainDialog() override;

    void OnBrowseImage(wxCommandEvent& event);
    void OnBrowseOutputFile(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnOcrIt(wxCommandEvent& event);
    void OnTimer(wxTimerEvent& event);

    // Handles a finished engine run; isError when its exit code was not 0.
    void ProcessOutput(wxProcess* process, bool isError);
    // Appends the stream's lines (bytes held one per character, see FromBytes); false on a
    // read error.
    static bool ReadAllLines(wxInputStream& input, wxArrayString& lines);
    // Repairs, positions, optionally corrects and writes the engine's document.
    bool SaveToOutputFile(wxArrayString& lines);
    // Writes text unparsed.
    bool SaveToOutputFile(const std::string& text);
    void Bbox2Style(xmlNodeSetPtr nodes);

    void InitSpellChecker();
    // The lexicon once it has been read (it is read in the background); null without data.
    Hunspell* Lexicon();
    void LoadMutationFile(const std::string& filename);
    bool CorrectToken(const char* hitza, size_t pos, std::unique_ptr<char[]>& correctedWord);
    // The correction search gives up on a word after this many lexicon look-ups and leaves it
    // as it was. Real corrections need at most 5 (bench/correction.sh); at 20 the worst word
    // measured costs about 160 ms, where the exhaustive search can take minutes.
    static constexpr size_t kMaxLexiconLookupsPerWord = 20;

    // Engine output is bytes; a wxString holds them one byte per character (Latin-1), so no
    // byte is lost or changed whatever the locale.
    static wxString FromBytes(const std::string& bytes);
    static std::string ToBytes(const wxString& text);

    static const long ID_TEXTCTRL_IMAGE_PATH;
    static const long ID_BUTTON_BROWSE_IMAGE;
    static const long ID_TEXTCTRL_OUTFILE_PATH;
    static const long ID_BUTTON_BROWSE_OUTFILE;
    static const long ID_TIMER;
    static const long ID_PROCESS;
    static const long ID_CHECKBOX_APPLY_SPELL_CHECKER;

    wxButton* btnBrowseHtmlFile = nullptr;
    wxButton* btnBrowseImage = nullptr;
    wxTextCtrl* txtImagePath = nullptr;
    wxTextCtrl* txtHtmlFilePath = nullptr;
    wxCheckBox* chkApplySpellChecker = nullptr;
    wxProgressDialog* dlgProgress = nullptr;
    wxTimer timer;
    static wxMutex* mutex;
    int32_t progress = 0;
    Hunspell* lexicon = nullptr;  // through Lexicon(): set once the reading has finished
    std::multimap<std::string, std::string> reps;

  private:
    void CorrectSpanText(xmlNodePtr node);

    std::future<Hunspell*> lexiconLoading;

    wxDECLARE_EVENT_TABLE();
};

#endif
