#include "engine/platform/desktop/gallery.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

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

}  // namespace

std::string photoFolder() {
    const std::string base =
        envOr("QM_PICTURES_DIR", envOr("XDG_PICTURES_DIR", homeDir() + "/Pictures"));
    return base + "/Quillmoor";
}

std::string copyPhotoInto(const std::string& source, const std::string& folder,
                          const std::string& stamp) {
    const int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return "";
    if (!Files::makeDirs(folder)) {
        close(in);
        return "";
    }
    std::string path;
    int out = -1;
    // O_EXCL makes "the name is free" and "the file is ours" one step, so nothing that appears
    // meanwhile is ever overwritten.
    for (int n = 1; n < 10000 && out < 0; ++n) {
        path = folder + "/Quillmoor-" + stamp + (n > 1 ? "-" + std::to_string(n) : "") + ".png";
        out = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (out < 0 && errno != EEXIST) break;
    }
    if (out < 0) {
        close(in);
        return "";
    }
    const bool ok = copyFd(in, out);
    close(in);
    if (close(out) != 0 || !ok) {
        unlink(path.c_str());
        return "";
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
    if (platformVerbose() && !saved.empty())
        std::fprintf(stderr, "photo saved as %s\n", saved.c_str());
    return saved;
}

}  // namespace qm::desktop
