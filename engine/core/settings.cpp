#include "engine/core/settings.h"

#include <fcntl.h>
#include <jansson.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"

namespace qm {

Settings::~Settings() { close(); }

void Settings::open(const std::string& path) {
    close();
    std::lock_guard<std::mutex> lock(mutex_);
    values_.clear();
    path_ = path;
    version_ = saved_ = 0;
    stop_ = false;
    if (path_.empty()) return;
    std::string text;
    if (Files::readWholeFile(path_, text)) {
        if (!parse(text, values_)) {
            qm::log("settings: %s is not readable, starting empty", path_.c_str());
            values_.clear();
        }
    }
    writer_ = std::thread([this] { writerLoop(); });
}

void Settings::close() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!writer_.joinable()) return;
        stop_ = true;
    }
    cv_.notify_all();
    writer_.join();
}

void Settings::flush() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!writer_.joinable()) return;
    cv_.notify_all();
    cv_.wait(lock, [this] { return saved_ == version_; });
}

void Settings::writerLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        cv_.wait(lock, [this] { return stop_ || saved_ != version_; });
        if (saved_ != version_) {
            const uint64_t v = version_;
            const std::string text = serialize(values_);
            const std::string path = path_;
            lock.unlock();
            if (!writeWhole(path, text)) qm::log("settings: could not save %s", path.c_str());
            lock.lock();
            saved_ = v;
            cv_.notify_all();
            continue;
        }
        if (stop_) return;
    }
}

bool Settings::writeWhole(const std::string& path, const std::string& text) {
    // A whole new file beside the old one, synced, then renamed over it: a crash at any point
    // leaves either the old file or the new one.
    const std::string tmp = path + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        done += size_t(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) return false;
    if (::rename(tmp.c_str(), path.c_str()) != 0) return false;
    const size_t slash = path.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

std::string Settings::serialize(const std::map<std::string, Value>& values) {
    json_t* root = json_object();
    for (auto& [k, v] : values) {
        json_t* j = nullptr;
        if (auto* b = std::get_if<bool>(&v))
            j = json_boolean(*b);
        else if (auto* i = std::get_if<int>(&v))
            j = json_integer(*i);
        else
            j = json_stringn_nocheck(std::get<std::string>(v).data(),
                                     std::get<std::string>(v).size());
        json_object_setn_new_nocheck(root, k.data(), k.size(), j);
    }
    char* s = json_dumps(root, JSON_INDENT(1) | JSON_SORT_KEYS);
    std::string out = s ? s : "{}";
    free(s);
    json_decref(root);
    return out + "\n";
}

bool Settings::parse(const std::string& text, std::map<std::string, Value>& out) {
    json_error_t err;
    json_t* root = json_loadb(text.data(), text.size(), JSON_ALLOW_NUL, &err);
    if (!root || !json_is_object(root)) {
        if (root) json_decref(root);
        return false;
    }
    const char* key;
    json_t* v;
    json_object_foreach(root, key, v) {
        if (json_is_boolean(v))
            out[key] = bool(json_is_true(v));
        else if (json_is_integer(v))
            out[key] = int(json_integer_value(v));
        else if (json_is_string(v))
            out[key] = std::string(json_string_value(v), json_string_length(v));
    }
    json_decref(root);
    return true;
}

bool Settings::getBoolForKey(const std::string& key, bool def) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    auto* b = std::get_if<bool>(&it->second);
    return b ? *b : def;
}

int Settings::getIntegerForKey(const std::string& key, int def) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    auto* i = std::get_if<int>(&it->second);
    return i ? *i : def;
}

std::string Settings::getStringForKey(const std::string& key, const std::string& def) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    auto* s = std::get_if<std::string>(&it->second);
    return s ? *s : def;
}

bool Settings::hasKey(const std::string& key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return values_.count(key) != 0;
}

void Settings::set(const std::string& key, Value v) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        values_[key] = v;
        ++version_;
    }
    cv_.notify_all();
    TraceValue tv;
    if (auto* b = std::get_if<bool>(&v))
        tv = TraceValue(*b);
    else if (auto* i = std::get_if<int>(&v))
        tv = TraceValue(*i);
    else
        tv = TraceValue(std::get<std::string>(v));
    trace().emit("set", {{"key", key}, {"value", tv}});
}

void Settings::setBoolForKey(const std::string& key, bool v) { set(key, v); }
void Settings::setIntegerForKey(const std::string& key, int v) { set(key, v); }
void Settings::setStringForKey(const std::string& key, const std::string& v) { set(key, v); }

}  // namespace qm
