// The dialog: the user's choices, the engine's run with its progress, and the messages.
#include "zaldorin.h"

#include <wx/ffile.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/process.h>
#include <wx/progdlg.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <cerrno>
#include <cstdlib>
#include <hunspell.hxx>
#include <vector>

#include "progress.h"

// A deployer may serve the help from a web host; by default the copy installed beside the
// program is opened.
#ifndef ZALDORIN_HELP_HOST
#define ZALDORIN_HELP_HOST ""
#endif

// clang-format off
wxBEGIN_EVENT_TABLE(MainDialog, wxDialog)
    EVT_BUTTON(wxID_APPLY, MainDialog::OnOcrIt)
    EVT_BUTTON(wxID_HELP, MainDialog::OnAbout)
    EVT_BUTTON(MainDialog::ID_BUTTON_BROWSE_IMAGE, MainDialog::OnBrowseImage)
    EVT_BUTTON(MainDialog::ID_BUTTON_BROWSE_OUTFILE, MainDialog::OnBrowseOutputFile)
    EVT_TIMER(MainDialog::ID_TIMER, MainDialog::OnTimer)
wxEND_EVENT_TABLE();
// clang-format on

namespace {

const char kHelpFolder[] = "dokumentuak";
const char kHelpFile[] = "ocr_laguntza.html";
// The folder of the user's own data, under their data folder.
const char kUserFolder[] = "zaldorin";
#ifdef __WINDOWS__
const char kEngine[] = "ocroscript.exe";
#else
const char kEngine[] = "ocroscript";
#endif
const int kProgressMaximum = 150;
const int kTimerPeriodMs = 200;

// A path typed or browsed for, under its label. The controls are made after their box, which
// the toolkit would otherwise draw over them.
wxStaticBoxSizer* PathRow(wxWindow* parent, const wxString& label, wxWindowID textId,
                          wxWindowID buttonId, int border, wxTextCtrl** text, wxButton** button) {
    wxStaticBoxSizer* row = new wxStaticBoxSizer(wxHORIZONTAL, parent, label);
    *text = new wxTextCtrl(parent, textId, wxEmptyString);
    // In a horizontal box wxEXPAND fills the height, which leaves no alignment to ask for.
    row->Add(*text, 3, wxEXPAND | wxALL, border);
    *button = new wxButton(parent, buttonId, _("Arakatu"));
    row->Add(*button, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    return row;
}

wxString WaitMessage() { return _("Itxaron prozesua amaitu arte mesedez, luze jo baitezake."); }

// The last whole line of the engine's progress file, as pages read and pages; false before
// the engine has told any.
bool ReadProgress(const wxString& path, int* read, int* pages) {
    wxFFile file;
    wxString text;
    if (path.empty() || !wxFileName::FileExists(path) || !file.Open(path, "rb") ||
        !file.ReadAll(&text, wxConvISO8859_1))
        return false;
    // Up to the last whole line: the engine may be writing the next.
    const size_t end = text.rfind('\n');
    if (end == wxString::npos) return false;
    text.Truncate(end);
    const wxString line = text.AfterLast('\n');
    long done = 0, all = 0;
    if (!line.BeforeFirst('/').ToLong(&done) || !line.AfterFirst('/').ToLong(&all) || done < 0 ||
        all < 1 || done > all)
        return false;
    *read = static_cast<int>(done);
    *pages = static_cast<int>(all);
    return true;
}

// The engine as the search path finds it; empty when it is not there to be run.
wxString FindEngine() {
    wxPathList path;
    path.AddEnvList("PATH");
    const wxString found = path.FindAbsoluteValidPath(kEngine);
    return !found.empty() && wxFileName::IsFileExecutable(found) ? found : wxString();
}

wxString ProgramFolder() {
    return wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath();
}

// The folder whose tessdata holds the spelling data: TESSDATA_PREFIX when it is set, else the
// program's own folder.
wxString DataBase() {
    if (const char* prefix = getenv("TESSDATA_PREFIX"))
        return wxString::FromUTF8(prefix);  // empty when it is not UTF-8
    return ProgramFolder();
}

// The user's own data folder: $XDG_DATA_HOME/zaldorin, by default ~/.local/share/zaldorin (a
// relative XDG_DATA_HOME is ignored, as the XDG base directories say); %APPDATA%\zaldorin on
// Windows. Written by the user, unlike the program's folder.
wxString UserDataFolder() {
#ifdef __WINDOWS__
    wxFileName folder(wxStandardPaths::Get().GetUserConfigDir(), wxEmptyString);
#else
    wxString base;
    if (!wxGetEnv("XDG_DATA_HOME", &base) || !wxIsAbsolutePath(base))
        base = wxGetHomeDir() + "/.local/share";
    wxFileName folder(base, wxEmptyString);
#endif
    folder.AppendDir(kUserFolder);
    return folder.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
}

// A personal dictionary Hunspell can read: a regular file (not a folder, nor a pipe that
// would block the start) that is readable; anything else is passed over.
bool UsableDictionary(const wxString& path) {
    return wxFileName::FileExists(path) && wxFileName::IsFileReadable(path);
}

// The help page beside the data, else beside the program. Empty when there is none.
wxString LocalHelpPage() {
    for (const wxString& base : {DataBase(), ProgramFolder()}) {
        wxFileName page(base, kHelpFile);
        page.AppendDir(kHelpFolder);
        page.MakeAbsolute();
        if (page.FileExists()) return page.GetFullPath();
    }
    return wxString();
}

}  // namespace

wxMutex* MainDialog::mutex = new wxMutex(wxMUTEX_DEFAULT);

MainDialog::MainDialog() : timer(this, ID_TIMER) {
    // The lock is deleted with the dialog; a later dialog in the same process needs a new one.
    if (mutex == nullptr) mutex = new wxMutex(wxMUTEX_DEFAULT);

    Create(nullptr, wxID_ANY, _("Zaldorin"), wxDefaultPosition, wxDefaultSize,
           wxDEFAULT_DIALOG_STYLE);
    SetClientSize(wxSize(142, 212));

    wxFlexGridSizer* boxMain = new wxFlexGridSizer(4, 1, 0, 0);
    const int fieldBorder = wxDLG_UNIT(this, wxSize(5, 0)).GetWidth();

    boxMain->Add(PathRow(this, _("OCRtik pasa nahi den irudiaren kokapena"), ID_TEXTCTRL_IMAGE_PATH,
                         ID_BUTTON_BROWSE_IMAGE, fieldBorder, &txtImagePath, &btnBrowseImage),
                 1, wxEXPAND | wxALL, 5);
    boxMain->Add(
        PathRow(this, _("Emaitza fitxategiaren kokapena"), ID_TEXTCTRL_OUTFILE_PATH,
                ID_BUTTON_BROWSE_OUTFILE, fieldBorder, &txtHtmlFilePath, &btnBrowseHtmlFile),
        1, wxEXPAND | wxALL, 5);

    chkApplySpellChecker =
        new wxCheckBox(this, ID_CHECKBOX_APPLY_SPELL_CHECKER, _("Zuzentzaile ortografikoa pasa"));
    chkApplySpellChecker->SetValue(false);
    boxMain->Add(chkApplySpellChecker, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    wxStdDialogButtonSizer* boxButtons = new wxStdDialogButtonSizer();
    boxButtons->AddButton(new wxButton(this, wxID_CANCEL, _("Utzi")));
    boxButtons->AddButton(new wxButton(this, wxID_APPLY, _("OCR")));
    boxButtons->AddButton(new wxButton(this, wxID_HELP, _("Laguntza")));
    boxButtons->Realize();
    boxMain->Add(boxButtons, 1, wxEXPAND | wxALL, 5);

    SetSizerAndFit(boxMain);

    InitSpellChecker();
}

MainDialog::~MainDialog() {
    Lexicon();  // a reading still under way is waited for
    lexicon.reset();
    delete mutex;
    mutex = nullptr;
}

void MainDialog::OnBrowseImage(wxCommandEvent&) {
    wxFileDialog dialog(this, _("Aukeratu irudi fitxategia"), wxEmptyString, wxEmptyString,
                        "Irudiak (*.png;*.jpg)|*.png;*.jpg", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() == wxID_OK) txtImagePath->SetValue(dialog.GetPath());
}

void MainDialog::OnBrowseOutputFile(wxCommandEvent&) {
    wxFileDialog dialog(this, _("Aukeratu irteera fitxategia"), wxEmptyString, wxEmptyString,
                        "HTML fitxategia (*.html;*.htm)|*.html;*.htm",
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK) return;
    wxFileName chosen(dialog.GetPath());
    if (!chosen.HasExt()) chosen.SetExt("html");
    txtHtmlFilePath->SetValue(chosen.GetFullPath());
}

void MainDialog::OnAbout(wxCommandEvent&) {
    const wxString host = ZALDORIN_HELP_HOST;
    if (!host.empty()) {
        wxLaunchDefaultBrowser(host + "/" + kHelpFolder + "/" + kHelpFile);
        return;
    }
    const wxString page = LocalHelpPage();
    if (page.empty()) {
        wxFileName expected(ProgramFolder(), kHelpFile);
        expected.AppendDir(kHelpFolder);
        wxLogError(
            "%s", wxString::Format(_("Ez da aurkitu laguntza orria:\n%s"), expected.GetFullPath()));
        return;
    }
    wxLaunchDefaultBrowser(wxFileSystem::FileNameToURL(wxFileName(page)));
}

void MainDialog::OnOcrIt(wxCommandEvent&) {
    const wxString imagePath = txtImagePath->GetValue();
    if (!wxFileName::FileExists(imagePath)) {
        wxLogError("%s", _("Kontuz!\nIrudi fitxategia ez da existitzen."));
        return;
    }
    const wxString outputPath = txtHtmlFilePath->GetValue();
    if (wxFileName::FileExists(outputPath) && !wxFileName::IsFileWritable(outputPath)) {
        wxLogError("%s",
                   wxString::Format(_("Kontuz!\n%s berridazteko baimenik ez duzu."), outputPath));
        return;
    }

    // An argument vector, not a command line: the path reaches the engine as one argument
    // whatever quotes or spaces it holds, and after "--" a path that starts with "-" is still
    // a path, not an option.
    const wxString engine = FindEngine();
    const wxCharBuffer engineArgument = engine.fn_str();
    const wxCharBuffer imageArgument = imagePath.fn_str();
    const char* const launchCommand[] = {engineArgument.data(), "recognize",
                                         "--tesslanguage=eus",  "--",
                                         imageArgument.data(),  nullptr};

    // The progress dialog disables this one, which loses its keyboard focus; it gets it back
    // at the end, or Escape and Tab would find no control to act on.
    wxWindow* const focused = FindFocus();
    progress = 0;
    dlgProgress = new wxProgressDialog(_("OCR prozesua martxan"), WaitMessage(), kProgressMaximum,
                                       this, wxPD_APP_MODAL);
    timer.Start(kTimerPeriodMs, wxTIMER_CONTINUOUS);

    // The engine tells how many pages it has read in a file of its own, apart from its output
    // and its error line; without one, the bar only moves.
    progressFile = wxFileName::CreateTempFileName("zaldorin-");
    pagesShown = -1;
    // Set here and inherited: the toolkit would set a given environment in the forked child,
    // where allocating memory may wait forever on a lock another thread held at the fork.
    if (!progressFile.empty()) wxSetEnv(ocroscript::kProgressVariable, progressFile);

    wxProcess* ocropusprocess = new wxProcess(this, ID_PROCESS);
    ocropusprocess->Redirect();
    long exitCode = -1;
    if (engine.empty()) {
        // Said up front: a child that fails to start would only leave the toolkit's own
        // complaint in its error stream, where it would pass for the engine's.
        wxLogSysError(ENOENT, _("Execution of command '%s' failed"), kEngine);
    } else {
        wxBusyCursor busy;
        exitCode = wxExecute(launchCommand, wxEXEC_SYNC | wxEXEC_HIDE_CONSOLE, ocropusprocess);
    }

    ProcessOutput(ocropusprocess, exitCode != 0);

    timer.Stop();
    while (mutex->Lock() != wxMUTEX_NO_ERROR) {
    }
    if (dlgProgress != nullptr) {
        delete dlgProgress;
        dlgProgress = nullptr;
    }
    delete ocropusprocess;
    wxUnsetEnv(ocroscript::kProgressVariable);
    if (!progressFile.empty()) wxRemoveFile(progressFile);
    progressFile.clear();
    mutex->Unlock();
    if (focused != nullptr) focused->SetFocus();
}

void MainDialog::OnTimer(wxTimerEvent&) {
    if (mutex->TryLock() != wxMUTEX_NO_ERROR) return;
    int read = 0, pages = 0;
    if (dlgProgress != nullptr && ReadProgress(progressFile, &read, &pages) && pages > 1) {
        // A document's bar shows the share of its pages read, short of the maximum.
        progress = 1 + read * (kProgressMaximum - 2) / pages;
        wxString message;
        const bool first = pagesShown < 0;
        if (read != pagesShown) {
            message = WaitMessage() + "\n" +
                      wxString::Format(_("%d/%d orrialde irakurrita"), read, pages);
            pagesShown = read;
        }
        dlgProgress->Update(progress, message);
        // The window grows by the count's line, once.
        if (first) dlgProgress->Fit();
    } else if (dlgProgress != nullptr) {
        // From where a document's count left it, too.
        if (progress >= kProgressMaximum - 1) progress = 1;
        ++progress;
        dlgProgress->Update(progress, wxEmptyString);
        // Never reach the maximum: there the dialog would stop and wait for the user.
        if (progress == kProgressMaximum - 1) progress = 1;
    }
    mutex->Unlock();
}

hocr_page::SpanCorrector MainDialog::Corrector() {
    if (!chkApplySpellChecker->IsChecked() || Lexicon() == nullptr) return nullptr;
    Hunspell& words = *lexicon;
    const spelling::Table& table = reps;
    return [&words, &table](const std::string& text) {
        return spelling::CorrectText(
            text, table, [&words](const std::string& word) { return words.spell(word); });
    };
}

void MainDialog::InitSpellChecker() {
    wxFileName folder(DataBase(), wxEmptyString);
    folder.AppendDir("tessdata");
    const wxString dataPath = folder.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
    const wxString aff = dataPath + spelling::kAffixFile;
    const wxString dic = dataPath + spelling::kDictionaryFile;
    const wxString mut = dataPath + spelling::kTableFile;
    // The personal dictionary beside the data and the user's own, both when both are there.
    const wxString personal[] = {dataPath + spelling::kPersonalFile,
                                 UserDataFolder() + spelling::kPersonalFile};

    if (wxFileName::FileExists(aff) && wxFileName::FileExists(dic) && wxFileName::FileExists(mut)) {
        // Reading the Basque lexicon takes seconds: it is done while the user fills in the
        // dialog, and waited for only when a page is first corrected.
        const std::string affPath(wxFileName(aff).GetShortPath().fn_str());
        const std::string dicPath(wxFileName(dic).GetShortPath().fn_str());
        std::vector<std::string> perPaths;
        for (const wxString& per : personal)
            if (UsableDictionary(per))
                perPaths.emplace_back(wxFileName(per).GetShortPath().fn_str());
        lexiconLoading = std::async(std::launch::async, [affPath, dicPath, perPaths] {
            return spelling::LoadLexicon(affPath, dicPath, perPaths);
        });
        spelling::LoadMutationFile(std::string(wxFileName(mut).GetShortPath().fn_str()), reps);
        return;
    }
    wxLogWarning("%s", _("Ez dira aurkitu zuzentzaile ortografikoaren datu-fitxategiak.\n"
                         "Zuzentzaile ortografikoa pasatzeko aukera ezingo da aukeratu."));
    chkApplySpellChecker->SetValue(false);
    chkApplySpellChecker->Disable();
    lexicon.reset();
}

Hunspell* MainDialog::Lexicon() {
    if (lexiconLoading.valid()) lexicon = lexiconLoading.get();
    return lexicon.get();
}
