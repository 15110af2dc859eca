#include "levels/frame/LevelTable.h"

#include <array>

namespace {

constexpr qm::Vec2 kBob{0, 5};
constexpr qm::Vec2 kSideways{10, 0};
constexpr LevelEnd kUp = LevelEnd::LevelUp;
constexpr LevelEnd kCamera = LevelEnd::CameraRoute;
constexpr LevelEnd kSnapshot = LevelEnd::Snapshot;

// Levels 5 and 6 show the tick-book pages 6 and 5: each page carries the level that shows it.
// The last level has its camera where the others have next.
// clang-format off
const std::array<LevelSetup, 10> kLevels = {{
    // lvl home sound next camera  tick book          hand at               turn     swing      click  end
    {1,   60,  120, 180,  0,  nullptr,           {642.62f, 259.18f},   0,       kBob,      true,  kUp},
    {2,   60,  120, 180,  0,  "TickBook/2.png",  {179.77f, 464.3f},    0,       kBob,      true,  kUp},
    {3,  650,  800, 880, 720, "TickBook/3.png",  {679.71f, 291.3f},    0,       kBob,      true,  kCamera},
    {4,  710,  810, 910,  0,  "TickBook/4.png",  {380.04f, 355.26f}, -87.15f,   kSideways, true,  kUp},
    {5,  220,  290, 430, 350, "TickBook/6.png",  {627, 315},           0,       kBob,      false, kCamera},
    {6,  210,  290, 460, 370, "TickBook/5.png",  {627, 315},           0,       kBob,      true,  kCamera},
    {7,  750,  830, 910, 660, "TickBook/7.png",  {627, 315},           0,       kBob,      true,  kUp},
    {8,  750,  820, 890,  0,  "TickBook/8.png",  {332, 422},           0,       kBob,      true,  kUp},
    {9,  750,  820, 890,  0,  "TickBook/9.png",  {718, 329},           0,       kBob,      true,  kUp},
    {10, 750,  820,   0, 890, "TickBook/10.png", {386, 478},          86.61f,   kSideways, true,  kSnapshot},
}};
// clang-format on

}  // namespace

float tightestHudSpacing(const LevelSetup& row) {
    float xs[] = {row.homeX, row.soundX, row.nextX, row.cameraX};
    float tightest = 0;
    for (float a : xs)
        for (float b : xs)
            if (a > 0 && b > a && (tightest == 0 || b - a < tightest)) tightest = b - a;
    return tightest;
}

float tightestHudSpacing() {
    float tightest = 0;
    for (const LevelSetup& row : kLevels) {
        const float t = tightestHudSpacing(row);
        if (t > 0 && (tightest == 0 || t < tightest)) tightest = t;
    }
    return tightest;
}

const LevelSetup& levelSetup(unsigned level) {
    if (level < 1 || level > kLevels.size()) return kLevels[0];
    return kLevels[level - 1];
}
