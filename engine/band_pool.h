// The bands of a document's pages, read by whichever reader's model is free: no core waits
// while a page being read has bands left.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace tesseract {
class TessBaseAPI;
}

namespace ocroscript {

class BandPool {
  public:
    // A band's reading, on the model it is given, and how much of a page it reads (inches
    // down the page): the longest queued is read first, so that no long one is left to last.
    struct Task {
        std::function<void(tesseract::TessBaseAPI&)> read;
        double inches;
    };

    // `readers` take part, each with a model of its own, and at most `slots` of the models
    // read at once: more pages are under way than there are cores, so that every core has a
    // band to read to the end.
    BandPool(int readers, int slots) : reading_(readers), slots_(slots) {}

    // Reads one page's `tasks` on this reader's `model` and on any other, as slots come
    // free; returns once all of them are done.
    void Read(std::vector<Task>& tasks, tesseract::TessBaseAPI& model);

    // Once every reader's model has loaded: none may read before, as some of Tesseract's
    // variables are the process's and loading sets them.
    void ModelsLoaded();
    void WaitForModels();

    // A reader with no page left reads the others' bands on its `model` until every reader
    // has finished; without a model it only leaves.
    void Help(tesseract::TessBaseAPI* model);

  private:
    struct Queued {
        Task* task;
        size_t* left;  // of its page's tasks, not yet done
    };

    // Runs the longest queued task, the oldest of those as long, with `lock` released; false
    // when none is queued or no slot is free.
    bool RunOne(std::unique_lock<std::mutex>& lock, tesseract::TessBaseAPI& model);

    std::mutex mutex_;  // everything below
    std::condition_variable changed_;
    std::deque<Queued> queue_;
    bool loaded_ = false;
    int reading_;  // readers that may still queue a page
    const int slots_;
    int running_ = 0;
};

}  // namespace ocroscript
