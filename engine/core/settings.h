// The persistent settings store: bool, int and string values under string keys.
//
// - A read of a missing key (or one of another type) returns the caller's default.
// - A write is visible to reads at once and is traced as a `set` event.
// - Writes never block a frame on disk: a background writer saves the latest whole state to a
//   temporary file, syncs it and renames it over the old one, so the file on disk is always a
//   whole old or whole new version, also after a crash mid-write. A failed save leaves the old
//   file in place and is logged; flush() says whether everything so far is on disk.
// - A string that is not valid UTF-8 is kept, byte for byte, as {"bytes": "<hex>"} in the
//   file, so no value can stop the others from being saved.
// - Before each replace the file on disk, when it was whole, is kept as "<path>.bak"; a main
//   file that does not parse is then read from there instead of starting empty.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <variant>

namespace qm {

class SceneRunner;

class Settings {
public:
    using Value = std::variant<bool, int, std::string>;

    Settings() = default;
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // Loads `path` (a missing or unreadable file gives an empty store, noted in the log) and
    // saves there from now on. An empty path keeps everything in memory only.
    void open(const std::string& path);
    void close();  // writes what is pending and stops the writer

    bool getBoolForKey(const std::string& key, bool def = false) const;
    int getIntegerForKey(const std::string& key, int def = 0) const;
    std::string getStringForKey(const std::string& key, const std::string& def = "") const;
    void setBoolForKey(const std::string& key, bool v);
    void setIntegerForKey(const std::string& key, int v);
    void setStringForKey(const std::string& key, const std::string& v);
    bool hasKey(const std::string& key) const;

    // Blocks until every write so far has been saved; false when the last save failed.
    bool flush();

    // Where no thread can be started (the browser): from the next open() on, writes are kept
    // until flush() (or close()), which saves them all at once on the caller's thread, so that
    // a burst of writes costs one save; `afterSave` then learns whether it worked. The caller
    // flushes often (the browser after each of its frames and when the page goes away).
    void setSaveOnFlush(std::function<void(bool ok)> afterSave) {
        saveOnFlush_ = true;
        afterSave_ = std::move(afterSave);
    }

    // The largest settings file read at start-up; a larger one is left alone (and logged).
    static constexpr size_t kMaxFileBytes = 1 << 20;

    static std::string serialize(const std::map<std::string, Value>& values);
    static bool parse(const std::string& text, std::map<std::string, Value>& out);
    static bool writeWhole(const std::string& path, const std::string& text);
    static std::string backupPath(const std::string& path);

private:
    void set(const std::string& key, Value v);
    void writerLoop();
    static void keepAsBackup(const std::string& path);
    // One save from any thread: the backup (when asked) and the replace.
    bool save(const std::string& path, const std::string& text, bool keepBackup) const;
    bool saveNow();
    // A failed save in the log, the trace and once on standard error (main thread only).
    static void sayNotSaved(const std::string& path);

    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::map<std::string, Value> values_;
    std::string path_;
    uint64_t version_ = 0, saved_ = 0;
    bool lastSaveOk_ = true;
    bool mainGood_ = false;  // the file at path_ parsed (or was written by us): worth a backup
    SceneRunner* runner_ = nullptr;  // hears of failed saves; outlives the engine's store
    bool stop_ = false;
    std::thread writer_;
    bool saveOnFlush_ = false;
    std::function<void(bool)> afterSave_;
};

}  // namespace qm
