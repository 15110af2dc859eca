// Writes pictures as PNG files on a thread of its own, in the order they are handed over, so
// the frame that asks for one pays only for reading its pixels back. At most a few pictures
// wait at a time: handing over another one then waits for the oldest to be written.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qm {

class PictureWriter {
public:
    PictureWriter() = default;
    ~PictureWriter();  // waits for every picture handed over
    PictureWriter(const PictureWriter&) = delete;
    PictureWriter& operator=(const PictureWriter&) = delete;

    // Starts the thread now rather than with the first picture.
    void start();
    // Queues the picture for `path` (through encodePng); `tag` names it in failures().
    void write(std::string path, std::vector<uint8_t> rgba, int w, int h, long tag);
    // Waits until every picture handed over is written or has failed.
    void finish();
    // The tags of the pictures that could not be written so far, in order; taken once.
    std::vector<long> takeFailures();

private:
    struct Job {
        std::string path;
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        long tag = 0;
    };
    void work();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> queue_;
    bool busy_ = false;  // the thread holds a job taken off the queue
    bool stopping_ = false;
    std::vector<long> failures_;
    std::thread thread_;  // started with the first picture
};

}  // namespace qm
