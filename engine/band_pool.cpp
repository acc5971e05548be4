// A document's readers sharing their models band by band.
#include "band_pool.h"

#include <algorithm>

namespace ocroscript {

bool BandPool::RunOne(std::unique_lock<std::mutex>& lock, tesseract::TessBaseAPI& model) {
    if (queue_.empty() || running_ >= slots_) return false;
    const auto at = std::max_element(
        queue_.begin(), queue_.end(),
        [](const Queued& a, const Queued& b) { return a.task->inches < b.task->inches; });
    const Queued next = *at;
    queue_.erase(at);
    ++running_;
    lock.unlock();
    next.task->read(model);
    lock.lock();
    --running_;
    --*next.left;
    changed_.notify_all();
    return true;
}

void BandPool::ModelsLoaded() {
    std::lock_guard<std::mutex> lock(mutex_);
    loaded_ = true;
    changed_.notify_all();
}

void BandPool::WaitForModels() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return loaded_; });
}

void BandPool::Read(std::vector<Task>& tasks, tesseract::TessBaseAPI& model) {
    size_t left = tasks.size();
    std::unique_lock<std::mutex> lock(mutex_);
    for (Task& task : tasks) queue_.push_back({&task, &left});
    changed_.notify_all();
    while (left > 0)
        if (!RunOne(lock, model)) changed_.wait(lock);
}

void BandPool::Help(tesseract::TessBaseAPI* model) {
    std::unique_lock<std::mutex> lock(mutex_);
    --reading_;
    changed_.notify_all();
    if (!model) return;
    while (reading_ > 0 || !queue_.empty())
        if (!RunOne(lock, *model)) changed_.wait(lock);
}

}  // namespace ocroscript
