// File and environment helpers shared by every suite, the console ones included, the fuzz
// targets and the benchmarks: a private temporary root, small file helpers, lines of text, the
// spelling data of one test, and scoped variables.
#ifndef ZALDORIN_TEST_FILES_H
#define ZALDORIN_TEST_FILES_H

#include <dirent.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "hocr_header.h"
#include "hocr_page.h"
#include "spelling.h"

namespace zaldorin_test {

// A folder of this run's own, made when first asked for and removed when the program exits
// normally; a crash leaves it for a look. Empty when it cannot be made.
inline const std::string& Root() {
    // Never destroyed: the removal at exit runs after the statics are gone.
    static const std::string* const root = [] {
        auto* path = new std::string("/tmp/zaldorin-testXXXXXX");
        if (mkdtemp(&(*path)[0]) == nullptr) {
            path->clear();
        } else {
            atexit([] {
                std::error_code ignored;
                std::filesystem::remove_all(Root(), ignored);
            });
        }
        return path;
    }();
    return *root;
}

inline std::string MakeTempDir(const std::string& name) {
    if (Root().empty()) return std::string();
    std::string path = Root() + "/" + name + "XXXXXX";
    return mkdtemp(&path[0]) != nullptr ? path : std::string();
}

inline bool WriteFile(const std::string& path, std::string_view bytes, mode_t mode = 0644) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return out.good() && chmod(path.c_str(), mode) == 0;
}

// The file's bytes; false when it cannot be opened or read.
inline bool ReadFile(const std::string& path, std::string* bytes) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream read;
    read << in.rdbuf();
    *bytes = read.str();
    return in.is_open() && !in.bad();
}

// The file's bytes, empty when it cannot be read.
inline std::string ReadFile(const std::string& path) {
    std::string bytes;
    ReadFile(path, &bytes);
    return bytes;
}

inline bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// The pieces of `text` that `end` ends, as std::getline gives them: a last piece without its
// end counts, nothing follows a final end.
inline std::vector<std::string> SplitLines(std::string_view text, char end = '\n') {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const size_t at = std::min(text.find(end), text.size());
        lines.emplace_back(text.substr(0, at));
        text.remove_prefix(std::min(at + 1, text.size()));
    }
    return lines;
}

// The engine's output cut into lines exactly as the dialog cuts it, fed in two chunks at `cut`
// so that a CR LF may fall across the chunks.
inline std::vector<std::string> EngineLines(std::string_view bytes,
                                            size_t cut = std::string::npos) {
    cut = std::min(cut, bytes.size());
    hocr_page::LineSplitter splitter;
    std::vector<std::string> lines;
    splitter.Feed(bytes.data(), cut, lines);
    splitter.Feed(bytes.data() + cut, bytes.size() - cut, lines);
    splitter.Finish(lines);
    return lines;
}

