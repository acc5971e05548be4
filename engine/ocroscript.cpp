#include "ocroscript.h"

#include <fcntl.h>
#include <leptonica/allheaders.h>
#include <omp.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>
#include <unistd.h>

#include <climits>
#include <clocale>
#include <cstdio>
#include <locale>
#include <memory>
#include <sstream>
#include <string_view>

#include "hocr_header.h"

#ifndef OCROSCRIPT_SYSTEM_TESSDATA
#define OCROSCRIPT_SYSTEM_TESSDATA "/usr/share/tesseract-ocr/5/tessdata"
#endif

namespace ocroscript {

const char kUsage[] = "Erabilera: ocroscript recognize --tesslanguage=HIZKUNTZA IRUDIA";

namespace {

// Models that read a language better than the one named after it, chosen by measurement on
// rendered Basque pages (bench/engine_wer.py; figures in the README).
struct ModelChoice {
    const char* tesslanguage;
    const char* model;
};
constexpr ModelChoice kModelChoices[] = {
    {"eus", "Latin"},
};

constexpr std::string_view kLanguageOption = "--tesslanguage=";

struct PixDeleter {
    void operator()(Pix* pix) const { pixDestroy(&pix); }
};
using PixPtr = std::unique_ptr<Pix, PixDeleter>;

// Tesseract hands out new[]'d strings.
struct TextDeleter {
    void operator()(char* text) const { delete[] text; }
};
using TextPtr = std::unique_ptr<char[], TextDeleter>;

// Paths go into a one-line message, so a newline in a file name must not split it.
std::string Printable(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < 0x20) c = '?';
    }
    return out;
}

std::string UsageError(const std::string& what) { return "ocroscript: " + what + ". " + kUsage; }

// Libraries below us (libpng, libjpeg, libtiff, Tesseract) may print warnings straight to the
// standard streams: stdout must hold nothing but the document, stderr nothing but our own line.
// Both are parked on /dev/null while those libraries run.
class QuietStreams {
  public:
    QuietStreams() {
        std::fflush(stdout);
        std::fflush(stderr);
        int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        for (int i = 0; i < 2; ++i) {
            saved_[i] = fcntl(kStreams[i], F_DUPFD_CLOEXEC, 0);
            if (saved_[i] >= 0 && null >= 0) dup2(null, kStreams[i]);
        }
        if (null >= 0) close(null);
    }
    ~QuietStreams() {
        std::fflush(stdout);
        std::fflush(stderr);
        for (int i = 0; i < 2; ++i) {
            if (saved_[i] < 0) continue;
            dup2(saved_[i], kStreams[i]);
            close(saved_[i]);
        }
    }
    QuietStreams(const QuietStreams&) = delete;
    QuietStreams& operator=(const QuietStreams&) = delete;

  private:
    static constexpr int kStreams[2] = {STDOUT_FILENO, STDERR_FILENO};
    int saved_[2] = {-1, -1};
};

// On two cores Tesseract's OpenMP threads make a page several times slower than one thread.
// num_threads() clauses inside Tesseract override omp_set_num_threads(), but no region may
// fork once no nesting level is active. OMP_* variables are read when libgomp loads, so this
// is the in-process way to serialise.
void SerialiseOpenMp() {
    omp_set_max_active_levels(0);
    omp_set_num_threads(1);
}

std::string ExecutableFolder() {
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return {};
    std::string exe(path, static_cast<size_t>(length));
    size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

// Whether `folder` has a readable model for every part of e.g. "eus+eng" or "Latin+~eng".
bool HoldsModels(const std::string& folder, const std::string& model) {
    size_t start = 0;
    while (start <= model.size()) {
        size_t end = model.find('+', start);
        if (end == std::string::npos) end = model.size();
        std::string part = model.substr(start, end - start);
        if (!part.empty() && part[0] == '~') part.erase(0, 1);
        if (part.empty() || part.find('/') != std::string::npos) return false;
        if (access((folder + "/" + part + ".traineddata").c_str(), R_OK) != 0) return false;
        start = end + 1;
    }
    return true;
}

void AppendEscaped(std::ostringstream& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
            case '&':
                out << "&amp;";
                break;
            case '<':
                out << "&lt;";
                break;
            case '>':
                out << "&gt;";
                break;
            case '"':
                out << "&quot;";
                break;
            case '\'':
                out << "&#39;";
                break;
            default:
                // Control characters are not allowed in XML 1.0.
                if (static_cast<unsigned char>(c) >= 0x20) out << c;
        }
    }
}

