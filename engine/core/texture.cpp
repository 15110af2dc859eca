#include "engine/core/texture.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#ifdef __linux__
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#endif

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/runner.h"
#include "engine/render/draw_list.h"

namespace qm {

// Fully transparent pixels take the colour of their visible neighbours. Their own colour is
// never seen directly, but linear filtering mixes it in at every edge where a picture is
// scaled: a transparent black (as drawing programs leave it) made a thin dark ring wherever a
// shape's edge met transparency, as around the characters' eyes.
void bleedIntoTransparent(std::vector<uint8_t>& px, int w, int h) {
    if (px.size() != size_t(w) * size_t(h) * 4) return;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
            if (p[3] != 0) continue;
            unsigned r = 0, g = 0, b = 0, n = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    const uint8_t* q = &px[(size_t(ny) * size_t(w) + size_t(nx)) * 4];
                    if (q[3] == 0) continue;  // only visible pixels give their colour
                    r += q[0], g += q[1], b += q[2], ++n;
                }
            if (n == 0) continue;
            p[0] = uint8_t(r / n), p[1] = uint8_t(g / n), p[2] = uint8_t(b / n);
        }
}

namespace {
// Read by the decode workers; set by the platform at start-up.
std::atomic<ImageDecoder> g_decoder{nullptr};
ImageEncoder g_encoder = nullptr;
}  // namespace

void setImageDecoder(ImageDecoder d) { g_decoder = d; }
void setImageEncoder(ImageEncoder e) { g_encoder = e; }

bool encodePng(const std::string& path, const std::vector<uint8_t>& rgba, int w, int h, bool sync) {
    // A half-written picture under its final name would be shown (or kept) as broken.
    const ImageEncoder encode = g_encoder;
    return encode && Files::replaceWhole(path, sync, [&](const std::string& tmp) {
               return encode(tmp, rgba, w, h);
           });
}

// One picture's decode, shared by the worker doing it and the texture waiting for it.
struct Texture::DecodeJob {
    enum State { Queued, Running, Done };
    std::mutex mutex;
    std::condition_variable done;
    State state = Queued;
    std::string path;
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    bool ok = false;

    // Decodes unless someone else has started; then waits until the pixels are there.
    void run() {
        std::unique_lock<std::mutex> lock(mutex);
        if (state == Queued) {
            state = Running;
            lock.unlock();
            const ImageDecoder decode = g_decoder;
            std::vector<uint8_t> px;
            int pw = 0, ph = 0;
            const bool decoded = decode && decode(path, px, pw, ph);
            if (decoded) bleedIntoTransparent(px, pw, ph);
            lock.lock();
            pixels = std::move(px);
            w = pw;
            h = ph;
            ok = decoded;
            state = Done;
            done.notify_all();
        }
        done.wait(lock, [this] { return state == Done; });
    }
};

// A few threads that decode pictures handed to them and post each finished one to the main
// thread through the runner's queue.
class TextureCache::Workers {
public:
    explicit Workers(SceneRunner* runner) : runner_(runner) {
        // The cores left over by the main thread, at most four: on two cores one worker.
        const unsigned n = std::clamp(usableCores() - 1, 1u, 4u);
        for (unsigned i = 0; i < n; ++i) threads_.emplace_back([this] { work(); });
    }
    ~Workers() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (auto& t : threads_) t.join();
    }
    void submit(std::shared_ptr<Texture::DecodeJob> job, std::function<void()> onDone) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            queue_.push_back({std::move(job), std::move(onDone)});
        }
        wake_.notify_one();
    }

private:
    static unsigned usableCores() {
#ifdef __linux__
        cpu_set_t set;
        if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
            return unsigned(CPU_COUNT(&set));
#endif
        return std::max(1u, std::thread::hardware_concurrency());
    }
    void work() {
#ifdef __linux__
        // Below the main thread, which draws the frames: a decode may wait, a frame may not.
        setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), 10);
#endif
        for (;;) {
            Item item;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
                if (stopping_) return;
                item = std::move(queue_.front());
                queue_.pop_front();
            }
            item.job->run();
            runner_->postToMainThread(std::move(item.onDone));
        }
    }
    struct Item {
        std::shared_ptr<Texture::DecodeJob> job;
        std::function<void()> onDone;
    };
    SceneRunner* runner_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Item> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

namespace {
std::atomic<uint64_t> g_textureSerial{0};
}

Texture::Texture(std::string name, std::string path, int w, int h)
    : name_(std::move(name)), path_(std::move(path)), w_(w), h_(h), serial_(++g_textureSerial) {}

Texture::~Texture() {
    if (backendHandle) {
        EngineServices* e = engineOrNull();
        if (e && e->renderer) e->renderer->forgetTexture(this);
    }
}

void Texture::adopt(DecodeJob& job) const {
    // Called once the job is done; the worker no longer touches it.
    job_.reset();
    if (decoded_) return;
    decoded_ = true;
    if (!job.ok || job.w != w_ || job.h != h_) {
        qm::log("picture %s could not be decoded", name_.c_str());
        pixels_.clear();
        return;
    }
    pixels_ = std::move(job.pixels);
}

