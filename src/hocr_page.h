// The engine's hOCR page, from its bytes to the file the browser shows: header repair, parsing,
// a position for every span with a bounding box, optional correction of the spans' text, and
// writing. No toolkit: the outcome is returned, the dialog tells the user.
#ifndef ZALDORIN_HOCR_PAGE_H
#define ZALDORIN_HOCR_PAGE_H

#include <libxml/tree.h>
#include <libxml/xpath.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hocr_page {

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

// Cuts bytes into lines at LF, CR or CR LF, also when a CR LF is split between two chunks.
class LineSplitter {
  public:
    void Feed(const char* bytes, size_t count, std::vector<std::string>& lines);
    // The last line counts even without a line end.
    void Finish(std::vector<std::string>& lines);

  private:
    std::string line;
    bool afterCarriageReturn = false;
};

// Repairs the header of the engine's output so that it parses as XML and "//span" finds the
// spans: line 2 gets the quote its system identifier lacks, line 3's namespaced root becomes a
// plain <html>, both in `lines` itself; line 1's closing quote goes into the result only.
// Returns the lines joined, each ended by a LF.
std::string RepairHeader(std::vector<std::string>& lines);

// The style that places a span at the top left corner of the bbox in its title:
// "position:absolute; left:X1px; top:Y1px;". False when the title holds no readable bbox.
bool BboxStyle(const char* title, std::string& style);

// The text a span gets in place of its own; the span pass corrects with it when it is set.
using SpanCorrector = std::function<std::string(const std::string&)>;

// The span pass, last span first: positions every span with a readable bbox and, with a
// corrector, replaces its text by the corrected text (inner elements go).
void Bbox2Style(xmlNodeSetPtr nodes, const SpanCorrector& correct);

// How far the page got: parsed with its spans placed, or written as repaired text because it
// did not parse (or had no XPath context), or because "//span" could not be evaluated.
enum class Parse { kPlaced, kNotParsed, kNoSpans };

enum class Write { kWritten, kCannotCreate, kIncomplete };

struct SaveResult {
    Parse parse = Parse::kPlaced;
    Write write = Write::kWritten;
    int error = 0;  // errno of a failed write
};

// Repairs, parses and places the engine's page and writes it to `path`; with `correct` set,
// the spans' text is corrected too. A page that does not parse is written as repaired text.
// Either write replaces the file at `path` only once the new one is complete: on failure the
// old file is as it was.
SaveResult WritePage(std::vector<std::string>& lines, const std::string& path,
                     const SpanCorrector& correct);

// Writes the bytes to `path` as they are, whole or not at all.
Write WriteAtomically(const std::string& text, const std::string& path, int* error);

}  // namespace hocr_page

#endif
