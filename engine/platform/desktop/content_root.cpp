/*
 * Finds the content folder from the running executable's own location, trying the installed layout
 * first and then a folder beside the program.
 */
#include "engine/platform/desktop/content_root.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#ifndef QM_CONTENT_FROM_BIN
#define QM_CONTENT_FROM_BIN "../share/quillmoor/content"
#endif

namespace qm::desktop {

namespace {
bool isFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
}  // namespace

std::string programFolder() {
    char resolved[PATH_MAX];
    if (!realpath("/proc/self/exe", resolved)) return "";
    std::string path(resolved);
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "";
    // "/opt/q/bin/game" gives "/opt/q/bin"; for "/game" the slash is at 0 and cutting there would
    // give an empty path, which means unknown.
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string findContentRoot(const std::string& folder, const std::string& installedRelative) {
    // An unknown folder falls back to the current directory; "/" becomes empty so that joining
    // gives "/content", not "//content".
    const std::string base = folder.empty() ? "." : folder == "/" ? "" : folder;
    const std::string installed = base + "/" + installedRelative;
    if (isFolder(installed)) {
        // "bin/../share/..." reads badly in messages and --help; the resolved form does not.
        char resolved[PATH_MAX];
        if (realpath(installed.c_str(), resolved)) return resolved;
        return installed;
    }
    const std::string beside = base + "/content";
    if (isFolder(beside)) return beside;
    return installed;
}

std::string defaultContentRoot() { return findContentRoot(programFolder(), QM_CONTENT_FROM_BIN); }

}  // namespace qm::desktop
