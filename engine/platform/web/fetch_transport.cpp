/*
 * Runs HTTP downloads through emscripten's Fetch and hands each result to its callback. start()
 * puts a Job in jobs_ and gives the browser a raw pointer to it; from then on an answer, a broken
 * limit, cancel() or the destructor may end the transfer. Whichever comes first goes through
 * finish(), which takes the job out of the map, so a later ending for the same id finds nothing.
 * As finish() also destroys the Job and closes the fetch, neither may be touched after calling it
 * or fail().
 */
#include "engine/platform/web/fetch_transport.h"

#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/fetch.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

extern "C" {
// page.js
int qm_web_url_ok(const char* url);
void qm_web_fetch_abort(unsigned id);
char* qm_web_fetch_final_url(unsigned id);  // malloc'd, null when unknown
}

namespace qm::web {

namespace {

constexpr unsigned short kHeadersReceived = 2;  // XMLHttpRequest's readyState
constexpr unsigned short kDone = 4;
// Time limits are looked at only on these ticks, so they act a little late: with a total limit of
// 1000 ms, a tick at exactly 1000 lets the transfer run on and the one at about 1250 ends it.
constexpr double kTickMs = 250;

class FetchTransport;

struct Job {
    FetchTransport* owner = nullptr;
    uint64_t id = 0;
    net::TransferRequest request;
    net::Transport::Done done;
    emscripten_fetch_t* fetch = nullptr;
    double startedMs = 0;
    double windowMs = 0;  // start of the current low-speed window
    uint64_t windowBytes = 0;
    uint64_t received = 0;
};

class FetchTransport : public net::Transport {
public:
    ~FetchTransport() override {
        // The ids are copied first because fail() erases from jobs_, which would break a loop over
        // the map itself.
        std::vector<uint64_t> ids;
        for (auto& [id, job] : jobs_) ids.push_back(id);
        for (uint64_t id : ids) fail(id, "cancelled");
        if (timer_) emscripten_clear_interval(timer_);
    }

    void start(uint64_t id, net::TransferRequest request, Done done) override {
        const std::string scheme = net::schemeOf(request.url);
        if ((scheme != "http" && scheme != "https") || !qm_web_url_ok(request.url.c_str())) {
            net::TransferResult r;
            r.error = "Unsupported protocol";
            if (done) done(std::move(r));
            return;
        }
        auto owned = std::make_unique<Job>();
        Job* job = owned.get();
        job->owner = this;
        job->id = id;
        job->request = std::move(request);
        job->done = std::move(done);
        job->startedMs = job->windowMs = emscripten_get_now();
        // Stored before the fetch starts, as a callback may run inside emscripten_fetch() and
        // finish() must find the job. The id must not be that of a transfer still running: its Job
        // would be destroyed here while its fetch points to it.
        jobs_[id] = std::move(owned);

        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strcpy(attr.requestMethod, "GET");
        // Straight to the network into memory: no IndexedDB cache of emscripten's own.
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_REPLACE;
        attr.timeoutMSecs = 0;  // the time limits are kept here, so that their reason is known
        attr.userData = job;
        attr.onsuccess = onAnswer;
        attr.onerror = onAnswer;
        attr.onprogress = onProgress;
        emscripten_fetch_t* f = emscripten_fetch(&attr, job->request.url.c_str());
        // The browser may have refused it already, in which case the job is gone.
        auto it = jobs_.find(id);
        if (it == jobs_.end()) return;
        if (!f) {
            fail(id, "the browser could not start the request");
            return;
        }
        job->fetch = f;
        if (!timer_) timer_ = emscripten_set_interval(onTick, kTickMs, this);
    }

    void cancel(uint64_t id) override { fail(id, "cancelled"); }

private:
    static Job* jobOf(emscripten_fetch_t* f) { return static_cast<Job*>(f->userData); }

    static void onProgress(emscripten_fetch_t* f) {
        Job* job = jobOf(f);
        // dataOffset is what has arrived so far, totalBytes the announced length (0: none).
        job->received = f->dataOffset + f->numBytes;
        // The announced length is tested too, so an answer declared too large ends before its body
        // has arrived.
        const size_t cap = job->request.limits.maxBytes;
        if (job->received > cap || f->totalBytes > cap)
            job->owner->fail(job->id, "the answer is larger than allowed");
    }

