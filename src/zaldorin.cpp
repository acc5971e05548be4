#include "zaldorin.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlmemory.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/process.h>
#include <wx/progdlg.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <hunspell.hxx>
#include <unordered_map>
#include <unordered_set>

#ifndef ZALDORIN_HELP_HOST
#define ZALDORIN_HELP_HOST "https://zaldorin.example"
#endif

namespace {

struct XmlDocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
struct XmlXPathContextFree {
    void operator()(xmlXPathContext* context) const { xmlXPathFreeContext(context); }
};
struct XmlXPathObjectFree {
    void operator()(xmlXPathObject* object) const { xmlXPathFreeObject(object); }
};
struct XmlCharFree {
    void operator()(xmlChar* text) const { xmlFree(text); }
};
using XmlDocPtr = std::unique_ptr<xmlDoc, XmlDocFree>;
using XmlXPathContextPtr = std::unique_ptr<xmlXPathContext, XmlXPathContextFree>;
using XmlXPathObjectPtr = std::unique_ptr<xmlXPathObject, XmlXPathObjectFree>;
using XmlCharPtr = std::unique_ptr<xmlChar, XmlCharFree>;

struct FileClose {
    void operator()(FILE* file) const { fclose(file); }
};

const char kXhtmlRootTag[] = "<html xmlns=\"http://www.w3.org/1999/xhtml\">";
const char kHelpPath[] = "/dokumentuak/ocr_laguntza.html";
#ifdef __WINDOWS__
const char kEngine[] = "ocroscript.exe";
#else
const char kEngine[] = "ocroscript";
#endif
const int kProgressMaximum = 150;
const int kTimerPeriodMs = 200;

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The line with its leading white space removed.
std::string TrimLeft(const std::string& line) {
    size_t start = 0;
    while (start < line.size() && IsSpace(line[start])) ++start;
    return line.substr(start);
}

// The engine as the search path finds it; empty when it is not there to be run.
wxString FindEngine() {
    wxPathList path;
    path.AddEnvList("PATH");
    const wxString found = path.FindAbsoluteValidPath(kEngine);
    return !found.empty() && wxFileName::IsFileExecutable(found) ? found : wxString();
}

void ReportNotWritten(const wxString& path) {
    wxLogError("%s", wxString::Format(_("Errorea!\n%s sortzeko baimenik ez duzu."), path));
}

void ReportWriteFailed(const wxString& path) {
    wxLogError("%s",
               wxString::Format(_("Errorea!\n%s fitxategia ezin izan da osorik idatzi."), path));
}

}  // namespace

const long MainDialog::ID_TEXTCTRL_IMAGE_PATH = wxNewId();
const long MainDialog::ID_BUTTON_BROWSE_IMAGE = wxNewId();
const long MainDialog::ID_TEXTCTRL_OUTFILE_PATH = wxNewId();
const long MainDialog::ID_BUTTON_BROWSE_OUTFILE = wxNewId();
const long MainDialog::ID_TIMER = wxNewId();
const long MainDialog::ID_PROCESS = wxNewId();
const long MainDialog::ID_CHECKBOX_APPLY_SPELL_CHECKER = wxNewId();

wxMutex* MainDialog::mutex = new wxMutex(wxMUTEX_DEFAULT);

bool Zaldorin::OnInit() {
    wxInitAllImageHandlers();
    MainDialog dialog;
    SetTopWindow(&dialog);
    dialog.ShowModal();
    SetTopWindow(nullptr);
    // The dialog was the whole run: returning false ends the program without a main loop.
    return false;
}

