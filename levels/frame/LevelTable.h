// What the ten level screens do differently within the shared frame: one row per level.
#pragma once

#include "engine/core/geometry.h"

// How a level finishes.
enum class LevelEnd {
    LevelUp,      // tick book, then the level-up overlay with the level's number
    CameraRoute,  // no scripted end: the player photographs the result and moves on
    Snapshot,     // the camera leads to the snapshot screen (the last level)
};

struct LevelSetup {
    unsigned level;
    // x of the HUD buttons, all on the row y = 580; 0 where the level has none.
    float homeX, soundX, nextX, cameraX;
    // The picture set on the tick book's "book"; null keeps the picture of "Book.csb" itself.
    const char* tickBookPicture;
    qm::Vec2 handAt;
    float handRotation;  // degrees, clockwise
    qm::Vec2 handSwing;  // the hand hint bobs by this offset and back
    bool nextClicks;     // the next button plays the click before it cuts the sounds
    LevelEnd end;
};

inline constexpr float kHudY = 580;

// The row of level n (1 to 10); levels outside that range get level 1's row.
const LevelSetup& levelSetup(unsigned level);

// The smallest distance between two HUD buttons of one row, over the rows given (0 when no
// row has two), and over all ten levels.
float tightestHudSpacing(const LevelSetup& row);
float tightestHudSpacing();
