/*
 * Keeps typed values in a map guarded by one mutex and gets them to disk by comparing two
 * counters: a write raises version_, and a save brings saved_ up to the version it wrote. With a
 * path and no save-on-flush mode, open() starts a thread that sleeps until the counters differ,
 * copies the state under the lock and does the file work without it. In save-on-flush mode the
 * same file steps run inside flush(), on the caller's thread. Both ways go through save(), which
 * keeps the old file as a backup when it is known to be whole and then replaces it.
 */
#include "engine/core/settings.h"

#include <fcntl.h>
#include <jansson.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/runner.h"
#include "engine/core/trace.h"
#include "engine/core/utf8.h"

namespace qm {

Settings::~Settings() { close(); }

void Settings::open(const std::string& path) {
    // The old writer must finish first, and before the lock is taken: close() locks the same
    // non-recursive mutex, and the writer still needs the old path_ and values_ for pending
    // writes.
    close();
    std::lock_guard<std::mutex> lock(mutex_);
    values_.clear();
    path_ = path;
    // Equal counters mean nothing is pending, so merely loading a file never causes a save.
    version_ = saved_ = 0;
    stop_ = false;
    mainGood_ = false;
    EngineServices* e = engineOrNull();
    runner_ = e ? e->runner.get() : nullptr;
    if (path_.empty()) return;
    std::string text, why;
    struct stat st;
    if (::stat(path_.c_str(), &st) == 0) {
        if (!Files::readWholeFile(path_, text, kMaxFileBytes, &why)) {
            // Not a settings file we can read (a folder, a device, a FIFO, far too large): it
            // is left as it is, and this run keeps its settings in memory only.
            qm::log("settings: %s %s; settings are kept in memory only", path_.c_str(),
                    why.c_str());
            // With no path, flush() has nothing to save and no writer is started, so the
            // unreadable object is never replaced.
            path_.clear();
            return;
        }
        mainGood_ = parse(text, values_);
        if (!mainGood_) {
            // A damaged file (cut short by a full disk, say) must not cost every setting: the
            // copy kept before the last replace is read instead.
            values_.clear();
            std::string backup;
            // mainGood_ stays false even when the backup loads. The next save therefore skips the
            // backup step, and the damaged main file can't overwrite the good copy.
            if (Files::readWholeFile(backupPath(path_), backup, kMaxFileBytes) &&
                parse(backup, values_)) {
                qm::log("settings: %s is damaged; read its backup", path_.c_str());
            } else {
                values_.clear();
                qm::log("settings: %s is not readable, starting empty", path_.c_str());
            }
        }
    }
    // Started while mutex_ is still held, so the loop can't look at the state until open()
    // returns.
    if (!saveOnFlush_) writer_ = std::thread([this] { writerLoop(); });
}

void Settings::close() {
    if (saveOnFlush_) flush();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!writer_.joinable()) return;
        stop_ = true;
    }
    // The lock is released before the join, since the writer needs it to wake, save what is
    // pending and see stop_. Joining with it held would deadlock.
    cv_.notify_all();
    writer_.join();
}

bool Settings::flush() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (saveOnFlush_) {
        if (path_.empty() || saved_ == version_) return lastSaveOk_;
        const bool ok = saveNow();
        // afterSave_ runs without the lock, so it may read or write settings; with the lock held,
        // such a call would deadlock.
        lock.unlock();
        if (afterSave_) afterSave_(ok);
        return ok;
    }
    if (!writer_.joinable()) return lastSaveOk_;
    cv_.notify_all();
    // Waits for the counters to meet, not for success: a failed save also advances saved_, and the
    // result is told by lastSaveOk_.
    cv_.wait(lock, [this] { return saved_ == version_; });
    return lastSaveOk_;
}

void Settings::writerLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        cv_.wait(lock, [this] { return stop_ || saved_ != version_; });
        // Pending work is tested before stop_, so a writer told to stop still saves the last
        // changes.
        if (saved_ != version_) {
            // The version is taken together with the text it describes. If version_ is 5 here and
            // a set() makes it 6 during the save, saved_ becomes 5, the counters still differ and
            // the loop saves again. Several writes made during one save cost only one more.
            const uint64_t v = version_;
            const std::string text = serialize(values_);
            const std::string path = path_;
            const bool keepBackup = mainGood_;
            lock.unlock();
            const bool ok = save(path, text, keepBackup);
            // The log and the trace belong to the main thread: a failure is said there, like
            // any other completion.
            if (!ok && runner_) runner_->postToMainThread([path] { sayNotSaved(path); });
            lock.lock();
            if (ok) mainGood_ = true;
            lastSaveOk_ = ok;
            // Advanced after a failure too; otherwise flush() would wait on and the loop would
            // retry without pause. The next set() brings the next attempt.
            saved_ = v;
            cv_.notify_all();
            continue;
        }
        if (stop_) return;
    }
}

bool Settings::save(const std::string& path, const std::string& text, bool keepBackup) const {
    if (keepBackup) keepAsBackup(path);
    return writeWhole(path, text);
}

