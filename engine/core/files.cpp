/*
 * Finds content by name and does the low-level reading and writing of files. The look-ups
 * fullPathFor, exists, canonicalPath and readText all go through resolve, which builds candidate
 * paths and asks isContentFile about them. That answers from the set filled by indexContent, or
 * from stat when nothing is indexed or the path is not plain. Setting a new content root drops the
 * set, so indexContent has to run after setContentRoot.
 */
#include "engine/core/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/core/engine.h"
#include "engine/core/trace.h"

namespace qm {

bool Files::isFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool Files::makeDirs(const std::string& dir) {
    if (dir.empty()) return false;
    std::string part;
    // Each slash, and the end of the string, makes the prefix gathered so far: "/a/b" makes "/a",
    // then "/a/b". The empty prefix before a leading slash is skipped.
    for (size_t i = 0; i <= dir.size(); ++i) {
        if (i == dir.size() || dir[i] == '/') {
            if (!part.empty() && ::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
        if (i < dir.size()) part += dir[i];
    }
    struct stat st;
    // EEXIST is also what mkdir gives when a plain file has the name, so the final path is checked
    // to be a folder.
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Files::readWholeFile(const std::string& path, std::string& out, size_t maxBytes,
                          std::string* why) {
    auto fail = [why](const std::string& what) {
        if (why) *why = what;
        return false;
    };
    // O_NONBLOCK: a FIFO must not hang the open; only regular files are read at all.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return fail(std::strerror(errno));
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(S_ISDIR(st.st_mode) ? "is a folder, not a file" : "is not a regular file");
    }
    if (uint64_t(st.st_size) > maxBytes) {
        ::close(fd);
        return fail("is " + std::to_string(st.st_size) + " bytes, more than " +
                    std::to_string(maxBytes));
    }
    std::string text;
    text.resize(size_t(st.st_size));
    size_t done = 0;
    for (;;) {
        // The buffer must have room before each read, since a read of zero bytes would look like
        // the end of the file. A 100-byte file fills its buffer, grows it to 4196, reads 0 and is
        // cut back to 100.
        if (done == text.size()) {
            // The file may have grown since fstat: read on, within the cap.
            if (text.size() >= maxBytes) break;
            text.resize(std::min(maxBytes, text.size() + 4096));
        }
        const ssize_t n = ::read(fd, &text[done], text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return fail(std::strerror(errno));
        }
        if (n == 0) break;
        done += size_t(n);
    }
    ::close(fd);
    text.resize(done);
    // The caller's string is replaced only on success; a failed read leaves it as it was.
    out = std::move(text);
    return true;
}

FILE* Files::openForWriting(const std::string& path, std::string* why) {
    auto fail = [why](const std::string& what) -> FILE* {
        if (why) *why = what;
        return nullptr;
    };
    // Not truncated before it is known to be a regular file.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
    // ENXIO: a FIFO that nobody reads.
    if (fd < 0) return fail(errno == ENXIO ? "is not a regular file" : std::strerror(errno));
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail("is not a regular file");
    }
    // O_NONBLOCK was needed only for the open; clearing it gives later writes ordinary blocking
    // behaviour.
    if (::ftruncate(fd, 0) != 0 || ::fcntl(fd, F_SETFL, 0) != 0) {
        const std::string what = std::strerror(errno);
        ::close(fd);
        return fail(what);
    }
    FILE* f = ::fdopen(fd, "w");
    if (!f) {
        ::close(fd);
        return fail(std::strerror(errno));
    }
    // The stream now owns the descriptor, and the caller closes both with fclose.
    return f;
}

// The temporary file lies in the same folder so that the rename replaces the target in one step.
// Two overlapping calls for one path and suffix would share that file.
bool Files::replaceWhole(const std::string& path, bool sync,
                         const std::function<bool(const std::string& tmp)>& write,
                         const char* suffix) {
    const std::string tmp = path + suffix;
    bool ok = write(tmp);
    // The data is synced before the rename; otherwise a power loss could leave the final name on
    // incomplete contents.
    if (ok && sync) {
        const int fd = ::open(tmp.c_str(), O_RDONLY | O_CLOEXEC);
        ok = fd >= 0 && ::fsync(fd) == 0;
        if (fd >= 0) ::close(fd);
    }
    if (ok) ok = ::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    // The rename itself lasts only once the folder is synced. The folder of "save/x" is "save", of
    // "/x" it is "/" and of "x" it is ".". The new file is already in place here, so a failure no
    // longer changes the result.
    if (sync) {
        const size_t slash = path.find_last_of('/');
        const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
        const int dfd = ::open(dir.empty() ? "/" : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd >= 0) {
            ::fsync(dfd);
            ::close(dfd);
        }
    }
    return true;
}

namespace {

// Recursion starts at depth 0 and stops entering folders at 32. stat follows links, so linked
// folders are listed too. A subfolder that cannot be opened is skipped; only the top folder
// decides the result.
bool listFiles(const std::string& dir, const std::function<void(const std::string&)>& found,
               int depth) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return false;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        const std::string p = dir + "/" + name;
        struct stat st;
        if (::stat(p.c_str(), &st) != 0) continue;
        // A loop of links must not list forever.
        if (S_ISDIR(st.st_mode) && depth < 32)
            listFiles(p, found, depth + 1);
        else if (S_ISREG(st.st_mode))
            found(p);
    }
    ::closedir(d);
    return true;
}

// A path the list can answer for: no empty, "." or ".." part, so that it names the file
// exactly as the listing spelled it.
bool plainPath(const std::string& p) {
    size_t start = 0;
    for (;;) {
        const size_t end = std::min(p.find('/', start), p.size());
        const size_t len = end - start;
        // An empty first part is the leading slash of an absolute path and is allowed; "a//b" and
        // "a/" have a later empty part and are refused.
        if (len == 0 && start != 0) return false;
        if ((len == 1 && p[start] == '.') || (len == 2 && p.compare(start, 2, "..") == 0))
            return false;
        if (end == p.size()) return true;
        start = end + 1;
    }
}

}  // namespace