int Clamp(int value, int high) { return value < 0 ? 0 : value > high ? high : value; }

void CollectLines(tesseract::TessBaseAPI& api, Page* page) {
    using tesseract::RIL_BLOCK;
    using tesseract::RIL_TEXTLINE;
    using tesseract::RIL_WORD;
    std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    if (!it) return;  // nothing recognised on the page
    bool line_open = false;
    while (!it->Empty(RIL_BLOCK)) {
        if (it->Empty(RIL_WORD)) {  // image or separator blocks
            it->Next(RIL_WORD);
            continue;
        }
        if (!line_open || it->IsAtBeginningOf(RIL_TEXTLINE)) {
            Line line;
            it->BoundingBox(RIL_TEXTLINE, &line.left, &line.top, &line.right, &line.bottom);
            page->lines.push_back(line);
            line_open = true;
        }
        TextPtr word(it->GetUTF8Text(RIL_WORD));
        if (word && word[0] != '\0') page->lines.back().words.emplace_back(word.get());
        it->Next(RIL_WORD);
    }
    std::vector<Line> kept;
    for (Line& line : page->lines) {
        if (line.words.empty()) continue;
        line.left = Clamp(line.left, page->width);
        line.right = Clamp(line.right, page->width);
        line.top = Clamp(line.top, page->height);
        line.bottom = Clamp(line.bottom, page->height);
        kept.push_back(std::move(line));
    }
    page->lines = std::move(kept);
}

bool WriteStdout(const std::string& text, std::string* error) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
        std::fflush(stdout) != 0) {
        *error = "ocroscript: ezin da emaitza idatzi irteera estandarrean";
        return false;
    }
    return true;
}

}  // namespace

bool ParseArguments(int argc, const char* const* argv, Request* request, std::string* error) {
    if (argc < 2) {
        *error = kUsage;
        return false;
    }
    std::string_view command = argv[1];
    if (command == "--help" || command == "-h") {
        request->help = true;
        return true;
    }
    if (command != "recognize") {
        *error = UsageError("ez dago '" + Printable(command) + "' agindurik");
        return false;
    }
    bool language_seen = false;
    bool image_seen = false;
    bool options_done = false;
    for (int i = 2; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (!options_done && arg == "--") {
            options_done = true;
        } else if (!options_done && (arg == "--help" || arg == "-h")) {
            request->help = true;
            return true;
        } else if (!options_done && arg.substr(0, kLanguageOption.size()) == kLanguageOption) {
            request->language = std::string(arg.substr(kLanguageOption.size()));
            language_seen = true;
        } else if (!options_done && arg.size() > 1 && arg[0] == '-') {
            *error = UsageError("aukera ezezaguna: " + Printable(arg));
            return false;
        } else if (image_seen) {
            *error = UsageError("irudi bakarra onartzen da");
            return false;
        } else {
            request->image = std::string(arg);
            image_seen = true;
        }
    }
    if (!language_seen || request->language.empty()) {
        *error = UsageError("hizkuntza falta da");
        return false;
    }
    if (!image_seen || request->image.empty()) {
        *error = UsageError("irudia falta da");
        return false;
    }
    return true;
}

std::string ModelLanguage(const std::string& tesslanguage) {
    for (const ModelChoice& choice : kModelChoices) {
        if (tesslanguage == choice.tesslanguage) return choice.model;
    }
    return tesslanguage;
}

