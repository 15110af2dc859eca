// Test helpers for the network code: a real HTTP server on a free loopback port, run on its own
// thread, small PNG files, and a frame loop that waits on the wall clock for completions.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/runner.h"

namespace qm::test {

// httplib's stop() does nothing until the server's thread has entered its accept loop, and that
// loop then blocks for ever; so start() returns only once the loop runs (or has ended), and a
// stop() at any moment after it ends the thread.
class LoopbackServer {
public:
    LoopbackServer() = default;
    ~LoopbackServer() { stop(); }
    httplib::Server& http() { return server_; }
    // Starts listening on a free port; the handlers are set before.
    void start() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) std::fprintf(stderr, "loopback server: no free port on 127.0.0.1\n");
        ended_ = false;
        thread_ = std::thread([this] {
            server_.listen_after_bind();
            ended_ = true;
        });
        while (!server_.is_running() && !ended_)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void stop() {
        if (!thread_.joinable()) return;
        server_.stop();
        thread_.join();
    }
    int port() const { return port_; }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    httplib::Server server_;
    std::thread thread_;
    std::atomic<bool> ended_{false};
    int port_ = 0;
};

// A server that accepts every connection and never answers. With `closeAfterMs` above 0 it
// closes each connection that long after accepting it (still without a byte sent). It listens
// before the constructor returns; the destructor ends its thread whatever it is doing.
class SilentServer {
public:
    explicit SilentServer(int closeAfterMs = 0) : closeAfterMs_(closeAfterMs) {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            ::listen(listen_, 16) == 0 &&
            ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port_ = ntohs(a.sin_port);
        if (::pipe2(wake_, O_CLOEXEC) != 0) wake_[0] = wake_[1] = -1;
        thread_ = std::thread([this] { run(); });
    }
    ~SilentServer() {
        const char c = 0;
        if (::write(wake_[1], &c, 1) != 1) std::fprintf(stderr, "silent server: cannot wake\n");
        thread_.join();
        for (const Held& h : held_) ::close(h.fd);
        ::close(listen_);
        ::close(wake_[0]);
        ::close(wake_[1]);
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int accepted() const { return accepted_; }
    int closed() const { return closed_; }

private:
    using Clock = std::chrono::steady_clock;
    struct Held {
        int fd;
        Clock::time_point closeAt;
    };
    void run() {
        for (;;) {
            pollfd p[2] = {{wake_[0], POLLIN, 0}, {listen_, POLLIN, 0}};
            if (::poll(p, 2, 20) < 0 && errno != EINTR) return;
            if (p[0].revents) return;
            if (p[1].revents & POLLIN) {
                const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0) {
                    held_.push_back({fd, Clock::now() + std::chrono::milliseconds(closeAfterMs_)});
                    ++accepted_;
                }
            }
            if (closeAfterMs_ <= 0) continue;
            for (auto it = held_.begin(); it != held_.end();) {
                if (Clock::now() < it->closeAt) {
                    ++it;
                    continue;
                }
                ::close(it->fd);
                ++closed_;
                it = held_.erase(it);
            }
        }
    }

    const int closeAfterMs_;
    int listen_ = -1, port_ = 0, wake_[2] = {-1, -1};
    std::vector<Held> held_;
    std::atomic<int> accepted_{0}, closed_{0};
    std::thread thread_;
};

// An address on a loopback port that was free a moment ago and has no listener now.
inline std::string refusedUrl(const std::string& path) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 9;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

inline void putBe32(std::string& s, uint32_t v) {
    for (int i = 3; i >= 0; --i) s += char((v >> (8 * i)) & 0xff);
}

inline void putChunk(std::string& png, const char* type, const std::string& body) {
    putBe32(png, uint32_t(body.size()));
    std::string typed = std::string(type, 4) + body;
    png += typed;
    putBe32(png, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), typed.size())));
}

// A whole RGBA PNG of w x h in one colour.
inline std::string makePng(int w, int h, uint32_t rgba = 0xff7eb6ff) {
    std::string raw;
    for (int y = 0; y < h; ++y) {
        raw += char(0);
        for (int x = 0; x < w; ++x)
            for (int i = 3; i >= 0; --i) raw += char((rgba >> (8 * i)) & 0xff);
    }
    uLongf size = compressBound(raw.size());
    std::string z(size, '\0');
    compress(reinterpret_cast<Bytef*>(&z[0]), &size, reinterpret_cast<const Bytef*>(raw.data()),
             raw.size());
    z.resize(size);
    std::string png("\x89PNG\r\n\x1a\n", 8), ihdr;
    putBe32(ihdr, uint32_t(w));
    putBe32(ihdr, uint32_t(h));
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);
    putChunk(png, "IHDR", ihdr);
    putChunk(png, "IDAT", z);
    putChunk(png, "IEND", "");
    return png;
}

// Runs frames (about 200 a second of wall time) until `done` holds or `seconds` pass.
inline bool runFramesUntil(const std::function<bool()>& done, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        runner().frame();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

}  // namespace qm::test