    // Success and failure alike: the answer is whole (any status) or there was none.
    static void onAnswer(emscripten_fetch_t* f) {
        Job* job = jobOf(f);
        FetchTransport* self = job->owner;
        const uint64_t id = job->id;
        // The answer may come before start() has stored the fetch, and finish() needs it to close
        // it.
        job->fetch = f;
        if (f->readyState != kDone || f->status == 0 || f->status == 0xffff) {
            self->fail(id, "no answer from the server");
            return;
        }
        if (f->numBytes > job->request.limits.maxBytes) {
            self->fail(id, "the answer is larger than allowed");
            return;
        }
        // Null means the final address is unknown, and the scheme test is skipped.
        if (char* finalUrl = qm_web_fetch_final_url(f->id)) {
            const bool sameScheme = net::schemeOf(finalUrl) == net::schemeOf(job->request.url);
            std::free(finalUrl);
            if (!sameScheme) {
                self->fail(id, "a redirect changed the address's scheme");
                return;
            }
        }
        net::TransferResult r;
        r.status = f->status;
        const char* data = f->data ? f->data : "";
        if (job->request.toFile.empty()) {
            r.body.assign(data, size_t(f->numBytes));
        } else {
            std::FILE* out = std::fopen(job->request.toFile.c_str(), "wb");
            bool ok = out && std::fwrite(data, 1, size_t(f->numBytes), out) == f->numBytes;
            // fclose() writes out what is still buffered, so a full disk may show only here; it
            // also runs after a short write, to release the file.
            if (out && std::fclose(out) != 0) ok = false;
            if (!ok) {
                self->fail(id, "Failed writing received data to disk/application");
                return;
            }
        }
        self->finish(id, std::move(r));
    }

    static void onTick(void* user) {
        auto* self = static_cast<FetchTransport*>(user);
        const double now = emscripten_get_now();
        // Late jobs are only noted during the loop: fail() erases from jobs_, and the callback it
        // runs may start or cancel other transfers.
        std::vector<std::pair<uint64_t, const char*>> late;
        for (auto& [id, job] : self->jobs_) {
            if (!job->fetch) continue;
            const net::Limits& l = job->request.limits;
            if (now - job->startedMs > double(l.totalTimeoutMs)) {
                late.push_back({id, "the transfer took longer than allowed"});
            } else if (job->fetch->readyState < kHeadersReceived) {
                if (now - job->startedMs > double(l.connectTimeoutMs))
                    late.push_back({id, "no answer from the server in time"});
            } else if (now - job->windowMs >= l.lowSpeedSeconds * 1000.0) {
                // Slower than lowSpeedBytes a second over a whole window ends the transfer.
                if (job->received - job->windowBytes <
                    uint64_t(l.lowSpeedBytes * l.lowSpeedSeconds))
                    late.push_back({id, "the transfer was too slow"});
                // Windows follow each other without overlap. At 100 bytes a second over 10 seconds
                // each must bring 1000 bytes: 999 ends the transfer, 1000 lets the next window
                // begin. A limit of 0 bytes never ends one.
                job->windowMs = now;
                job->windowBytes = job->received;
            }
        }
        for (auto& [id, why] : late) self->fail(id, why);
    }

    void fail(uint64_t id, const char* why) {
        net::TransferResult r;
        r.error = why;
        finish(id, std::move(r));
    }

    // Reports a transfer and forgets it; the browser's request is stopped first when it is
    // still under way (closing a fetch alone would leave it running into freed memory).
    void finish(uint64_t id, net::TransferResult r) {
        auto it = jobs_.find(id);
        if (it == jobs_.end()) return;
        // Out of the map but alive until this function returns: should the abort below call
        // onAnswer, it still reaches its Job through userData, and its own finish() stops at the
        // lookup.
        std::unique_ptr<Job> job = std::move(it->second);
        jobs_.erase(it);
        if (job->fetch) {
            if (job->fetch->readyState != kDone) {
                qm_web_fetch_abort(job->fetch->id);
                // Closing an unfinished fetch calls its onerror, which would enter onAnswer again.
                job->fetch->__attributes.onerror = nullptr;
            }
            emscripten_fetch_close(job->fetch);
        }
        if (!r.error.empty()) {
            r.status = 0;
            r.body.clear();
            // A failure leaves no file at that path, be it half written or there from before.
            if (!job->request.toFile.empty()) std::remove(job->request.toFile.c_str());
        }
        if (jobs_.empty() && timer_) {
            emscripten_clear_interval(timer_);
            timer_ = 0;
        }
        // Called last, when the map and the timer are settled, so that the callback may start
        // another transfer.
        if (job->done) job->done(std::move(r));
    }

    std::map<uint64_t, std::unique_ptr<Job>> jobs_;
    long timer_ = 0;
};

}  // namespace

std::unique_ptr<net::Transport> makeFetchTransport() { return std::make_unique<FetchTransport>(); }

}  // namespace qm::web
