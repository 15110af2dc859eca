// Content look-up and the writable directory.
//
// A name resolves against the content root and then each search path below it, in the order
// they were added: "selection.mp3" and "sounds/selection.mp3" both find
// <root>/sounds/selection.mp3 once "sounds" is a search path. A name that resolves nowhere is
// reported once per call as a `missing` event (unless the caller only asks whether it exists).
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

namespace qm {

class Files {
public:
    void setContentRoot(const std::string& root) {
        root_ = root;
        index_.clear();
        indexed_ = false;
    }
    const std::string& contentRoot() const { return root_; }
    void addSearchPath(const std::string& sub) { paths_.push_back(sub); }
    const std::vector<std::string>& searchPaths() const { return paths_; }
    void clearSearchPaths() { paths_.clear(); }

    // Full path of a content name, or "" when it is nowhere; `what` ("picture", "sound",
    // "scene", "particles", ...) names the kind in the `missing` event.
    std::string fullPathFor(const std::string& name, const char* what = "file") const;
    bool exists(const std::string& name) const;
    // The one canonical path of a content name ("./B.csb", "scenes//B.csb" and "B.csb" give the
    // same), or "" when it is nowhere; nothing is reported.
    std::string canonicalPath(const std::string& name) const;
    std::string readText(const std::string& name, const char* what = "file") const;

    // Lists every file below the content root once, after which names resolve from that list
    // instead of asking the file system per path (each ask is slow in the browser's file
    // system). Only for content that does not change while the game runs; false (and nothing
    // listed) when the root cannot be read. Paths outside the root, and names with "." or ".."
    // parts, still ask the file system.
    bool indexContent();
    bool contentIndexed() const { return indexed_; }
    // The full paths listed by indexContent() (empty when it has not run).
    const std::unordered_set<std::string>& indexedFiles() const { return index_; }

    void setWritablePath(const std::string& dir);  // created when missing
    const std::string& getWritablePath() const { return writable_; }

    static bool isFile(const std::string& path);
    // Calls `found` with every regular file below `dir` ("dir/sub/name"); false when `dir`
    // cannot be read. Touches no Files state: any thread may call it.
    static bool listFilesBelow(const std::string& dir,
                               const std::function<void(const std::string&)>& found);
    static bool makeDirs(const std::string& dir);
    // A regular file's bytes, at most `maxBytes` of them; false for anything else (a folder, a
    // device, a FIFO, a file over the cap, a read error), with the reason in `why`.
    static bool readWholeFile(const std::string& path, std::string& out,
                              size_t maxBytes = kMaxReadBytes, std::string* why = nullptr);
    // The default cap: content files and scripts are far smaller.
    static constexpr size_t kMaxReadBytes = 16 << 20;
    // A regular file opened for writing from its start (made when missing), or null with the
    // reason in `why`: a FIFO without a reader must not hang the open, and a device or folder
    // is no place for a log.
    static FILE* openForWriting(const std::string& path, std::string* why = nullptr);
    // Writes `path` whole or not at all: into a temporary file beside it (which `write` fills
    // and closes), synced when `sync`, then renamed over it. A failure removes the temporary
    // file and leaves whatever was at `path` before. The temporary file is `path` + `suffix`.
    static bool replaceWhole(const std::string& path, bool sync,
                             const std::function<bool(const std::string& tmp)>& write,
                             const char* suffix = ".part");

private:
    std::string resolve(const std::string& name) const;
    bool isContentFile(const std::string& path) const;
    std::string root_ = ".";
    std::unordered_set<std::string> index_;  // full paths of the content's files
    bool indexed_ = false;
    std::vector<std::string> paths_;
    std::string writable_ = ".";
};

}  // namespace qm
