// Every page of a document read at once on the machine's cores, in order, each as alone.
#include "document_reading.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>
#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <leptonica/allheaders.h>

#include "band_pool.h"
#include "messages.h"
#include "models.h"
#include "quiet_streams.h"
#include "recognition.h"
#include "scan_image.h"

namespace ocroscript {

namespace {

// What a page's reading freed goes back to the system: the allocator would keep it, on each
// thread's arena, and a long document's memory would grow with the pages.
void ReleaseFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

// A deadline as the note gives it.
int Seconds(int ms) { return (ms + 999) / 1000; }

class Reader {
  public:
    Reader(Document& document, const std::string& path, int deadline_ms, std::vector<Page>* pages,
           const PagesRead& pages_read)
        : document_(document),
          path_(path),
          deadline_ms_(deadline_ms),
          pages_(*pages),
          pages_read_(pages_read) {}

    // One thread's share: the next page not yet taken, until none is left or a run's
    // failure stops them all; then the bands of the pages still being read.
    void Work(Recognizer& recognizer) {
        for (;;) {
            int index;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (failed_ || next_ >= static_cast<int>(pages_.size())) break;
                index = next_++;
            }
            ReadPage(recognizer, index);
            ReleaseFreedMemory();
            std::lock_guard<std::mutex> lock(mutex_);
            ++read_;
            if (pages_read_ && !failed_) pages_read_(read_, static_cast<int>(pages_.size()));
        }
        recognizer.Help();
    }

    bool Result(std::string* error) const {
        if (failed_) *error = error_;
        return !failed_;
    }

  private:
    void ReadPage(Recognizer& recognizer, int index) {
        Page& page = pages_[index];
        PixPtr pix;
        int width = 0, height = 0, quality = 0;
        ImageRead read;
        {
            // The document gives one page at a time.
            std::lock_guard<std::mutex> lock(document_mutex_);
            read = document_.ReadPage(index, &pix, &width, &height, &quality);
        }
        const bool pages = document_.HasPages();
        if (read == ImageRead::kTooLarge) {
            if (!pages) return Fail(ImageTooLarge(path_, width, height));
            page.note = PageTooLarge(index + 1, width, height);
            return;
        }
        if (read != ImageRead::kRead || !pix) {
            if (!pages) return Fail(ImageUnreadable(path_));
            page.note = PageNotRead(index + 1);
            return;
        }
        const PageOutcome outcome = recognizer.Recognize(pix.get(), quality, deadline_ms_, &page);
        if (outcome == PageOutcome::kRead)
            page.scan = !pages && ShownAsItIs(path_) ? FileAddress(path_) : EmbeddedScan(pix.get());
        pix.reset();
        if (outcome == PageOutcome::kRead) return;
        page.lines.clear();
        if (!pages) {
            switch (outcome) {
                case PageOutcome::kTimedOut:
                    return Fail(ImageTimedOut(path_, Seconds(deadline_ms_)));
                case PageOutcome::kNotEnlarged:
                    return Fail(ImageNotEnlarged(path_));
                case PageOutcome::kRead:
                case PageOutcome::kNotRecognised:
                    return Fail(TextNotRecognised(path_));
            }
        }
        page.note = outcome == PageOutcome::kTimedOut
                        ? PageTimedOut(index + 1, Seconds(deadline_ms_))
                        : PageNotRead(index + 1);
    }

    void Fail(const std::string& error) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (failed_) return;
        failed_ = true;
        error_ = error;
    }

    Document& document_;
    const std::string& path_;
    const int deadline_ms_;
    std::vector<Page>& pages_;
    const PagesRead& pages_read_;
    std::mutex mutex_;  // next_, read_, failed_, error_
    int next_ = 0;
    int read_ = 0;
    bool failed_ = false;
    std::string error_;
    std::mutex document_mutex_;
};

