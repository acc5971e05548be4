// The engine's page repaired, parsed, its spans placed and corrected, and written.
#include "hocr_page.h"

#include <fcntl.h>
#include <libxml/parser.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

namespace hocr_page {

namespace {

const char kXhtmlRootTag[] = "<html xmlns=\"http://www.w3.org/1999/xhtml\">";

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool StartsAfterSpace(const std::string& line, const char* prefix) {
    size_t start = 0;
    while (start < line.size() && IsSpace(line[start])) ++start;
    return line.compare(start, strlen(prefix), prefix) == 0;
}

struct FileClose {
    void operator()(FILE* file) const { fclose(file); }
};
using FilePtr = std::unique_ptr<FILE, FileClose>;

using Producer = std::function<bool(FILE*)>;

// Writes, flushes and closes; false, with errno in `error`, when anything was not stored.
// With `sync` the bytes are on the disk before it returns true.
bool WriteAndClose(FilePtr file, const Producer& produce, bool sync, int* error) {
    bool ok = produce(file.get()) && fflush(file.get()) == 0 && !ferror(file.get()) &&
              (!sync || fsync(fileno(file.get())) == 0);
    // A failed write may leave errno 0 (fwrite short of a full disk sets it, xmlDocDump may not).
    if (!ok) *error = errno != 0 ? errno : EIO;
    const bool closed = fclose(file.release()) == 0;
    if (ok && !closed) *error = errno;
    return ok && closed;
}

// Devices and pipes (a printer, /dev/stdout) are written as they are: there is nothing to
// keep and they cannot be replaced.
Write WriteInPlace(const std::string& path, const Producer& produce, int* error) {
    errno = 0;
    FilePtr file(fopen(path.c_str(), "wb"));
    if (!file) {
        *error = errno;
        return Write::kCannotCreate;
    }
    errno = 0;
    return WriteAndClose(std::move(file), produce, false, error) ? Write::kWritten
                                                                 : Write::kIncomplete;
}

// The folder part of `path` with its trailing slash; empty for a bare name.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A new, empty file beside `target`, created with the mode the user's file-creation mask
// gives; -1 with errno set when the folder takes no new file.
int CreateBeside(const std::string& target, std::string* temp) {
    const std::string folder = FolderOf(target);
    std::string name = target.substr(folder.size());
    // Hidden, and short enough for any file system whatever the page's own name.
    if (name.size() > 200) name.resize(200);
    std::mt19937 random(static_cast<unsigned>(
        std::chrono::steady_clock::now().time_since_epoch().count() ^ getpid()));
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[16];
        snprintf(suffix, sizeof suffix, ".%08x", static_cast<unsigned>(random()));
        *temp = folder + "." + name + suffix;
        const int fd = open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// The file at `path` ends up holding either all of the new bytes or, on any failure, exactly
// what it held before: the bytes go to a file beside it, which replaces it only once they are
// all on the disk. The replaced file's permissions and owner carry over; a link stays a link.
Write WriteAtomically(const std::string& path, const Producer& produce, int* error) {
    if (path.empty()) {
        *error = ENOENT;
        return Write::kCannotCreate;
    }
    std::string target = path;
    struct stat old;
    const bool exists = stat(path.c_str(), &old) == 0;
    if (exists) {
        if (S_ISDIR(old.st_mode)) {
            *error = EISDIR;
            return Write::kCannotCreate;
        }
        if (!S_ISREG(old.st_mode)) return WriteInPlace(path, produce, error);
        if (char* real = realpath(path.c_str(), nullptr)) {
            target = real;
            free(real);
        }
    }
    std::string temp;
    const int fd = CreateBeside(target, &temp);
    if (fd < 0) {
        *error = errno;
        return Write::kCannotCreate;
    }
    if (exists) {
        // The owner first: a change of owner may clear mode bits. Only root may give a file
        // away; anyone else's copy is theirs already.
        const bool owned = fchown(fd, old.st_uid, old.st_gid) == 0;
        (void)owned;
        fchmod(fd, old.st_mode & 07777);
    }
    FilePtr file(fdopen(fd, "wb"));
    if (!file) {
        *error = errno;
        close(fd);
        unlink(temp.c_str());
        return Write::kIncomplete;
    }
    errno = 0;
    if (!WriteAndClose(std::move(file), produce, true, error)) {
        unlink(temp.c_str());
        return Write::kIncomplete;
    }
    if (rename(temp.c_str(), target.c_str()) != 0) {
        *error = errno;
        unlink(temp.c_str());
        return Write::kIncomplete;
    }
    // The new name on the disk too, so a power cut cannot bring back the old file.
    const std::string folder = FolderOf(target);
    const int folderFd =
        open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        fsync(folderFd);
        close(folderFd);
    }
    return Write::kWritten;
}

}  // namespace

void LineSplitter::Feed(const char* bytes, size_t count, std::vector<std::string>& lines) {
    for (size_t i = 0; i < count; ++i) {
        const char c = bytes[i];
        if (afterCarriageReturn) {
            afterCarriageReturn = false;
            if (c == '\n') continue;  // the second half of a CR LF
        }
        if (c == '\n' || c == '\r') {
            lines.push_back(std::move(line));
            line.clear();
            afterCarriageReturn = c == '\r';
        } else {
            line += c;
        }
    }
}

void LineSplitter::Finish(std::vector<std::string>& lines) {
    if (!line.empty()) lines.push_back(std::move(line));
    line.clear();
    afterCarriageReturn = false;
}

std::string RepairHeader(std::vector<std::string>& lines) {
    std::string buffer;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string& line = lines[i];
        if (i == 2 && StartsAfterSpace(line, "http")) {
            line.insert(line.find("http"), 1, '"');
        } else if (i == 3 && StartsAfterSpace(line, kXhtmlRootTag)) {
            line.replace(line.find(kXhtmlRootTag), strlen(kXhtmlRootTag), "<html>");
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
    return buffer;
}

bool BboxStyle(const char* title, std::string& style) {
    const char* bbox = strstr(title, "bbox");
    // The numbers start after "bbox" and one more byte, which must exist.
    if (bbox == nullptr || strlen(bbox) <= 5) return false;
    // As "%d %d %d %d" reads them, but a number too big for an int makes the box unreadable
    // instead of undefined.
    long values[4];
    const char* at = bbox + 5;
    for (long& value : values) {
        char* end = nullptr;
        errno = 0;
        value = strtol(at, &end, 10);
        if (end == at || errno == ERANGE || value < INT_MIN || value > INT_MAX) return false;
        at = end;
    }
    const int x1 = static_cast<int>(values[0]), y1 = static_cast<int>(values[1]);
    char styleValue[250];
    snprintf(styleValue, sizeof styleValue, "position:absolute; left:%dpx; top:%dpx;", x1, y1);
    style = styleValue;
    return true;
}

void Bbox2Style(xmlNodeSetPtr nodes, const SpanCorrector& correct) {
    const int n = nodes != nullptr ? nodes->nodeNr : 0;
    // Last first: an inner span is done before the span that holds it, whose new text then
    // replaces it.
    for (int i = n - 1; i >= 0; --i) {
        xmlNodePtr node = nodes->nodeTab[i];
        XmlCharPtr title(xmlGetProp(node, reinterpret_cast<const xmlChar*>("title")));
        std::string style;
        if (title && BboxStyle(reinterpret_cast<const char*>(title.get()), style)) {
            xmlSetProp(node, reinterpret_cast<const xmlChar*>("style"),
                       reinterpret_cast<const xmlChar*>(style.c_str()));
        }
        if (!correct) continue;
        XmlCharPtr content(xmlNodeGetContent(node));
        if (!content) continue;
        const std::string out = correct(reinterpret_cast<const char*>(content.get()));
        content.reset();
        // Stored as a text node: content is literal, so "&" in a word stays an ampersand.
        xmlNodeSetContent(node, nullptr);
        xmlNodeAddContentLen(node, reinterpret_cast<const xmlChar*>(out.data()),
                             static_cast<int>(out.size()));
    }
}

SaveResult WritePage(std::vector<std::string>& lines, const std::string& path,
                     const SpanCorrector& correct) {
    SaveResult result;
    const std::string buffer = RepairHeader(lines);
    // No network, no external DTD and no entity substitution: the page is kept as written.
    XmlDocPtr doc(xmlReadMemory(buffer.data(), static_cast<int>(buffer.size()), nullptr, nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    XmlXPathContextPtr context(doc ? xmlXPathNewContext(doc.get()) : nullptr);
    if (!context) {
        result.parse = Parse::kNotParsed;
        result.write = WriteAtomically(buffer, path, &result.error);
        return result;
    }
    XmlXPathObjectPtr spans(
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>("//span"), context.get()));
    if (!spans) {
        result.parse = Parse::kNoSpans;
        result.write = WriteAtomically(buffer, path, &result.error);
        return result;
    }
    Bbox2Style(spans->nodesetval, correct);
    spans.reset();
    context.reset();

    result.write = WriteAtomically(
        path, [&doc](FILE* file) { return xmlDocDump(file, doc.get()) >= 0; }, &result.error);
    return result;
}

Write WriteAtomically(const std::string& text, const std::string& path, int* error) {
    return WriteAtomically(
        path,
        [&text](FILE* file) { return fwrite(text.data(), 1, text.size(), file) == text.size(); },
        error);
}

}  // namespace hocr_page
