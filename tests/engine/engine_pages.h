// What the engine's tests share: the text of their page, the engine run as the dialog runs it,
// and its hOCR parsed as the dialog parses it.
#ifndef ZALDORIN_ENGINE_PAGES_H
#define ZALDORIN_ENGINE_PAGES_H

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "hocr_page.h"
#include "pix_ptr.h"
#include "programs.h"
#include "test_files.h"

namespace engine_test {

using Outcome = zaldorin_test::ProgramOutcome;
using PixHolder = ocroscript::PixPtr;
using zaldorin_test::EngineLines;
using zaldorin_test::Execute;
using zaldorin_test::TextPage;

// Only the last line has descenders: all four are set at one size all the same.
inline const std::vector<std::string> kLines = {
    "Iruñeko andereñoak liburu berria irakurri du",
    "Güeñesen euria ari du eta haurrak etxean daude",
    "Mendiko bidea luzea da baina oso ederra",
    "Goizean jaiki eta ogia erosi genuen plazan",
};

// TESSDATA_PREFIX left out of the engine's environment, whatever the suite's holds.
inline const std::vector<zaldorin_test::EnvSetting> kNoPrefix = {{"TESSDATA_PREFIX", nullptr}};

// TESSDATA_PREFIX set to `tessdata_prefix`, or unset when null.
inline Outcome Recognize(const std::string& image, const char* tessdata_prefix = nullptr) {
    return Execute({OCROSCRIPT_PATH, "recognize", "--tesslanguage=eus", image},
                   {{"TESSDATA_PREFIX", tessdata_prefix}});
}

// A page of kLines in DejaVu Sans at 12 pt: the resolution, then layout and format.
inline TextPage LinesPage(int density, std::vector<std::string> after) {
    TextPage page;
    page.density = density;
    page.lines = kLines;
    page.after = std::move(after);
    return page;
}

inline std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

struct Span {
    std::string id;
    std::string title;
    std::string text;
    bool has_children = false;
    size_t page = 0;  // from 0, in page_titles
};

// A document as the dialog reads it: the first page's title, every page's, the note each page
// shows (empty for none) and the lines of all pages in order.
struct ParsedPage {
    std::string page_title;
    std::vector<std::string> page_titles;
    std::vector<std::string> notes;
    std::vector<Span> lines;
};

inline std::string Attribute(xmlNode* node, const char* name) {
    hocr_page::XmlCharPtr value(xmlGetProp(node, reinterpret_cast<const xmlChar*>(name)));
    return value ? reinterpret_cast<const char*>(value.get()) : "";
}

inline void CollectSpans(xmlNode* node, ParsedPage* page) {
    for (; node != nullptr; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) continue;
        const std::string name = reinterpret_cast<const char*>(node->name);
        const std::string cls = Attribute(node, "class");
        if (name == "div" && cls == "ocr_page") {
            page->page_titles.push_back(Attribute(node, "title"));
            page->notes.emplace_back();
            if (page->page_titles.size() == 1) page->page_title = page->page_titles[0];
        }
        if (name == "p" && cls == "ocr_note" && !page->notes.empty()) {
            hocr_page::XmlCharPtr text(xmlNodeGetContent(node));
            page->notes.back() = reinterpret_cast<const char*>(text.get());
        }
        if (name == "span" && cls == "ocr_line") {
            Span span;
            span.page = page->page_titles.empty() ? 0 : page->page_titles.size() - 1;
            span.id = Attribute(node, "id");
            span.title = Attribute(node, "title");
            hocr_page::XmlCharPtr text(xmlNodeGetContent(node));
            span.text = reinterpret_cast<const char*>(text.get());
            for (xmlNode* c = node->children; c != nullptr; c = c->next)
                span.has_children |= c->type == XML_ELEMENT_NODE;
            page->lines.push_back(span);
            continue;
        }
        CollectSpans(node->children, page);
    }
}

// Repairs the header as the dialog does, then parses as XML.
inline bool ParseHocr(const std::string& hocr, ParsedPage* page) {
    std::vector<std::string> lines = EngineLines(hocr);
    if (lines.size() < 4) return false;
    const std::string repaired = hocr_page::RepairHeader(lines);
    hocr_page::XmlDocPtr doc(xmlReadMemory(repaired.data(), static_cast<int>(repaired.size()),
                                           "page.html", "UTF-8", XML_PARSE_NONET));
    if (!doc) return false;
    CollectSpans(xmlDocGetRootElement(doc.get()), page);
    return true;
}

// The "bbox x1 y1 x2 y2" a title starts with, alone or before other properties.
inline bool ParseBbox(const std::string& title, int box[4]) {
    std::istringstream in(title.substr(0, title.find(';')));
    std::string keyword, rest;
    in >> keyword >> box[0] >> box[1] >> box[2] >> box[3];
    return keyword == "bbox" && !in.fail() && !(in >> rest);
}

// The numbers of a title's property, e.g. "x_size 45.5" or "baseline 0.001 -12".
inline std::vector<double> Property(const std::string& title, const std::string& name) {
    std::vector<double> numbers;
    const size_t at = title.find("; " + name + " ");
    if (at == std::string::npos) return numbers;
    std::istringstream in(title.substr(at + name.size() + 3));
    for (double number; in >> number;) numbers.push_back(number);
    return numbers;
}

// The font size in the stylesheet's rule for the element with the id, 0 without one.
inline double RuleFontSize(const std::string& hocr, const std::string& id) {
    const std::string rule = "#" + id + " { font-size: ";
    const size_t at = hocr.find(rule);
    return at == std::string::npos ? 0 : std::atof(hocr.c_str() + at + rule.size());
}

inline bool Overlap(const int a[4], const int b[4]) {
    return std::min(a[2], b[2]) > std::max(a[0], b[0]) &&
           std::min(a[3], b[3]) > std::max(a[1], b[1]);
}

// How many of the expected words were recognised, each counted once.
inline size_t MatchingWords(const std::vector<std::string>& expected,
                            std::vector<std::string> got) {
    size_t matches = 0;
    for (const std::string& word : expected) {
        auto it = std::find(got.begin(), got.end(), word);
        if (it == got.end()) continue;
        got.erase(it);
        ++matches;
    }
    return matches;
}

}  // namespace engine_test

#endif
