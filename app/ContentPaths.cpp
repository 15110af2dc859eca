/*
 * Registers the fixed content folders as search paths and tests a root for the same folders, so
 * both functions work from one list.
 */
#include "app/ContentPaths.h"

#include <sys/stat.h>

#include "engine/core/engine.h"
#include "engine/core/files.h"

namespace {

constexpr const char* kFolders[] = {"Armatures", "misc", "scenes", "sounds", "starsPop"};

bool isFolder(const std::string& path) {
    struct stat st;
    // stat follows links, so a link to a folder passes; a failed lookup counts as no.
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

void addContentSearchPaths() {
    for (const char* p : kFolders) qm::files().addSearchPath(p);
}

bool holdsContent(const std::string& root, std::string& why) {
    if (!isFolder(root)) {
        why = "is not a folder";
        return false;
    }
    for (const char* p : kFolders)
        if (!isFolder(root + "/" + p)) {
            why = std::string("holds no game content (no ") + p + "/ folder)";
            return false;
        }
    return true;
}
