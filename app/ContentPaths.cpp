#include "app/ContentPaths.h"

#include "engine/core/engine.h"
#include "engine/core/files.h"

void addContentSearchPaths() {
    for (const char* p : {"Armatures", "misc", "scenes", "sounds", "starsPop"})
        qm::files().addSearchPath(p);
}
