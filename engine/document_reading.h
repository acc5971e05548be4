// Reading every page of a document into pages for the hOCR writer, a page at a time on each
// thread, so that one page's failure costs only that page; a single page's bands are read at
// once instead.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "document.h"
#include "page.h"
#include "reading.h"

namespace ocroscript {

// How long the recognizer may take over one page before the page gets a note instead.
constexpr int kPageDeadlineMs = 120'000;

// The most models a page reads on at once: its two readings in two bands each.
constexpr int kPageThreads = 4;
// What one reading thread takes at most (a model, a page and its prepared copies), in MB.
constexpr long long kThreadMegabytes = 100;
// The environment variable that sets the number of reading threads, for tests and benchmarks.
constexpr char kThreadsVariable[] = "OCROSCRIPT_THREADS";

// Threads that read a document of `pages` at once, each with a model of its own: as set in
// kThreadsVariable; else one for each core, as many as a quarter of the free memory holds,
// for a single page up to kPageThreads, and never fewer than two.
int ReadingThreads(int pages);

// Told as each page has been read: how many have been, of how many. Called by one thread at
// a time, in no order of pages.
using PagesRead = std::function<void(int read, int pages)>;

// Reads the open document's pages in order into `pages`. A page of a document of pages that
// cannot be read gets its note; for a single image that is the run's failure, and `error`
// gets its line. `threads` read pages at once, each page read as it is alone; those more than
// the pages read a page's readings and bands (ReadingPolicy::banding) at once.
bool ReadDocument(Document& document, const std::string& path, const std::string& tesslanguage,
                  const ReadingPolicy& policy, int threads, int deadline_ms,
                  std::vector<Page>* pages, std::string* error,
                  const PagesRead& pages_read = nullptr);

// Reads the document or image at `path` into `pages` as the command does: the model looked for
// first, since its absence is what a user hears first; the libraries kept off the streams; the
// pages read on ReadingThreads within kPageDeadlineMs each. `pages_read` hears "0 of N" once
// the document is open, then each page.
bool ReadPages(const std::string& path, const std::string& tesslanguage,
               const ReadingPolicy& policy, std::vector<Page>* pages, std::string* error,
               const PagesRead& pages_read = nullptr);

// The first page of `path` as ReadPages reads it: its size and its lines, fitted (FitLines),
// in the scan's pixels.
bool RecognizePage(const std::string& path, const std::string& tesslanguage,
                   const ReadingPolicy& policy, Page* page, std::string* error);
bool RecognizePage(const std::string& path, const std::string& tesslanguage, Page* page,
                   std::string* error);

}  // namespace ocroscript