const std::vector<uint8_t>& Texture::pixels() const {
    if (decoded_) return pixels_;
    if (job_) {
        auto job = job_;  // adopt() lets go of job_
        job->run();
        adopt(*job);
        return pixels_;
    }
    decoded_ = true;
    int w = 0, h = 0;
    const ImageDecoder decode = g_decoder;
    if (!decode || !decode(path_, pixels_, w, h) || w != w_ || h != h_) {
        if (decode) qm::log("picture %s could not be decoded", name_.c_str());
        pixels_.clear();
    }
    bleedIntoTransparent(pixels_, w_, h_);
    return pixels_;
}

void Texture::releasePixels() {
    if (!decoded_ || pixels_.empty()) return;  // nothing held, or nothing to hold
    decoded_ = false;
    std::vector<uint8_t>().swap(pixels_);
}

bool Texture::readPngSize(const std::string& path, int& w, int& h) {
    // The size sits in the IHDR chunk, right after the 8-byte signature.
    // Plain calls, no stdio buffer: a screen's build asks this of each of its pictures.
    unsigned char b[24];
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    ssize_t got;
    do got = ::read(fd, b, sizeof b);
    while (got < 0 && errno == EINTR);
    ::close(fd);
    const size_t n = got > 0 ? size_t(got) : 0;
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (n != sizeof b) return false;
    for (int i = 0; i < 8; ++i)
        if (b[i] != sig[i]) return false;
    if (b[12] != 'I' || b[13] != 'H' || b[14] != 'D' || b[15] != 'R') return false;
    auto be = [&](int o) {
        const uint32_t v = uint32_t(b[o]) << 24 | uint32_t(b[o + 1]) << 16 |
                           uint32_t(b[o + 2]) << 8 | uint32_t(b[o + 3]);
        return int(std::min<uint32_t>(v, 0x7fffffff));
    };
    w = be(16);
    h = be(20);
    return pictureSizeAllowed(w, h);
}

TextureCache::TextureCache() = default;
TextureCache::~TextureCache() = default;

std::shared_ptr<Texture> TextureCache::addImage(const std::string& name) {
    auto it = cache_.find(name);
    if (it != cache_.end()) return it->second;
    if (auto gone = letGo_.find(name); gone != letGo_.end()) {
        std::shared_ptr<Texture> back = gone->second.lock();
        letGo_.erase(gone);
        if (back) {
            cache_[name] = back;
            return back;
        }
    }
    const std::string path = files().fullPathFor(name, "picture");
    if (path.empty()) return nullptr;
    int w = 0, h = 0;
    if (!Texture::readPngSize(path, w, h)) {
        qm::log(w > 0 && h > 0 ? "picture %s is too large" : "picture %s is not a PNG",
                name.c_str());
        return nullptr;
    }
    auto tex = std::make_shared<Texture>(name, path, w, h);
    cache_[name] = tex;
    if (decodeAhead_) startDecode(tex);
    return tex;
}

void TextureCache::startDecode(const std::shared_ptr<Texture>& tex) {
    if (tex->decoded_ || tex->job_) return;
    auto job = std::make_shared<Texture::DecodeJob>();
    job->path = tex->path();
    tex->job_ = job;
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    const bool noThreads = true;  // a thread could not even start
#else
    const bool noThreads = mainThreadOnly_;
#endif
    if (noThreads) {
        waiting_.push_back(tex);
        return;
    }
    if (!workers_) workers_ = std::make_unique<Workers>(&runner());
    std::weak_ptr<Texture> weak = tex;
    workers_->submit(job, [this, weak, job] {
        std::shared_ptr<Texture> t = weak.lock();
        if (!t || t->job_ != job) return;  // gone, or its pixels were taken already
        t->adopt(*job);
        ready_.push_back(t);
    });
}

size_t TextureCache::decodeSome(double budgetMs) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto budget = std::chrono::duration<double, std::milli>(budgetMs);
    bool decodedOne = false;
    while (!waiting_.empty() && (!decodedOne || Clock::now() - start < budget)) {
        std::shared_ptr<Texture> t = waiting_.front().lock();
        waiting_.pop_front();
        if (!t || !t->job_) continue;  // gone, or drawn (and so decoded) already
        auto job = t->job_;
        job->run();
        t->adopt(*job);
        ready_.push_back(t);
        decodedOne = true;
    }
    return waiting_.size();
}

std::shared_ptr<Texture> TextureCache::nextReadyForUpload() {
    while (!ready_.empty()) {
        std::shared_ptr<Texture> t = ready_.front().lock();
        ready_.pop_front();
        if (t) return t;
    }
    return nullptr;
}

void TextureCache::finishDecodes() {
    for (auto& [name, tex] : cache_)
        if (tex->job_) {
            auto job = tex->job_;
            job->run();
            tex->adopt(*job);
            ready_.push_back(tex);
        }
}

void TextureCache::removeAllTextures() {
    for (auto& [name, tex] : cache_) letGo_[name] = tex;
    cache_.clear();
    // Entries whose picture is gone are only names.
    for (auto it = letGo_.begin(); it != letGo_.end();)
        it = it->second.expired() ? letGo_.erase(it) : std::next(it);
}

bool TextureCache::holds(const Texture* tex) const {
    const auto it = cache_.find(tex->name());
    return it != cache_.end() && it->second.get() == tex;
}

void TextureCache::removeTextureForKey(const std::string& name) {
    cache_.erase(name);
    letGo_.erase(name);
}

void TextureCache::removeUnusedTextures() {
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (it->second.use_count() == 1)
            it = cache_.erase(it);
        else
            ++it;
    }
}

}  // namespace qm
