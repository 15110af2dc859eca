// The level order: which screen class is level n (1 to 10). The map counts its buttons from
// 0, so button i opens level i + 1; the level-up overlay asks for levels by number.
#pragma once

#include <array>

#include "engine/core/scene.h"

struct LevelEntry {
    unsigned level;
    const char* className;
    // The level's scene factory; null while the level is not built yet.
    qm::ScenePtr (*createScene)();
};

const std::array<LevelEntry, 10>& levelOrder();

// The entry of level n, or null outside 1 to 10.
const LevelEntry* levelEntry(unsigned level);

// Whether level n can be opened now (its screen exists in this build).
bool isLevelBuilt(unsigned level);

// A new scene of level n; null outside 1 to 10 and for a level not built yet, so callers
// leave the running scene as it is.
qm::ScenePtr createLevelScene(unsigned level);
