// Reading every page of a document into pages for the hOCR writer, a page at a time on each
// thread, so that one page's failure costs only that page; a single page's bands are read at
// once instead.
#pragma once

#include <string>
#include <vector>

#include "document.h"
#include "page.h"
#include "reading.h"

namespace ocroscript {

// How long the recognizer may take over one page before the page gets a note instead.
constexpr int kPageDeadlineMs = 120'000;

// Threads that read at once, each with a model of its own: a single page's two readings in
// two bands each, where the machine has the cores, and else two.
int ReadingThreads();

// Reads the open document's pages in order into `pages`. A page of a document of pages that
// cannot be read gets its note; for a single image that is the run's failure, and `error`
// gets its line. `threads` read pages at once; those more than the pages read a page's bands
// (Reading::parts) at once.
bool ReadDocument(Document& document, const std::string& path, const std::string& tesslanguage,
                  const Reading& reading, int threads, int deadline_ms, std::vector<Page>* pages,
                  std::string* error);

}  // namespace ocroscript
