#include "engine/core/files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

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
    for (size_t i = 0; i <= dir.size(); ++i) {
        if (i == dir.size() || dir[i] == '/') {
            if (!part.empty() && ::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
        if (i < dir.size()) part += dir[i];
    }
    struct stat st;
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Files::readWholeFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

std::string Files::resolve(const std::string& name) const {
    if (name.empty()) return "";
    if (name[0] == '/') return isFile(name) ? name : "";
    const std::string base = root_.empty() ? "." : root_;
    std::string p = base + "/" + name;
    if (isFile(p)) return p;
    for (const std::string& sp : paths_) {
        p = base + "/" + sp + "/" + name;
        if (isFile(p)) return p;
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
    char* real = ::realpath(p.c_str(), nullptr);
    if (!real) return p;
    std::string out = real;
    std::free(real);
    return out;
}

std::string Files::readText(const std::string& name, const char* what) const {
    const std::string p = fullPathFor(name, what);
    std::string out;
    if (!p.empty()) readWholeFile(p, out);
    return out;
}

void Files::setWritablePath(const std::string& dir) {
    writable_ = dir;
    makeDirs(dir);
}

}  // namespace qm
