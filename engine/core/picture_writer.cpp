#include "engine/core/picture_writer.h"

#include "engine/core/texture.h"

namespace qm {

namespace {
// Each waiting picture holds its pixels (2.4 MB at 960 x 640).
constexpr size_t kMaxWaiting = 4;
// A browser build without threads cannot start one (std::thread throws there): each picture
// is then written at once by the caller.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kThreads = false;
#else
constexpr bool kThreads = true;
#endif
}  // namespace

PictureWriter::~PictureWriter() {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void PictureWriter::start() {
    if (!kThreads) return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!thread_.joinable()) thread_ = std::thread([this] { work(); });
}

void PictureWriter::write(std::string path, std::vector<uint8_t> rgba, int w, int h, long tag) {
    if (!kThreads) {
        if (!encodePng(path, rgba, w, h)) {
            std::lock_guard<std::mutex> lock(mutex_);
            failures_.push_back(tag);
        }
        return;
    }
    start();
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return queue_.size() < kMaxWaiting; });
    queue_.push_back({std::move(path), std::move(rgba), w, h, tag});
    changed_.notify_all();
}

void PictureWriter::finish() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

std::vector<long> PictureWriter::takeFailures() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<long> out;
    out.swap(failures_);
    return out;
}

void PictureWriter::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // Whatever was handed over is written before the thread ends.
        changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;
        Job job = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        changed_.notify_all();
        lock.unlock();
        const bool ok = encodePng(job.path, job.rgba, job.w, job.h);
        lock.lock();
        if (!ok) failures_.push_back(job.tag);
        busy_ = false;
        changed_.notify_all();
    }
}

}  // namespace qm
