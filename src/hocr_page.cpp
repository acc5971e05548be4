#include "hocr_page.h"

#include <libxml/parser.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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

// Flushes and closes; false when anything written was not stored.
bool Close(FilePtr file, bool written, int* error) {
    const bool flushed = fflush(file.get()) == 0 && !ferror(file.get());
    if (!written || !flushed) *error = errno;
    const bool closed = fclose(file.release()) == 0;
    if (written && flushed && !closed) *error = errno;
    return written && flushed && closed;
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
    int x1, y1, x2, y2;
    if (bbox == nullptr || strlen(bbox) <= 5 ||
        sscanf(bbox + 5, "%d %d %d %d", &x1, &y1, &x2, &y2) != 4)
        return false;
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

SaveResult SaveToOutputFile(std::vector<std::string>& lines, const std::string& path,
                            const SpanCorrector& correct) {
    SaveResult result;
    const std::string buffer = RepairHeader(lines);
    // No network, no external DTD and no entity substitution: the page is kept as written.
    XmlDocPtr doc(xmlReadMemory(buffer.data(), static_cast<int>(buffer.size()), nullptr, nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    XmlXPathContextPtr context(doc ? xmlXPathNewContext(doc.get()) : nullptr);
    if (!context) {
        result.parse = Parse::kNotParsed;
        result.write = SaveToOutputFile(buffer, path, &result.error);
        return result;
    }
    XmlXPathObjectPtr spans(
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>("//span"), context.get()));
    if (!spans) {
        result.parse = Parse::kNoSpans;
        result.write = SaveToOutputFile(buffer, path, &result.error);
        return result;
    }
    Bbox2Style(spans->nodesetval, correct);
    spans.reset();
    context.reset();

    FilePtr file(fopen(path.c_str(), "wb"));
    if (!file) {
        result.error = errno;
        result.write = Write::kCannotCreate;
        return result;
    }
    const bool dumped = xmlDocDump(file.get(), doc.get()) >= 0;
    if (!Close(std::move(file), dumped, &result.error)) result.write = Write::kIncomplete;
    return result;
}

Write SaveToOutputFile(const std::string& text, const std::string& path, int* error) {
    FilePtr file(fopen(path.c_str(), "wb"));
    if (!file) {
        *error = errno;
        return Write::kCannotCreate;
    }
    const bool written = fwrite(text.data(), 1, text.size(), file.get()) == text.size();
    return Close(std::move(file), written, error) ? Write::kWritten : Write::kIncomplete;
}

}  // namespace hocr_page
