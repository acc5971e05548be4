// The ocroscript command: its arguments parsed, the document read, the hOCR printed.
#include "command_line.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "document_reading.h"
#include "hocr_writer.h"
#include "messages.h"
#include "page.h"
#include "progress.h"
#include "reading.h"

namespace ocroscript {

namespace {

constexpr std::string_view kLanguageOption = "--tesslanguage=";

// stdout is buffered, so a full disk may show only when the buffer is flushed; both the count and
// the flush have to succeed.
bool WriteStdout(const std::string& text, std::string* error) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
        std::fflush(stdout) != 0) {
        *error = OutputNotWritten();
        return false;
    }
    return true;
}

// The file kProgressVariable names, told how many pages have been read; nothing without one.
// What the progress costs is never the run's failure.
class Progress {
  public:
    Progress() {
        if (const char* path = std::getenv(kProgressVariable); path && *path)
            file_.reset(std::fopen(path, "w"));
    }

    void PagesRead(int read, int pages) {
        if (!file_) return;
        std::fprintf(file_.get(), "%d/%d\n", read, pages);
        std::fflush(file_.get());
    }

  private:
    struct Close {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, Close> file_;
};

}  // namespace

// True with help set means the rest was not checked: language and image may be empty, so callers
// test help first.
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
        *error = UnknownCommand(command);
        return false;
    }
    bool language_seen = false;
    bool image_seen = false;
    bool options_done = false;
    for (int i = 2; i < argc; ++i) {
        std::string_view arg = argv[i];
        // After "--" an argument starting with a dash is taken as the image, as in "-- -scan.png";
        // a second "--" would be too.
        if (!options_done && arg == "--") {
            options_done = true;
        } else if (!options_done && (arg == "--help" || arg == "-h")) {
            request->help = true;
            return true;
        } else if (!options_done && arg.substr(0, kLanguageOption.size()) == kLanguageOption) {
            request->language = std::string(arg.substr(kLanguageOption.size()));
            language_seen = true;
        } else if (!options_done && arg.size() > 1 && arg[0] == '-') {
            *error = UnknownOption(arg);
            return false;
        } else if (image_seen) {
            *error = OneImageOnly();
            return false;
        } else {
            // A lone "-" also arrives here, since an option needs more than one character.
            request->image = std::string(arg);
            image_seen = true;
        }
    }
    if (!language_seen || request->language.empty()) {
        *error = NoLanguage();
        return false;
    }
    if (!image_seen || request->image.empty()) {
        *error = NoImage();
        return false;
    }
    return true;
}

bool Run(int argc, const char* const* argv, std::string* error) {
    Request request;
    if (!ParseArguments(argc, argv, &request, error)) return false;
    if (request.help) return WriteStdout(std::string(kUsage) + "\n", error);
    std::vector<Page> pages;
    Progress progress;
    if (!ReadPages(request.image, request.language, DefaultPolicy(), &pages, error,
                   [&progress](int read, int all) { progress.PagesRead(read, all); }))
        return false;
    return WriteStdout(FormatHocr(pages, std::filesystem::path(request.image).filename().string()),
                       error);
}

}  // namespace ocroscript
