/*
 * Performs web transfers on a background thread. start() and cancel() only queue work under a
 * mutex and wake the worker; run() takes both queues, hands new jobs to begin(), lets libcurl move
 * the data and passes whatever finished to end(). Apart from the queues and the stop flag, a job's
 * state belongs to the worker, and so do the calls of its done callback. Jobs that fail before
 * connecting or are cancelled also leave through end(), so done gets its result from one place.
 */
#include "engine/platform/curl/curl_transport.h"

#include <curl/curl.h>

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace qm {

namespace {

// Stays at one heap address from start() to end(): libcurl holds raw pointers to it and running_
// uses that address as its key, while only the owning unique_ptr moves.
struct Job {
    uint64_t id = 0;
    net::TransferRequest request;
    net::Transport::Done done;
    CURL* easy = nullptr;
    FILE* file = nullptr;
    std::string body;
    size_t received = 0;
    bool tooBig = false;
};

// Returning anything but n makes libcurl abort, so a short fwrite ends the transfer too. The limit
// is inclusive: with maxBytes 1000 and 900 received, a chunk of 100 passes and one of 101 stops
// it. tooBig lets end() tell this stop from a disk error.
size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* job = static_cast<Job*>(user);
    const size_t n = size * count;
    if (job->received + n > job->request.limits.maxBytes) {
        job->tooBig = true;
        return 0;  // ends the transfer with a write error
    }
    job->received += n;
    if (job->file) return std::fwrite(data, 1, n, job->file) == n ? n : 0;
    job->body.append(data, n);
    return n;
}

class CurlTransport : public net::Transport {
public:
    // libcurl, its TLS library and the worker start with the first transfer: a game that
    // never asks for one (no promotion server) does not pay their memory.
    CurlTransport() = default;

    ~CurlTransport() override {
        if (!multi_) return;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        curl_multi_wakeup(multi_);
        // The worker ends all queued and running jobs as cancelled before it returns, and it uses
        // multi_ while doing so; the handle can go only after the join.
        worker_.join();
        curl_multi_cleanup(multi_);
    }

    void start(uint64_t id, net::TransferRequest request, Done done) override {
        std::call_once(started_, [this] {
            static std::once_flag once;
            // Global set-up is once per process, however many transports exist, while started_ is
            // per object. multi_ is set before the thread is created because run() uses it without
            // a lock.
            std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
            multi_ = curl_multi_init();
            worker_ = std::thread([this] { run(); });
        });
        auto job = std::make_unique<Job>();
        job->id = id;
        job->request = std::move(request);
        job->done = std::move(done);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            incoming_.push_back(std::move(job));
        }
        curl_multi_wakeup(multi_);
    }

    void cancel(uint64_t id) override {
        if (!multi_) return;  // nothing was started
        {
            std::lock_guard<std::mutex> lock(mutex_);
            cancels_.insert(id);
        }
        curl_multi_wakeup(multi_);
    }

private:
    void begin(std::unique_ptr<Job> job) {
        const net::TransferRequest& r = job->request;
        const std::string scheme = net::schemeOf(r.url);
        if (scheme != "http" && scheme != "https") {
            end(std::move(job), CURLE_UNSUPPORTED_PROTOCOL);
            return;
        }
        if (!r.toFile.empty()) {
            job->file = std::fopen(r.toFile.c_str(), "wb");
            if (!job->file) {
                end(std::move(job), CURLE_WRITE_ERROR);
                return;
            }
        }
        CURL* e = curl_easy_init();
        job->easy = e;
        curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
        // Keeps libcurl from using signals for timeouts, which does not suit a program with
        // several threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        // A redirect may not change the scheme (no https page sending us to plain http, and
        // nothing but web addresses at all).
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, scheme.c_str());
        // With maxRedirects at 0 a redirect answer is not followed and counts as the final one.
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, r.limits.maxRedirects > 0 ? 1L : 0L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, long(r.limits.maxRedirects));
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, r.limits.connectTimeoutMs);
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, r.limits.totalTimeoutMs);
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, r.limits.lowSpeedBytes);
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, r.limits.lowSpeedSeconds);
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(r.limits.maxBytes));
        // Proxies from the environment are not followed: the game talks to the address given.
        curl_easy_setopt(e, CURLOPT_PROXY, "");
        curl_easy_setopt(e, CURLOPT_USERAGENT, "Quillmoor/1.0");
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, job.get());
        curl_easy_setopt(e, CURLOPT_PRIVATE, job.get());
        curl_multi_add_handle(multi_, e);
        // std::move is only a cast here, so job.get() still gives the key before the map takes
        // ownership.
        running_[job.get()] = std::move(job);
    }

    // Reports a transfer and forgets it.
    void end(std::unique_ptr<Job> job, CURLcode code, const char* cancelled = nullptr) {
        net::TransferResult result;
        if (job->easy) {
            long status = 0;
            curl_easy_getinfo(job->easy, CURLINFO_RESPONSE_CODE, &status);
            curl_multi_remove_handle(multi_, job->easy);
            curl_easy_cleanup(job->easy);
            job->easy = nullptr;
            // An HTTP error such as 404 is still CURLE_OK to libcurl: it arrives as a status with
            // an empty error.
            if (code == CURLE_OK) result.status = status;
        }
        // fclose writes out buffered data, so a full disk may show only here and turns a good
        // transfer into a failure.
        if (job->file && std::fclose(job->file) != 0 && code == CURLE_OK) code = CURLE_WRITE_ERROR;
        job->file = nullptr;
        if (cancelled)
            result.error = cancelled;
        else if (job->tooBig || code == CURLE_FILESIZE_EXCEEDED)
            result.error = "the answer is larger than allowed";
        else if (code != CURLE_OK)
            result.error = curl_easy_strerror(code);
        result.body = std::move(job->body);
        if (!result.error.empty()) result.body.clear();
        if (!result.error.empty() && !job->request.toFile.empty())
            std::remove(job->request.toFile.c_str());
        // mutex_ is not held here, so the callback may itself call start() or cancel().
        if (job->done) job->done(std::move(result));
    }

    void run() {
        for (;;) {
            std::deque<std::unique_ptr<Job>> incoming;
            std::set<uint64_t> cancels;
            bool stop;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                // Both queues are taken under one lock, so a job cancelled before the worker saw
                // it is never begun. Ids that match no job are dropped with the local set.
                incoming.swap(incoming_);
                cancels.swap(cancels_);
                stop = stop_;
            }
            for (auto& job : incoming) {
                if (stop || cancels.count(job->id))
                    end(std::move(job), CURLE_OK, "cancelled");
                else
                    begin(std::move(job));
            }
            for (auto it = running_.begin(); it != running_.end();) {
                if (stop || cancels.count(it->first->id)) {
                    auto job = std::move(it->second);
                    it = running_.erase(it);
                    end(std::move(job), CURLE_OK, "cancelled");
                } else {
                    ++it;
                }
            }
            if (stop) return;
            int still = 0;
            curl_multi_perform(multi_, &still);
            int left = 0;
            while (CURLMsg* m = curl_multi_info_read(multi_, &left)) {
                if (m->msg != CURLMSG_DONE) continue;
                Job* raw = nullptr;
                curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &raw);
                // Copied now because end() removes the handle, after which the message m points to
                // is no longer valid.
                const CURLcode code = m->data.result;
                auto it = running_.find(raw);
                if (it == running_.end()) continue;
                auto job = std::move(it->second);
                running_.erase(it);
                end(std::move(job), code);
            }
            // Sleeps until there is socket activity, a wakeup or 500 ms have passed. A wakeup sent
            // before this call makes it return at once, so work queued since the swap does not
            // wait.
            curl_multi_poll(multi_, nullptr, 0, 500, nullptr);
        }
    }

    std::once_flag started_;
    CURLM* multi_ = nullptr;
    std::thread worker_;
    std::mutex mutex_;
    bool stop_ = false;
    std::deque<std::unique_ptr<Job>> incoming_;
    std::set<uint64_t> cancels_;
    // Touched by the worker thread alone, hence no lock.
    std::map<Job*, std::unique_ptr<Job>> running_;
};

}  // namespace

std::unique_ptr<net::Transport> makeCurlTransport() { return std::make_unique<CurlTransport>(); }

}  // namespace qm