// Free memory in MB, or 0 where the system does not tell.
long long FreeMegabytes() {
#ifdef __linux__
    std::ifstream meminfo("/proc/meminfo");
    std::string line;
    while (std::getline(meminfo, line)) {
        std::istringstream fields(line);
        std::string name;
        long long kilobytes = 0;
        if (fields >> name >> kilobytes && name == "MemAvailable:") return kilobytes / 1024;
    }
#endif
    return 0;
}

}  // namespace

int ReadingThreads(int pages) {
    if (const char* set = std::getenv(kThreadsVariable)) {
        const int threads = std::atoi(set);
        if (threads > 0) return threads;
    }
    int threads = std::max(2, static_cast<int>(std::thread::hardware_concurrency()));
    if (pages <= 1) threads = std::min(threads, kPageThreads);
    if (const long long megabytes = FreeMegabytes(); megabytes > 0)
        threads = static_cast<int>(std::min<long long>(threads, megabytes / 4 / kThreadMegabytes));
    return std::max(2, threads);
}

bool ReadDocument(Document& document, const std::string& path, const std::string& tesslanguage,
                  const ReadingPolicy& policy, int threads, int deadline_ms,
                  std::vector<Page>* pages, std::string* error, const PagesRead& pages_read) {
    const int count = document.PageCount();
    pages->assign(count, Page{});
    threads = std::max(1, threads);
    // A single page reads its readings and bands on models of its own; a document's pages
    // are read at once, each of its bands by whichever reader's model is free.
    const int readers = count > 1 ? std::min(threads + threads / 2, count) : 1;
    const int models = count > 1 ? 1 : std::min(threads, kPageThreads);
    BandPool pool(readers, threads);
    // The models load at once, while the first pages are decoded and prepared; a document's
    // are all loaded before any page is read (BandPool::WaitForModels).
    std::vector<std::unique_ptr<Recognizer>> recognizers;
    for (int i = 0; i < readers; ++i) {
        recognizers.push_back(std::make_unique<Recognizer>());
        if (!recognizers.back()->Start(tesslanguage, policy, models, error)) return false;
        if (readers > 1) recognizers.back()->Share(&pool);
    }
    Reader reader(document, path, deadline_ms, pages, pages_read);
    std::vector<std::thread> others;
    for (int i = 1; i < readers; ++i)
        others.emplace_back([&reader, &recognizers, i] { reader.Work(*recognizers[i]); });
    bool loaded = true;
    if (readers > 1) {
        for (auto& recognizer : recognizers) loaded = recognizer->Loaded(error) && loaded;
        pool.ModelsLoaded();
    }
    reader.Work(*recognizers[0]);
    for (std::thread& thread : others) thread.join();
    // A model that did not load is what the user hears, not the page it failed.
    return loaded && recognizers[0]->Loaded(error) && reader.Result(error);
}

bool ReadPages(const std::string& path, const std::string& tesslanguage,
               const ReadingPolicy& policy, std::vector<Page>* pages, std::string* error,
               const PagesRead& pages_read) {
    QuietStreams quiet;
    // Quiet at the source too: nothing to format for /dev/null.
    setMsgSeverity(L_SEVERITY_NONE);
    const std::string model = ModelLanguage(tesslanguage);
    std::string folder;
    if (!FindModelFolder(model, &folder)) {
        *error = NoModel(tesslanguage, model);
        return false;
    }
    Document document;
    if (!document.Open(path, error)) return false;
    if (pages_read) pages_read(0, document.PageCount());
    return ReadDocument(document, path, tesslanguage, policy, ReadingThreads(document.PageCount()),
                        kPageDeadlineMs, pages, error, pages_read);
}

bool RecognizePage(const std::string& path, const std::string& tesslanguage,
                   const ReadingPolicy& policy, Page* page, std::string* error) {
    std::vector<Page> pages;
    if (!ReadPages(path, tesslanguage, policy, &pages, error)) return false;
    *page = std::move(pages.front());
    return true;
}

bool RecognizePage(const std::string& path, const std::string& tesslanguage, Page* page,
                   std::string* error) {
    return RecognizePage(path, tesslanguage, DefaultPolicy(), page, error);
}

}  // namespace ocroscript
