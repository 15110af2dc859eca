// HTTP GET and picture downloads for the game: requests go to a transport (a platform
// back-end) that works off the main thread; every completion is handed to the main thread
// and runs there at the start of a frame, so game code needs no lock.
//
// - Without a transport (no network) a request completes on the next frame with no response.
// - Only http and https addresses are sent; a redirect keeps the scheme of the first address.
// - Every transfer has a connection time-out, a time-out for the whole transfer, a low-speed
//   limit and a size cap checked while the body arrives.
// - A download is written to a temporary file beside its destination and renamed into place
//   only when it is whole and passes its check; otherwise nothing is left on disk.
// - Traced on the main thread: `http` {url, tag, status} when a request completes (status 0
//   for no response, with `error`), `download` {url, ok} when a download ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qm::net {

struct Limits {
    long connectTimeoutMs = 4000;
    long totalTimeoutMs = 15000;
    long lowSpeedBytes = 64;  // slower than this for lowSpeedSeconds ends the transfer
    long lowSpeedSeconds = 5;
    size_t maxBytes = 16 * 1024;
    int maxRedirects = 3;
};

// The limits game code uses for a text list and for a picture; tests may shorten them.
Limits& listLimits();
Limits& pictureLimits();

// One transfer as the transport sees it.
struct TransferRequest {
    std::string url;
    Limits limits;
    std::string toFile;  // when set, the body is written to this file instead of memory
};

struct TransferResult {
    long status = 0;    // HTTP status of a whole transfer, 0 when there was no (whole) answer
    std::string body;   // when not written to a file
    std::string error;  // empty when the transfer completed
};

// The platform's side: runs transfers off the main thread and calls `done` from its own
// thread, once per started transfer (also when cancelled). Destroying it cancels what is
// running and waits for its thread, so no `done` runs afterwards.
class Transport {
public:
    using Done = std::function<void(TransferResult)>;
    virtual ~Transport() = default;
    virtual void start(uint64_t id, TransferRequest request, Done done) = 0;
    virtual void cancel(uint64_t id) = 0;
};

// Installs the transport (null: no network). Replace it only between frames; the old one is
// destroyed first.
void setTransport(std::unique_ptr<Transport> transport);
Transport* transport();

// True for an address the game may fetch: "http://" or "https://" (any letter case), a host,
// and no control characters or spaces.
bool isFetchableUrl(const std::string& url);
// The scheme of an address in lower case ("https" of "HTTPS://..."), for the transports' checks.
std::string schemeOf(const std::string& url);

struct Response {
    long status = 0;  // 0: no response
    std::string body;
    std::string error;
};

// The shared web request client.
class HttpClient {
public:
    using Done = std::function<void(const Response&)>;
    static HttpClient& getInstance();
    // Drops every request still pending: their completions never run.
    static void destroyInstance();

    // GET `url`; `done` runs on the main thread. `tag` names the request in the trace.
    void get(const std::string& url, const std::string& tag, Done done,
             const Limits& limits = listLimits());
    size_t pending() const;

    HttpClient();
    ~HttpClient();

private:
    struct State;
    std::shared_ptr<State> state_;
};

// Batches of picture downloads.
struct DownloadUnit {
    std::string url;
    std::string dest;                       // full path of the finished file
    int expectWidth = 0, expectHeight = 0;  // the PNG's size it must have
};

struct DownloadError {
    std::string url, batchId, message;
};

class Downloader {
public:
    Downloader();
    ~Downloader();
    std::function<void(const std::string& url, const std::string& path, const std::string& batchId)>
        onSuccess;
    std::function<void(const DownloadError&)> onError;

    void startBatch(const std::vector<DownloadUnit>& units, const std::string& batchId,
                    const Limits& limits = pictureLimits());

private:
    struct State;
    std::shared_ptr<State> state_;
};

// Checks that `path` holds a whole PNG of exactly w x h: signature, IHDR first, every chunk's
// CRC, image data that inflates to exactly the rows the header promises, IEND last.
bool checkPng(const std::string& path, int w, int h, std::string& why);
bool checkPngData(const std::string& data, int w, int h, std::string& why);

}  // namespace qm::net
