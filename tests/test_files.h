// File and environment helpers shared by every suite, the console ones included: a private
// temporary root, small file helpers, the spelling data of one test, and scoped variables.
#ifndef ZALDORIN_TEST_FILES_H
#define ZALDORIN_TEST_FILES_H

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "hocr_header.h"

namespace zaldorin_test {

// A folder of this test run's own, made when first asked for.
inline const std::string& Root() {
    static const std::string root = [] {
        std::string path = "/tmp/zaldorin-testXXXXXX";
        return mkdtemp(&path[0]) != nullptr ? path : std::string();
    }();
    return root;
}

inline bool WriteFile(const std::string& path, const std::string& bytes, mode_t mode = 0644) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    return out.good() && chmod(path.c_str(), mode) == 0;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

inline bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

inline std::string MakeTempDir(const std::string& name) {
    std::string path = Root() + "/" + name + "XXXXXX";
    return mkdtemp(&path[0]) != nullptr ? path : std::string();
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
    return (!files.aff || WriteFile(data + "eus.OCR.aff", "SET UTF-8\n")) &&
           (!files.dic || WriteFile(data + "eus.OCR.dic", dictionary(files.words))) &&
           (!files.mut || WriteFile(data + "eus.aldaketak.dic", files.table)) &&
           (files.personal.empty() ||
            WriteFile(data + "eus.pertsonala.dic", dictionary(files.personal)));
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