MainDialog::MainDialog() : timer(this, ID_TIMER) {
    xmlInitParser();
    // The lock is deleted with the dialog; a later dialog in the same process needs a new one.
    if (mutex == nullptr) mutex = new wxMutex(wxMUTEX_DEFAULT);

    Create(nullptr, wxID_ANY, _("Zaldorin"), wxDefaultPosition, wxDefaultSize,
           wxDEFAULT_DIALOG_STYLE);
    SetClientSize(wxSize(142, 212));

    wxFlexGridSizer* boxMain = new wxFlexGridSizer(4, 1, 0, 0);
    const int fieldBorder = wxDLG_UNIT(this, wxSize(5, 0)).GetWidth();

    wxStaticBoxSizer* boxImagePath =
        new wxStaticBoxSizer(wxHORIZONTAL, this, _("OCRtik pasa nahi den irudiaren kokapena"));
    txtImagePath = new wxTextCtrl(this, ID_TEXTCTRL_IMAGE_PATH, wxEmptyString);
    // In a horizontal box wxEXPAND fills the height, which leaves no alignment to ask for.
    boxImagePath->Add(txtImagePath, 3, wxEXPAND | wxALL, fieldBorder);
    btnBrowseImage = new wxButton(this, ID_BUTTON_BROWSE_IMAGE, _("Arakatu"));
    boxImagePath->Add(btnBrowseImage, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    boxMain->Add(boxImagePath, 1, wxEXPAND | wxALL, 5);

    wxStaticBoxSizer* boxOutputPath =
        new wxStaticBoxSizer(wxHORIZONTAL, this, _("Emaitza fitxategiaren kokapena"));
    txtHtmlFilePath = new wxTextCtrl(this, ID_TEXTCTRL_OUTFILE_PATH, wxEmptyString);
    boxOutputPath->Add(txtHtmlFilePath, 3, wxEXPAND | wxALL, fieldBorder);
    btnBrowseHtmlFile = new wxButton(this, ID_BUTTON_BROWSE_OUTFILE, _("Arakatu"));
    boxOutputPath->Add(btnBrowseHtmlFile, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    boxMain->Add(boxOutputPath, 1, wxEXPAND | wxALL, 5);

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

    SetSizer(boxMain);
    boxMain->SetSizeHints(this);

    InitSpellChecker();
}

MainDialog::~MainDialog() {
    xmlCleanupParser();
    xmlMemoryDump();
    delete Lexicon();
    lexicon = nullptr;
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
    wxLaunchDefaultBrowser(wxString(ZALDORIN_HELP_HOST) + kHelpPath);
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
    // whatever quotes or spaces it holds.
    const wxString engine = FindEngine();
    const wxCharBuffer engineArgument = engine.fn_str();
    const wxCharBuffer imageArgument = imagePath.fn_str();
    const char* const launchCommand[] = {engineArgument.data(), "recognize", "--tesslanguage=eus",
                                         imageArgument.data(), nullptr};

    progress = 0;
    dlgProgress = new wxProgressDialog(
        _("OCR prozesua martxan"), _("Itxaron prozesua amaitu arte mesedez, luze jo baitezake."),
        kProgressMaximum, this, wxPD_APP_MODAL);
    timer.Start(kTimerPeriodMs, wxTIMER_CONTINUOUS);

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
    mutex->Unlock();
}

void MainDialog::OnTimer(wxTimerEvent&) {
    if (mutex->TryLock() != wxMUTEX_NO_ERROR) return;
    if (dlgProgress != nullptr) {
        ++progress;
        dlgProgress->Update(progress, wxEmptyString);
        // Never reach the maximum: there the dialog would stop and wait for the user.
        if (progress == kProgressMaximum - 1) progress = 1;
    }
    mutex->Unlock();
}

void MainDialog::ProcessOutput(wxProcess* process, bool isError) {
    wxArrayString lines;
    if (isError) {
        if (process->IsErrorAvailable() && ReadAllLines(*process->GetErrorStream(), lines) &&
            !lines.empty()) {
            wxString message = _("OCR prozesua errorearekin amaitu da:\n\n");
            for (const wxString& line : lines) {
                // The engine speaks UTF-8; show anything else byte for byte.
                const std::string bytes = ToBytes(line);
                wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
                message << (text.empty() && !bytes.empty() ? line : text) << "\n";
            }
            wxLogError("%s", message);
        } else {
            wxLogError("%s", _("OCR prozesua errore ezezagun batekin amaitu da."));
        }
        return;
    }
    // After a read error the lines read so far are still used.
    if (process->IsInputAvailable()) ReadAllLines(*process->GetInputStream(), lines);
    if (lines.empty()) {
        wxLogWarning("%s", _("OCR prozesuak ez du emaitzik itzuli."));
        return;
    }
    // A page that was not written is not shown: the browser would open an old or no file.
    if (!SaveToOutputFile(lines)) return;
    wxLaunchDefaultBrowser(wxFileSystem::FileNameToURL(wxFileName(txtHtmlFilePath->GetValue())));
}

bool MainDialog::ReadAllLines(wxInputStream& input, wxArrayString& lines) {
    std::string line;
    bool afterCarriageReturn = false;
    char chunk[8192];
    for (;;) {
        input.Read(chunk, sizeof chunk);
        const size_t count = input.LastRead();
        for (size_t i = 0; i < count; ++i) {
            const char c = chunk[i];
            if (afterCarriageReturn) {
                afterCarriageReturn = false;
                if (c == '\n') continue;  // the second half of a CR LF
            }
            if (c == '\n' || c == '\r') {
                lines.Add(FromBytes(line));
                line.clear();
                afterCarriageReturn = c == '\r';
            } else {
                line += c;
            }
        }
        if (count == 0 || input.GetLastError() != wxSTREAM_NO_ERROR) break;
    }
    // The last line counts even without a line end.
    if (!line.empty()) lines.Add(FromBytes(line));
    const wxStreamError state = input.GetLastError();
    return state == wxSTREAM_NO_ERROR || state == wxSTREAM_EOF;
}

bool MainDialog::SaveToOutputFile(wxArrayString& lines) {
    std::string buffer;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string line = ToBytes(lines[i]);
        if (i == 2 && TrimLeft(line).compare(0, 4, "http") == 0) {
            line.insert(line.find("http"), 1, '"');
            lines[i] = FromBytes(line);
        } else if (i == 3 && TrimLeft(line).compare(0, strlen(kXhtmlRootTag), kXhtmlRootTag) == 0) {
            line.replace(line.find(kXhtmlRootTag), strlen(kXhtmlRootTag), "<html>");
            lines[i] = FromBytes(line);
        }
        buffer += line;
        if (i == 1) {
            // An empty line 1 has no identifier to close.
            size_t end = line.size();
            while (end > 0 && IsSpace(line[end - 1])) --end;
            if (end > 0 && line[end - 1] != '"') buffer += '"';
        }
        buffer += '\n';
    }

    const bool correcting = chkApplySpellChecker->IsChecked();
    const wxString cannotLoad =
        _("Ezin izan da emaitza kargatu zuzendu ahal izateko.\nBere hortan gordeko da.");
    // No network, no external DTD and no entity substitution: the page is kept as written.
    XmlDocPtr doc(xmlReadMemory(buffer.data(), static_cast<int>(buffer.size()), nullptr, nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!doc) {
        if (correcting) wxLogWarning("%s", cannotLoad);
        return SaveToOutputFile(buffer);
    }
    {
        XmlXPathContextPtr context(xmlXPathNewContext(doc.get()));
        if (!context) {
            if (correcting) wxLogWarning("%s", cannotLoad);
            return SaveToOutputFile(buffer);
        }
        XmlXPathObjectPtr spans(
            xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>("//span"), context.get()));
        if (!spans) {
            if (correcting)
                wxLogWarning("%s", _("Ezin izan da emaitza kargatu zuzendu ahal izateko.\n"));
            return SaveToOutputFile(buffer);
        }
        Bbox2Style(spans->nodesetval);
    }

    const wxString outputPath = txtHtmlFilePath->GetValue();
    std::unique_ptr<FILE, FileClose> file(wxFopen(outputPath, "wb"));
    if (!file) {
        ReportNotWritten(outputPath);
        return false;
    }
    const bool dumped = xmlDocDump(file.get(), doc.get()) >= 0;
    const bool flushed = fflush(file.get()) == 0 && !ferror(file.get());
    const bool closed = fclose(file.release()) == 0;
    if (!dumped || !flushed || !closed) {
        ReportWriteFailed(outputPath);
        return false;
    }
    return true;
}

bool MainDialog::SaveToOutputFile(const std::string& text) {
    const wxString outputPath = txtHtmlFilePath->GetValue();
    wxFile file;
    if (!file.Create(outputPath, true, wxS_DEFAULT)) {
        ReportNotWritten(outputPath);
        return false;
    }
    const bool written = file.Write(text.data(), text.size()) == text.size();
    const bool flushed = file.Flush();
    const bool closed = file.Close();
    if (!written || !flushed || !closed) {
        ReportWriteFailed(outputPath);
        return false;
    }
    return true;
}

void MainDialog::Bbox2Style(xmlNodeSetPtr nodes) {
    const int n = nodes != nullptr ? nodes->nodeNr : 0;
    const bool correcting = chkApplySpellChecker->IsChecked() && Lexicon() != nullptr;
    for (int i = n - 1; i >= 0; --i) {
        xmlNodePtr node = nodes->nodeTab[i];
        XmlCharPtr title(xmlGetProp(node, reinterpret_cast<const xmlChar*>("title")));
        if (title) {
            const char* text = reinterpret_cast<const char*>(title.get());
            const char* bbox = strstr(text, "bbox");
            // The numbers start after "bbox" and one more byte, which must exist.
            int x1, y1, x2, y2;
            if (bbox != nullptr && strlen(bbox) > 5 &&
                sscanf(bbox + 5, "%d %d %d %d", &x1, &y1, &x2, &y2) == 4) {
                char styleValue[250];
                snprintf(styleValue, sizeof styleValue, "position:absolute; left:%dpx; top:%dpx;",
                         x1, y1);
                xmlSetProp(node, reinterpret_cast<const xmlChar*>("style"),
                           reinterpret_cast<const xmlChar*>(styleValue));
            }
        }
        if (correcting) CorrectSpanText(node);
    }
}

namespace {

// ASCII punctuation and white space end a word; every other byte, UTF-8 letters included,
// belongs to one.
bool IsSeparator(unsigned char c) {
    return c < 0x80 && (IsSpace(static_cast<char>(c)) || (ispunct(c) != 0));
}

}  // namespace

void MainDialog::CorrectSpanText(xmlNodePtr node) {
    XmlCharPtr content(xmlNodeGetContent(node));
    if (!content) return;
    const std::string value(reinterpret_cast<const char*>(content.get()));
    content.reset();

    std::string out;
    out.reserve(value.size() + value.size() / 4);
    size_t idx = 0;
    while (idx < value.size()) {
        while (idx < value.size() && IsSeparator(value[idx])) out += value[idx++];
        if (idx >= value.size()) break;
        const size_t tokenStart = idx;
        while (idx < value.size() && !IsSeparator(value[idx])) ++idx;
        const std::string token = value.substr(tokenStart, idx - tokenStart);
        std::unique_ptr<char[]> corrected;
        if (!Lexicon()->spell(token) && CorrectToken(token.c_str(), 0, corrected))
            out += corrected.get();
        else
            out += token;
    }
    // Stored as a text node: content is literal, so "&" in a word stays an ampersand.
    xmlNodeSetContent(node, nullptr);
    xmlNodeAddContentLen(node, reinterpret_cast<const xmlChar*>(out.data()),
                         static_cast<int>(out.size()));
}

void MainDialog::InitSpellChecker() {
    wxString base;
    if (const char* prefix = getenv("TESSDATA_PREFIX")) {
        base = wxString::FromUTF8(prefix);  // empty when it is not UTF-8
    } else {
        base = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath();
    }
    wxFileName folder(base, wxEmptyString);
    folder.AppendDir("tessdata");
    const wxString dataPath = folder.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
    const wxString aff = dataPath + "eus.OCR.aff";
    const wxString dic = dataPath + "eus.OCR.dic";
    const wxString per = dataPath + "eus.pertsonala.dic";
    const wxString mut = dataPath + "eus.aldaketak.dic";

    if (wxFileName::FileExists(aff) && wxFileName::FileExists(dic) && wxFileName::FileExists(mut)) {
        // Reading the Basque lexicon takes seconds: it is done while the user fills in the
        // dialog, and waited for only when a page is first corrected.
        const std::string affPath(wxFileName(aff).GetShortPath().fn_str());
        const std::string dicPath(wxFileName(dic).GetShortPath().fn_str());
        std::string perPath;
        if (wxFileName::FileExists(per)) perPath = wxFileName(per).GetShortPath().fn_str();
        lexiconLoading = std::async(std::launch::async, [affPath, dicPath, perPath] {
            Hunspell* loaded = new Hunspell(affPath.c_str(), dicPath.c_str());
            if (!perPath.empty()) loaded->add_dic(perPath.c_str());
            return loaded;
        });
        LoadMutationFile(std::string(wxFileName(mut).GetShortPath().fn_str()));
        return;
    }
    wxLogWarning("%s", _("Ez dira aurkitu zuzentzaile ortografikoaren datu-fitxategiak.\n"
                         "Zuzentzaile ortografikoa pasatzeko aukera ezingo da aukeratu."));
    chkApplySpellChecker->SetValue(false);
    chkApplySpellChecker->Disable();
    lexicon = nullptr;
}

void MainDialog::LoadMutationFile(const std::string& filename) {
    std::ifstream file(filename, std::ios::binary);
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t tab = line.find('\t');
        // An empty pattern would match everywhere and the search would never end.
        if (tab == std::string::npos || tab + 1 == line.size()) continue;
        // Equal patterns keep their load order: the first loaded is tried first.
        reps.emplace(line.substr(tab + 1), line.substr(0, tab));
    }
}