bool Files::listFilesBelow(const std::string& dir,
                           const std::function<void(const std::string&)>& found) {
    return listFiles(dir, found, 0);
}

bool Files::indexContent() {
    index_.clear();
    indexed_ = false;
    const std::string base = root_.empty() ? "." : root_;
    // A root such as "." is not plain, so nothing is indexed and look-ups keep using stat.
    if (!plainPath(base) ||
        !listFilesBelow(base, [this](const std::string& p) { index_.insert(p); })) {
        index_.clear();
        return false;
    }
    indexed_ = true;
    return true;
}

bool Files::isContentFile(const std::string& path) const {
    // With an index, a plain path missing from the set counts as absent without asking the disk,
    // so a file added after the listing is not found.
    if (indexed_ && plainPath(path)) return index_.count(path) != 0;
    return isFile(path);
}

std::string Files::resolve(const std::string& name) const {
    if (name.empty()) return "";
    if (name[0] == '/') {
        const std::string base = root_.empty() ? "." : root_;
        // The slash is part of the comparison, so with root "/data" the path "/database/x" counts
        // as outside and is checked on disk.
        const bool inside = name.compare(0, base.size() + 1, base + "/") == 0;
        return (inside ? isContentFile(name) : isFile(name)) ? name : "";
    }
    const std::string base = root_.empty() ? "." : root_;
    std::string p = base + "/" + name;
    if (isContentFile(p)) return p;
    // The first match wins, so a file directly under the root hides one of the same name in a
    // search path.
    for (const std::string& sp : paths_) {
        p = base + "/" + sp + "/" + name;
        if (isContentFile(p)) return p;
    }
    return "";
}

std::string Files::fullPathFor(const std::string& name, const char* what) const {
    std::string p = resolve(name);
    if (p.empty()) trace().emit("missing", {{"what", what}, {"name", name}});
    return p;
}

bool Files::exists(const std::string& name) const { return !resolve(name).empty(); }

std::string Files::canonicalPath(const std::string& name) const {
    const std::string p = resolve(name);
    if (p.empty()) return "";
    // A listed path under an absolute root is already the one spelling of its file (the
    // listing follows no ".." and the content has no links of its own).
    if (indexed_ && root_[0] == '/' && plainPath(p)) return p;
    // realpath allocates the result, which is why it is released with free. If it fails, the
    // resolved path is returned unchanged.
    char* real = ::realpath(p.c_str(), nullptr);
    if (!real) return p;
    std::string out = real;
    std::free(real);
    return out;
}

std::string Files::readText(const std::string& name, const char* what) const {
    const std::string p = fullPathFor(name, what);
    std::string out;
    // A missing, empty or unreadable file all give an empty string; only the missing one is
    // traced, by fullPathFor.
    if (!p.empty()) readWholeFile(p, out);
    return out;
}

void Files::setWritablePath(const std::string& dir) {
    writable_ = dir;
    makeDirs(dir);
}

}  // namespace qm