inline size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The names in a folder, sorted, without "." and "..".
inline std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* folder = opendir(dir.c_str())) {
        while (dirent* entry = readdir(folder)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(folder);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A small file system of a test's own at `dir` (needs root), to fill up or make read-only.
class ScopedTmpfs {
  public:
    explicit ScopedTmpfs(const std::string& dir) : dir(dir) {
        mounted =
            (mkdir(dir.c_str(), 0755) == 0 || errno == EEXIST) &&
            mount("zaldorin-test", dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k") == 0;
    }
    ~ScopedTmpfs() {
        if (mounted) umount2(dir.c_str(), MNT_DETACH);
    }
    ScopedTmpfs(const ScopedTmpfs&) = delete;
    ScopedTmpfs& operator=(const ScopedTmpfs&) = delete;

    bool Mounted() const { return mounted; }
    bool MakeReadOnly() {
        return mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    // Takes every free block, so that the next write fails with ENOSPC.
    bool Fill() {
        FILE* filler = fopen((dir + "/.betegarria").c_str(), "wb");
        if (filler == nullptr) return false;
        const std::string block(4096, 'x');
        setvbuf(filler, nullptr, _IONBF, 0);
        while (fwrite(block.data(), 1, block.size(), filler) == block.size()) {
        }
        for (size_t size = 2048; size > 0; size /= 2) fwrite(block.data(), 1, size, filler);
        const bool full = errno == ENOSPC;
        fclose(filler);
        return full;
    }

  private:
    std::string dir;
    bool mounted;
};

// Ways a page write must fail without touching what was there before.
enum class Failure { kFullDisk, kReadOnlyFolder, kPathIsFolder, kMissingFolder };

struct FailingTarget {
    std::string folder;  // where a left-over file would show
    std::string path;
    std::string old;  // what the path holds before the write; empty when nothing
    std::unique_ptr<ScopedTmpfs> fs;
};

// Sets up `dir` so that writing to target->path fails the given way. False when this machine
// cannot (a file system of its own needs root; a mode does not stop root).
inline bool PrepareFailure(Failure failure, const std::string& dir, FailingTarget* target) {
    const std::string old = "<html>lehengo orria</html>\n";
    target->folder = dir + "/karpeta";
    target->path = target->folder + "/orria.html";
    switch (failure) {
        case Failure::kFullDisk:
            target->fs = std::make_unique<ScopedTmpfs>(target->folder);
            target->old = old;
            return target->fs->Mounted() && WriteFile(target->path, old) && target->fs->Fill();
        case Failure::kReadOnlyFolder:
            if (geteuid() == 0) {
                target->fs = std::make_unique<ScopedTmpfs>(target->folder);
                if (!target->fs->Mounted()) return false;
            } else if (mkdir(target->folder.c_str(), 0755) != 0) {
                return false;
            }
            target->old = old;
            if (!WriteFile(target->path, old)) return false;
            return geteuid() == 0 ? target->fs->MakeReadOnly()
                                  : chmod(target->folder.c_str(), 0555) == 0;
        case Failure::kPathIsFolder:
            return mkdir(target->folder.c_str(), 0755) == 0 &&
                   mkdir(target->path.c_str(), 0755) == 0;
        case Failure::kMissingFolder:
            target->path = target->folder + "/ez-dago/orria.html";
            return mkdir(target->folder.c_str(), 0755) == 0;
    }
    return false;
}

// The spelling data of one test: which files exist in base/tessdata and what they hold.
struct SpellingFiles {
    std::string words = "eta\nkaixo\nmundua\nhitza\nbeste\netxea\n";
    std::string table = "eta\tcta\n";
    std::string personal;  // no personal dictionary when empty
    bool aff = true, dic = true, mut = true;
};

inline bool MakeSpellingData(const std::string& base, const SpellingFiles& files) {
    const std::string data = base + "/tessdata/";
    if ((mkdir(base.c_str(), 0755) != 0 && errno != EEXIST) ||
        (mkdir(data.c_str(), 0755) != 0 && errno != EEXIST))
        return false;
    auto dictionary = [](const std::string& words) {
        size_t count = 0;
        for (char c : words) count += c == '\n';
        return std::to_string(count) + "\n" + words;
    };
    return (!files.aff || WriteFile(data + spelling::kAffixFile, "SET UTF-8\n")) &&
           (!files.dic || WriteFile(data + spelling::kDictionaryFile, dictionary(files.words))) &&
           (!files.mut || WriteFile(data + spelling::kTableFile, files.table)) &&
           (files.personal.empty() ||
            WriteFile(data + spelling::kPersonalFile, dictionary(files.personal)));
}

// Sets an environment variable for one scope; unset when `value` is null.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name(name) {
        const char* old = getenv(name);
        hadValue = old != nullptr;
        if (hadValue) saved = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (hadValue)
            setenv(name, saved.c_str(), 1);
        else
            unsetenv(name);
    }

  private:
    const char* name;
    std::string saved;
    bool hadValue;
};

// An engine page around `body`, with the header exactly as the engine writes it.
inline std::string HocrPage(const std::string& body) {
    return ocroscript::kHocrHeader + std::string("<head><title></title></head>\n<body>\n") + body +
           "</body>\n</html>\n";
}

// One line of an engine page.
inline std::string HocrLine(const std::string& title, const std::string& text) {
    return "<span class=\"ocr_line\" title=\"" + title + "\">" + text + "</span>\n";
}

// The text of every span of a written page, in document order; "<unparsed>" alone when the
// page does not parse.
inline std::vector<std::string> SpanTexts(const std::string& page) {
    std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> doc(
        xmlReadMemory(page.data(), int(page.size()), nullptr, nullptr, XML_PARSE_NONET),
        xmlFreeDoc);
    if (!doc) return {"<unparsed>"};
    std::vector<std::string> texts;
    for (xmlNodePtr node = xmlDocGetRootElement(doc.get()); node != nullptr;) {
        if (node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, BAD_CAST "span") == 0) {
            xmlChar* content = xmlNodeGetContent(node);
            texts.emplace_back(reinterpret_cast<char*>(content));
            xmlFree(content);
        }
        // Depth-first walk.
        if (node->children != nullptr) {
            node = node->children;
            continue;
        }
        while (node != nullptr && node->next == nullptr) node = node->parent;
        if (node != nullptr) node = node->next;
    }
    return texts;
}

}  // namespace zaldorin_test

#endif