namespace {

// The depth-first search over chains of substitutions. Its result is fully determined by
// the word, the table and the lexicon, so a candidate the lexicon rejected is never offered
// again, and a (candidate, start offset) known to fail is never searched again.
class MutationSearch {
  public:
    MutationSearch(const std::multimap<std::string, std::string>& reps, Hunspell& lexicon)
        : reps(reps), lexicon(lexicon) {}

    // True with the correction in `found`; false when there is none or the budget ran out.
    bool Run(const std::string& word, size_t pos, std::string& found) {
        return Search(word, pos, found);
    }

  private:
    bool Accepts(const std::string& candidate) {
        if (!rejected.insert(candidate).second) return false;
        if (++lookups > MainDialog::kMaxLexiconLookupsPerWord) {
            exhausted = true;
            return false;
        }
        return lexicon.spell(candidate);
    }

    bool Search(const std::string& word, size_t pos, std::string& found) {
        // A failure from offset p covers every later offset, which it searched as well.
        auto failed = failedFrom.find(word);
        const size_t knownFailure = failed != failedFrom.end() ? failed->second : SIZE_MAX;
        for (size_t start = pos; start <= word.size() && start < knownFailure; ++start) {
            for (const auto& entry : reps) {
                const std::string& key = entry.first;
                const std::string& rep = entry.second;
                const size_t non = word.find(key, start);
                if (non == std::string::npos) continue;
                std::string berria = word.substr(0, non) + rep + word.substr(non + key.size());
                if (Accepts(berria)) {
                    found = std::move(berria);
                    return true;
                }
                if (exhausted) return false;
                if (Search(berria, non + rep.size(), found)) return true;
                if (exhausted) return false;
            }
        }
        // Looked up again: the nested searches may have added entries.
        size_t& from = failedFrom.emplace(word, SIZE_MAX).first->second;
        from = std::min(from, pos);
        return false;
    }

