// What the engine's run gives the dialog: its lines read, the page written, and the messages.
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/process.h>
#include <wx/utils.h>

#include <string>
#include <vector>

#include "zaldorin.h"

namespace {

// A failed write: the system's reason (no permission, a full disk) first, as for any file the
// program cannot create or write, then what it means for the page.
void ReportWrite(hocr_page::Write write, int error, const wxString& path) {
    if (write == hocr_page::Write::kCannotCreate) {
        wxLogSysError(error, _("can't create file '%s'"), path);
        wxLogError("%s", wxString::Format(_("Errorea!\n%s sortzeko baimenik ez duzu."), path));
    } else if (write == hocr_page::Write::kIncomplete) {
        wxLogSysError(error, _("Write error on file '%s'"), path);
        wxLogError(
            "%s", wxString::Format(_("Errorea!\n%s fitxategia ezin izan da osorik idatzi."), path));
    }
}

}  // namespace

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
                if (text.empty() && !bytes.empty()) text = line;
                // A NUL would end the message box's text there: the rest is shown too.
                text.Replace(wxString(wxUniChar(0)), wxString(wxUniChar(0xFFFD)));
                message << text << "\n";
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
    hocr_page::LineSplitter splitter;
    // Lines move on as they are complete: the output is not held twice.
    std::vector<std::string> read;
    auto moveOn = [&] {
        for (const std::string& line : read) lines.Add(FromBytes(line));
        read.clear();
    };
    char chunk[8192];
    for (;;) {
        input.Read(chunk, sizeof chunk);
        const size_t count = input.LastRead();
        splitter.Feed(chunk, count, read);
        moveOn();
        if (count == 0 || input.GetLastError() != wxSTREAM_NO_ERROR) break;
    }
    splitter.Finish(read);
    moveOn();
    const wxStreamError state = input.GetLastError();
    return state == wxSTREAM_NO_ERROR || state == wxSTREAM_EOF;
}

bool MainDialog::SaveToOutputFile(const wxArrayString& lines) {
    std::vector<std::string> bytes;
    bytes.reserve(lines.size());
    for (const wxString& line : lines) bytes.push_back(ToBytes(line));
    const wxString outputPath = txtHtmlFilePath->GetValue();
    const hocr_page::SaveResult result =
        hocr_page::WritePage(bytes, std::string(outputPath.fn_str()), Corrector());

    if (chkApplySpellChecker->IsChecked()) {
        if (result.parse == hocr_page::Parse::kNotParsed)
            wxLogWarning("%s", _("Ezin izan da emaitza kargatu zuzendu ahal izateko.\n"
                                 "Bere hortan gordeko da."));
        else if (result.parse == hocr_page::Parse::kNoSpans)
            wxLogWarning("%s", _("Ezin izan da emaitza kargatu zuzendu ahal izateko.\n"));
    }
    ReportWrite(result.write, result.error, outputPath);
    return result.write == hocr_page::Write::kWritten;
}

wxString MainDialog::FromBytes(const std::string& bytes) {
    return wxString(bytes.data(), wxConvISO8859_1, bytes.size());
}

std::string MainDialog::ToBytes(const wxString& text) {
    const wxCharBuffer bytes = text.mb_str(wxConvISO8859_1);
    return std::string(bytes.data(), bytes.length());
}
