#include "engine/platform/desktop/gallery.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/platform/options.h"

namespace qm::desktop {

namespace {

std::string envOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : fallback;
}

std::string homeDir() {
    if (const char* h = std::getenv("HOME"); h && *h) return h;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return ".";
}

bool writeAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        const ssize_t w = write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= size_t(w);
    }
    return true;
}

// Copies `in` to a freshly created `fd`; false on any read or write failure.
bool copyFd(int in, int out) {
    char buf[1 << 16];
    for (;;) {
        const ssize_t r = read(in, buf, sizeof buf);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return false;
        if (r == 0) return true;
        if (!writeAll(out, buf, size_t(r))) return false;
    }
}

// A copy killed half-way leaves its hidden temporary file: those older than a few minutes (no
// copy takes that long) go before the next copy, so they do not pile up in the pictures.
void removeStaleCopies(const std::string& folder) {
    DIR* d = opendir(folder.c_str());
    if (!d) return;
    const std::time_t now = std::time(nullptr);
    std::vector<std::string> stale;
    while (const dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name.rfind(".Quillmoor-", 0) != 0 || name.find(".png.part-") == std::string::npos)
            continue;
        struct stat st;
        const std::string path = folder + "/" + name;
        if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && now - st.st_mtime > 600)
            stale.push_back(path);
    }
    closedir(d);
    for (const std::string& path : stale) unlink(path.c_str());
}

// The pictures folder a line of the desktop's user-dirs file names, or "" when the line names
// none in a form that file uses: XDG_PICTURES_DIR="$HOME/..." (or "$HOME") or an absolute path,
// in double quotes, with the backslash escapes that file is written with. Nothing is expanded
// or run, so any other form ($OTHER, `...`, a relative path, text after the quotes) is left out.
std::string picturesInLine(const std::string& line, const std::string& home) {
    constexpr char kName[] = "XDG_PICTURES_DIR";
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line.compare(i, sizeof kName - 1, kName) != 0) return "";
    i = line.find_first_not_of(" \t", i + sizeof kName - 1);
    if (i == std::string::npos || line[i] != '=') return "";
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line[i] != '"') return "";
    ++i;
    std::string path;
    if (line.compare(i, 5, "$HOME") == 0 && i + 5 < line.size() &&
        (line[i + 5] == '/' || line[i + 5] == '"')) {
        path = home;
        i += 5;
    } else if (i >= line.size() || line[i] != '/') {
        return "";
    }
    for (;; ++i) {
        if (i >= line.size()) return "";  // no closing quote
        const char c = line[i];
        if (c == '"') break;
        // An unescaped $ or ` would be expanded by a shell reading the file: not its form.
        if (c == '$' || c == '`' || c == '\0') return "";
        if (c == '\\') {
            if (++i >= line.size() || line[i] == '\0') return "";
            path += line[i];
            continue;
        }
        path += c;
    }
    if (line.find_first_not_of(" \t\r", i + 1) != std::string::npos) return "";
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The pictures folder set in $XDG_CONFIG_HOME/user-dirs.dirs (~/.config when that is not set
// or not absolute): the last line that names it in an accepted form counts, as in the desktop's
// own readers. "" when the file is missing, odd or names none.
std::string picturesFromUserDirs(const std::string& home) {
    std::string config = envOr("XDG_CONFIG_HOME", "");
    if (config.empty() || config[0] != '/') config = home + "/.config";
    const std::string file = config + "/user-dirs.dirs";
    // A small regular file only: never wait on a pipe or read a device.
    struct stat st;
    if (stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > 64 * 1024) return "";
    std::ifstream in(file);
    std::string line, found;
    while (std::getline(in, line))
        if (std::string p = picturesInLine(line, home); !p.empty()) found = p;
    return found;
}

}  // namespace

std::string photoFolder() {
    std::string base = envOr("QM_PICTURES_DIR", envOr("XDG_PICTURES_DIR", ""));
    if (base.empty()) base = picturesFromUserDirs(homeDir());
    if (base.empty()) base = homeDir() + "/Pictures";
    return base + (base.back() == '/' ? "" : "/") + "Quillmoor";
}

std::string copyPhotoInto(const std::string& source, const std::string& folder,
                          const std::string& stamp) {
    const int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return "";
    if (!Files::makeDirs(folder)) {
        close(in);
        return "";
    }
    removeStaleCopies(folder);
    // The copy is made under a hidden name and synced before it takes its final name, so a
    // kill or a full disk never leaves a half photo in the parent's pictures.
    std::string tmp = folder + "/.Quillmoor-" + stamp + ".png.part-XXXXXX";
    const int out = mkostemp(&tmp[0], O_CLOEXEC);
    if (out < 0) {
        close(in);
        return "";
    }
    bool ok = copyFd(in, out) && fchmod(out, 0644) == 0 && fsync(out) == 0;
    close(in);
    ok = close(out) == 0 && ok;
    std::string path;
    // The final name is taken only when free (an existing photo is never replaced).
    for (int n = 1; ok && n < 10000; ++n) {
        path = folder + "/Quillmoor-" + stamp + (n > 1 ? "-" + std::to_string(n) : "") + ".png";
        if (renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) break;
        if (errno == EINVAL || errno == ENOSYS) {
            // A filesystem without that kind of rename: a second name, then the first goes.
            if (link(tmp.c_str(), path.c_str()) == 0) {
                unlink(tmp.c_str());
                break;
            }
        }
        if (errno != EEXIST) ok = false;
        path.clear();
    }
    if (!ok || path.empty()) {
        unlink(tmp.c_str());
        return "";
    }
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return path;
}

std::string savePhoto() {
    const std::string source = files().getWritablePath() + "/GalleryImageName.png";
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string saved = copyPhotoInto(source, photoFolder(), stamp);
    // The log goes to the trace, which must not depend on the clock: the path only on request.
    qm::log(saved.empty() ? "photo not saved" : "photo saved");
    if (saved.empty()) reportSaveFailure("photo", photoFolder());
    if (platformVerbose() && !saved.empty())
        std::fprintf(stderr, "photo saved as %s\n", saved.c_str());
    return saved;
}

}  // namespace qm::desktop
