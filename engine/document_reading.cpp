#include "document_reading.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <thread>

#include "messages.h"
#include "recognition.h"

namespace ocroscript {

namespace {

// A deadline as the note gives it.
int Seconds(int ms) { return (ms + 999) / 1000; }

class Reader {
  public:
    Reader(Document& document, const std::string& path, int deadline_ms, std::vector<Page>* pages)
        : document_(document), path_(path), deadline_ms_(deadline_ms), pages_(*pages) {}

    // One thread's share: the next page not yet taken, until none is left or a run's
    // failure stops them all.
    void Work(Recognizer& recognizer) {
        for (;;) {
            int index;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (failed_ || next_ >= static_cast<int>(pages_.size())) return;
                index = next_++;
            }
            ReadPage(recognizer, index);
        }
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
        pix.reset();
        if (outcome == PageOutcome::kRead) return;
        page.lines.clear();
        if (!pages) {
            std::string error;
            if (outcome == PageOutcome::kTimedOut)
                error = ImageTimedOut(path_, Seconds(deadline_ms_));
            else
                ReportOutcome(outcome, path_, &error);
            return Fail(error);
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
    std::mutex mutex_;  // next_, failed_, error_
    int next_ = 0;
    bool failed_ = false;
    std::string error_;
    std::mutex document_mutex_;
};

}  // namespace

int ReadingThreads() {
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 2u, 4u));
}

bool ReadDocument(Document& document, const std::string& path, const std::string& tesslanguage,
                  const Reading& reading, int threads, int deadline_ms, std::vector<Page>* pages,
                  std::string* error) {
    pages->assign(document.PageCount(), Page{});
    threads = std::max(1, threads);
    // Pages read at once; the threads left over read a page's bands at once.
    const int readers = std::min(threads, std::max(1, document.PageCount()));
    // Every model loaded before any page is read: loading sets the process's locale and some
    // of Tesseract's variables are the process's, not the api's. A single reader's models load
    // while its page is decoded and prepared, which on a single page saves most of their time.
    std::vector<std::unique_ptr<Recognizer>> recognizers;
    for (int i = 0; i < readers; ++i) {
        recognizers.push_back(std::make_unique<Recognizer>());
        Recognizer& recognizer = *recognizers.back();
        if (!(readers == 1 ? recognizer.Start(tesslanguage, reading, threads, error)
                           : recognizer.Init(tesslanguage, reading, threads / readers, error)))
            return false;
    }
    Reader reader(document, path, deadline_ms, pages);
    std::vector<std::thread> others;
    for (int i = 1; i < readers; ++i)
        others.emplace_back([&reader, &recognizers, i] { reader.Work(*recognizers[i]); });
    reader.Work(*recognizers[0]);
    for (std::thread& thread : others) thread.join();
    // A model that did not load is what the user hears, not the page it failed.
    return recognizers[0]->Loaded(error) && reader.Result(error);
}

}  // namespace ocroscript