    const std::multimap<std::string, std::string>& reps;
    Hunspell& lexicon;
    std::unordered_set<std::string> rejected;
    std::unordered_map<std::string, size_t> failedFrom;
    size_t lookups = 0;
    bool exhausted = false;
};

}  // namespace

bool MainDialog::CorrectToken(const char* hitza, size_t pos,
                              std::unique_ptr<char[]>& correctedWord) {
    if (Lexicon() == nullptr) return false;
    const std::string hitzas(hitza);
    if (hitzas.size() < pos) return false;
    MutationSearch search(reps, *lexicon);
    std::string found;
    if (!search.Run(hitzas, pos, found)) return false;
    correctedWord.reset(new char[found.size() + 1]);
    memcpy(correctedWord.get(), found.c_str(), found.size() + 1);
    return true;
}

Hunspell* MainDialog::Lexicon() {
    if (lexiconLoading.valid()) lexicon = lexiconLoading.get();
    return lexicon;
}

wxString MainDialog::FromBytes(const std::string& bytes) {
    return wxString(bytes.data(), wxConvISO8859_1, bytes.size());
}

std::string MainDialog::ToBytes(const wxString& text) {
    const wxCharBuffer bytes = text.mb_str(wxConvISO8859_1);
    return std::string(bytes.data(), bytes.length());
}

#ifndef ZALDORIN_NO_APP
wxIMPLEMENT_APP_NO_MAIN(Zaldorin);

// The application's initialisation always reports failure, so that no main loop is entered
// after the dialog; a normal close is still a successful run.
int main(int argc, char** argv) {
    if (!wxEntryStart(argc, argv)) {
        fprintf(stderr, "zaldorin: ezin da interfaze grafikoa abiarazi\n");
        return 1;
    }
    wxTheApp->CallOnInit();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
#endif

// After the identifiers it names, which are initialised in file order.
// clang-format off
wxBEGIN_EVENT_TABLE(MainDialog, wxDialog)
    EVT_BUTTON(wxID_APPLY, MainDialog::OnOcrIt)
    EVT_BUTTON(wxID_HELP, MainDialog::OnAbout)
    EVT_BUTTON(MainDialog::ID_BUTTON_BROWSE_IMAGE, MainDialog::OnBrowseImage)
    EVT_BUTTON(MainDialog::ID_BUTTON_BROWSE_OUTFILE, MainDialog::OnBrowseOutputFile)
    EVT_TIMER(MainDialog::ID_TIMER, MainDialog::OnTimer)
wxEND_EVENT_TABLE()
