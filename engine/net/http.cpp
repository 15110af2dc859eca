/*
 * Runs web requests and picture downloads on the installed transport and brings each result back
 * to the main thread through the runner's queue. A request that cannot be started takes the same
 * queue with an error, so callers have one completion path. Completions hold only a weak pointer
 * to their owner's state, which lets a client or downloader be destroyed while transfers are
 * running. Downloads do their file checks and the rename on the transport's thread, before the
 * result is posted.
 */
#include "engine/net/http.h"

#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <map>

#include "engine/core/engine.h"
#include "engine/core/runner.h"
#include "engine/core/trace.h"

namespace qm::net {

namespace {

std::unique_ptr<Transport>& transportSlot() {
    static std::unique_ptr<Transport> t;
    return t;
}

// Ids start at 1 and are shared by requests and downloads, since both use one transport and
// cancel() knows a transfer only by its id.
uint64_t nextId() {
    static std::atomic<uint64_t> id{0};
    return ++id;
}

std::unique_ptr<HttpClient>& clientSlot() {
    static std::unique_ptr<HttpClient> c;
    return c;
}

// Starts a transfer, or answers "no network" on the next frame when there is no transport.
// `done` runs on the main thread.
void startTransfer(uint64_t id, TransferRequest request, std::function<void(TransferResult)> done) {
    // Fetched here because the completion below runs on the transport's thread. It is kept as a
    // plain pointer, so the runner must outlive running transfers.
    SceneRunner* runner = &qm::runner();
    if (!isFetchableUrl(request.url)) {
        TransferResult r;
        r.error = "not an http or https address";
        runner->postToMainThread([done, r] { done(r); });
        return;
    }
    Transport* t = transportSlot().get();
    if (!t) {
        TransferResult r;
        r.error = "no network";
        runner->postToMainThread([done, r] { done(r); });
        return;
    }
    t->start(id, std::move(request), [runner, done](TransferResult r) {
        runner->postToMainThread([done, r = std::move(r)]() mutable { done(std::move(r)); });
    });
}

}  // namespace

Limits& listLimits() {
    static Limits l;
    return l;
}

// Starts from the default limits and changes three of them; connect time-out, low-speed seconds
// and redirects stay as for lists. The reference is to one shared object, so a change affects
// later downloads that use the default argument.
Limits& pictureLimits() {
    static Limits l = [] {
        Limits p;
        p.totalTimeoutMs = 30000;
        p.lowSpeedBytes = 256;
        p.maxBytes = 512 * 1024;
        return p;
    }();
    return l;
}

void setTransport(std::unique_ptr<Transport> t) {
    // Emptying the slot first destroys the old transport, which waits for its thread, before the
    // new one is in place. A plain move assignment would store the new pointer before deleting the
    // old.
    transportSlot().reset();
    transportSlot() = std::move(t);
}

Transport* transport() { return transportSlot().get(); }

bool isFetchableUrl(const std::string& url) {
    std::string lower;
    for (size_t i = 0; i < url.size() && i < 8; ++i)
        lower += char(std::tolower(static_cast<unsigned char>(url[i])));
    size_t hostAt = 0;
    if (lower.rfind("http://", 0) == 0)
        hostAt = 7;
    else if (lower.rfind("https://", 0) == 0)
        hostAt = 8;
    else
        return false;
    if (url.size() <= hostAt || url[hostAt] == '/') return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

// Without a colon the whole text comes back in lower case.
std::string schemeOf(const std::string& url) {
    std::string s;
    for (char c : url) {
        if (c == ':') break;
        s += char(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

// ---- the shared client

struct HttpClient::State {
    // Both maps use the transfer id as key; get() fills them together and the completion empties
    // them together. The size of `done` is the number of pending requests.
    std::map<uint64_t, std::pair<std::string, std::string>> urlAndTag;
    std::map<uint64_t, Done> done;
};

HttpClient::HttpClient() : state_(std::make_shared<State>()) {}

// The state goes after this body has run, so completions already posted fail to lock it and
// return.
HttpClient::~HttpClient() {
    // Pending transfers finish in the transport; their results find no state and are dropped.
    if (Transport* t = transport())
        for (auto& [id, d] : state_->done) t->cancel(id);
}

HttpClient& HttpClient::getInstance() {
    if (!clientSlot()) clientSlot() = std::make_unique<HttpClient>();
    return *clientSlot();
}

void HttpClient::destroyInstance() { clientSlot().reset(); }

size_t HttpClient::pending() const { return state_->done.size(); }

// The callback is stored in the state rather than in the completion, so destroying the client
// drops it along with whatever it captured.
void HttpClient::get(const std::string& url, const std::string& tag, Done done,
                     const Limits& limits) {
    const uint64_t id = nextId();
    state_->urlAndTag[id] = {url, tag};
    state_->done[id] = std::move(done);
    std::weak_ptr<State> weak = state_;
    startTransfer(id, TransferRequest{url, limits, ""}, [weak, id](TransferResult r) {
        auto s = weak.lock();
        if (!s) return;
        auto it = s->done.find(id);
        if (it == s->done.end()) return;
        // Taken out of the map before it is called, so the callback may start another request or
        // destroy the client; `s` keeps the state alive until it returns.
        Done d = std::move(it->second);
        s->done.erase(it);
        // Copies the strings, because the erase below destroys the originals.
        const auto [url, tag] = s->urlAndTag[id];
        s->urlAndTag.erase(id);
        Response resp;
        // Status 0 marks a failed transfer even if the transport reported a number. A complete 404
        // answer has no error and keeps its 404 and its body.
        resp.status = r.error.empty() ? r.status : 0;
        resp.body = std::move(r.body);
        resp.error = std::move(r.error);
        TraceFields f{{"url", url}, {"tag", tag}, {"status", int(resp.status)}};
        if (!resp.error.empty()) f.push_back({"error", resp.error});
        trace().emit("http", f);
        if (d) d(resp);
    });
}

// ---- picture downloads

struct Downloader::State {
    // Copies of the downloader's callbacks, replaced at each startBatch; a download from an
    // earlier batch also reports to the latest copies.
    std::function<void(const std::string&, const std::string&, const std::string&)> onSuccess;
    std::function<void(const DownloadError&)> onError;
};

Downloader::Downloader() : state_(std::make_shared<State>()) {}
// Does not cancel anything: running downloads still finish, move their files into place and are
// traced, but no callback is run.
Downloader::~Downloader() = default;

void Downloader::startBatch(const std::vector<DownloadUnit>& units, const std::string& batchId,
                            const Limits& limits) {
    std::weak_ptr<State> weak = state_;
    // The callbacks are read when a download ends, so they may be set after the start.
    state_->onSuccess = onSuccess;
    state_->onError = onError;
    for (const DownloadUnit& u : units) {
        // The temporary name is unique per transfer so two runs never share one.
        const uint64_t id = nextId();
        // For "a.png", process 120 and id 7 this gives "a.png.part-120-7". It lies beside the
        // destination so that the rename stays within one file system.
        const std::string part =
            u.dest + ".part-" + std::to_string(getpid()) + "-" + std::to_string(id);
        auto finish = [weak, u, batchId](TransferResult r) {
            // Main thread: the file work is done already; only the report is left.
            trace().emit("download",
                         r.error.empty()
                             ? TraceFields{{"url", u.url}, {"ok", true}}
                             : TraceFields{{"url", u.url}, {"ok", false}, {"error", r.error}});
            auto s = weak.lock();
            if (!s) return;
            if (r.error.empty()) {
                if (s->onSuccess) s->onSuccess(u.url, u.dest, batchId);
            } else if (s->onError) {
                s->onError(DownloadError{u.url, batchId, r.error});
            }
        };
        SceneRunner* runner = &qm::runner();
        Transport* t = transport();
        if (!t || !isFetchableUrl(u.url)) {
            TransferResult r;
            r.error = t ? "not an http or https address" : "no network";
            runner->postToMainThread([finish, r] { finish(r); });
            continue;
        }
        // On the transport's thread: check the whole file, then rename it into place.
        t->start(id, TransferRequest{u.url, limits, part},
                 [runner, finish, u, part](TransferResult r) {
                     // The first error wins and skips the later steps. Unlike a plain request, a
                     // download counts any status but 200 as a failure, so an error page is never
                     // checked as a picture.
                     if (r.error.empty() && r.status != 200)
                         r.error = "status " + std::to_string(r.status);
                     std::string why;
                     if (r.error.empty() && !checkPng(part, u.expectWidth, u.expectHeight, why))
                         r.error = why;
                     // On POSIX the rename replaces an existing file in one step, so a reader sees
                     // the old picture or the new one, never a partial one.
                     if (r.error.empty() && std::rename(part.c_str(), u.dest.c_str()) != 0)
                         r.error = "cannot move the picture into place";
                     // Comes after the rename so that a failed move also removes the temporary
                     // file.
                     if (!r.error.empty()) std::remove(part.c_str());
                     runner->postToMainThread([finish, r] { finish(r); });
                 });
    }
}

}  // namespace qm::net