void Settings::sayNotSaved(const std::string& path) {
    qm::log("settings: could not save %s; the previous file is kept", path.c_str());
    reportSaveFailure("settings", path);
}

// Called by flush() with mutex_ held, so version_ can't move between serializing and marking it
// saved. It runs on the caller's thread and so reports a failure directly rather than posting it.
bool Settings::saveNow() {
    const bool ok = save(path_, serialize(values_), mainGood_);
    if (!ok) sayNotSaved(path_);
    if (ok) mainGood_ = true;
    lastSaveOk_ = ok;
    saved_ = version_;
    return ok;
}

bool Settings::writeWhole(const std::string& path, const std::string& text) {
    // A whole new file beside the old one, synced, then renamed over it: a crash at any point
    // leaves either the old file or the new one.
    if (text.empty()) return false;
    return Files::replaceWhole(
        path, true,
        [&text](const std::string& tmp) {
            const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd < 0) return false;
            size_t done = 0;
            while (done < text.size()) {
                // A write may take only part of the data: if 4 of 10 bytes go out, the next call
                // starts at offset 4 with 6 left.
                const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
                if (n <= 0) break;
                done += size_t(n);
            }
            // close() comes first in the test so that the descriptor is released after a short
            // write as well; its own error also counts as a failed save.
            return ::close(fd) == 0 && done == text.size();
        },
        ".tmp");
}

std::string Settings::backupPath(const std::string& path) { return path + ".bak"; }

void Settings::keepAsBackup(const std::string& path) {
    // A second name for the file about to be replaced: the rename that follows gives the main
    // name a new file and leaves this one as it was. Where links are not allowed, a copy.
    const std::string bak = backupPath(path), tmp = bak + ".tmp";
    ::unlink(tmp.c_str());
    // link() fails if the new name exists, so the link is made under a temporary name and renamed
    // over the old backup, which stays in place until then.
    if (::link(path.c_str(), tmp.c_str()) == 0) {
        if (::rename(tmp.c_str(), bak.c_str()) != 0) ::unlink(tmp.c_str());
        return;
    }
    std::string text;
    if (Files::readWholeFile(path, text, kMaxFileBytes)) writeWhole(bak, text);
}

namespace {

std::string toHex(const std::string& s) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(s.size() * 2);
    // Unsigned, because a negative char would index outside digits. Byte 0xC3 gives 12 and 3, so
    // "c3".
    for (unsigned char c : s) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Reverses toHex() and also takes capitals: "c3" gives 12 * 16 + 3 = 195. An odd length or a
// non-hex character returns false, possibly with part of the bytes already in out.
bool fromHex(const std::string& hex, std::string& out) {
    if (hex.size() % 2) return false;
    auto value = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    out.clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int hi = value(hex[i]), lo = value(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out += char(hi * 16 + lo);
    }
    return true;
}

}  // namespace

std::string Settings::serialize(const std::map<std::string, Value>& values) {
    json_t* root = json_object();
    for (auto& [k, v] : values) {
        // A key that is not UTF-8 cannot be written as JSON at all; it stays in memory only.
        if (!isUtf8(k)) continue;
        json_t* j = nullptr;
        if (auto* b = std::get_if<bool>(&v)) {
            j = json_boolean(*b);
        } else if (auto* i = std::get_if<int>(&v)) {
            j = json_integer(*i);
        } else {
            const std::string& text = std::get<std::string>(v);
            if (isUtf8(text))
                j = json_stringn(text.data(), text.size());
            else
                j = json_pack("{s:s}", "bytes", toHex(text).c_str());
        }
        json_object_setn_new(root, k.data(), k.size(), j);
    }
    char* s = json_dumps(root, JSON_INDENT(1) | JSON_SORT_KEYS);
    json_decref(root);
    // Nothing is written rather than an empty store over the old file.
    if (!s) return "";
    std::string out = s;
    free(s);
    return out + "\n";
}

// Adds to out without clearing it. False means the text isn't JSON or its root isn't an object; an
// entry of an unsupported kind, such as null or a real number, is skipped and the rest still load.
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
        if (json_is_boolean(v)) {
            out[key] = bool(json_is_true(v));
        } else if (json_is_integer(v)) {
            out[key] = int(json_integer_value(v));
        } else if (json_is_string(v)) {
            // Built with its length, as a string may hold NUL bytes, which JSON_ALLOW_NUL lets
            // through.
            out[key] = std::string(json_string_value(v), json_string_length(v));
        } else if (json_t* bytes = json_object_get(v, "bytes"); json_is_string(bytes)) {
            std::string raw;
            if (fromHex(json_string_value(bytes), raw)) out[key] = raw;
        }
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

// Types aren't converted: a stored true read as an integer gives def.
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
        // Copied, not moved, because v is read again for the trace after the lock is gone.
        values_[key] = v;
        // Counts writes, not changes: setting the same value again also asks for a save.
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