bool FindModelFolder(const std::string& model, std::string* folder) {
    // Never TESSDATA_PREFIX: the dialog keeps its spelling data there.
    const std::string candidates[] = {ExecutableFolder() + "/tessdata", OCROSCRIPT_SYSTEM_TESSDATA};
    for (const std::string& candidate : candidates) {
        if (HoldsModels(candidate, model)) {
            *folder = candidate;
            return true;
        }
    }
    return false;
}

bool RecognizePage(const std::string& image_path, const std::string& tesslanguage, Page* page,
                   std::string* error) {
    const std::string model = ModelLanguage(tesslanguage);
    std::string folder;
    if (!FindModelFolder(model, &folder)) {
        *error = "ocroscript: ez da aurkitu '" + Printable(tesslanguage) +
                 "' hizkuntzaren eredua (" + Printable(model) + ".traineddata)";
        return false;
    }

    QuietStreams quiet;
    // Quiet at the source too (here and debug_file below): nothing to format for /dev/null.
    setMsgSeverity(L_SEVERITY_NONE);
    PixPtr pix(pixRead(image_path.c_str()));
    if (!pix) {
        *error = "ocroscript: ezin da irudia irakurri: " + Printable(image_path);
        return false;
    }
    page->width = static_cast<int>(pixGetWidth(pix.get()));
    page->height = static_cast<int>(pixGetHeight(pix.get()));

    // Tesseract parses its numeric parameters with the C locale.
    std::setlocale(LC_ALL, "C");
    SerialiseOpenMp();
    tesseract::TessBaseAPI api;
    api.SetVariable("debug_file", "/dev/null");
    if (api.Init(folder.c_str(), model.c_str(), tesseract::OEM_LSTM_ONLY) != 0) {
        *error =
            "ocroscript: ezin da '" + Printable(tesslanguage) + "' hizkuntzaren eredua kargatu";
        return false;
    }
    api.SetPageSegMode(tesseract::PSM_AUTO);
    api.SetImage(pix.get());
    if (api.Recognize(nullptr) != 0) {
        *error = "ocroscript: ezin da irudiko testua ezagutu: " + Printable(image_path);
        return false;
    }
    CollectLines(api, page);
    return true;
}

std::string FormatHocr(const Page& page) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << kHocrHeader
        << "<head>\n"
           "<title>Orrialdearen testua</title>\n"
           "<meta http-equiv=\"Content-Type\" content=\"text/html;charset=utf-8\"/>\n"
           "<meta name=\"ocr-system\" content=\"ocroscript, tesseract "
        << tesseract::TessBaseAPI::Version()
        << "\"/>\n"
           "<meta name=\"ocr-capabilities\" content=\"ocr_page ocr_line\"/>\n"
           "<style>span.ocr_line { white-space: pre; }</style>\n"
           "</head>\n"
           "<body>\n"
           "<div class=\"ocr_page\" title=\"bbox 0 0 "
        << page.width << ' ' << page.height << "\">\n";
    for (const Line& line : page.lines) {
        out << "<span class=\"ocr_line\" title=\"bbox " << line.left << ' ' << line.top << ' '
            << line.right << ' ' << line.bottom << "\">";
        for (size_t i = 0; i < line.words.size(); ++i) {
            if (i > 0) out << ' ';
            AppendEscaped(out, line.words[i]);
        }
        out << "</span>\n";
    }
    out << "</div>\n"
           "</body>\n"
           "</html>\n";
    return out.str();
}

bool Run(int argc, const char* const* argv, std::string* error) {
    Request request;
    if (!ParseArguments(argc, argv, &request, error)) return false;
    if (request.help) return WriteStdout(std::string(kUsage) + "\n", error);
    Page page;
    if (!RecognizePage(request.image, request.language, &page, error)) return false;
    return WriteStdout(FormatHocr(page), error);
}

}  // namespace ocroscript
