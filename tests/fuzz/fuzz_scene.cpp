// Scene files: the input is a scene file "fuzz.csb" among the real content (nested files and
// pictures it names are the game's own, or itself), built into a node tree, its timeline run on it,
// each of its animations played for a few frames, and every frame drawn into a draw list.
#include <cstdio>
#include <cstdlib>

#include "engine/core/engine.h"
#include "engine/core/runner.h"
#include "engine/core/scene.h"
#include "engine/particles/particle_system.h"
#include "engine/timeline/scene_file.h"
#include "engine/timeline/timeline.h"
#include "tests/fuzz/fuzz_support.h"

using namespace qm;

namespace {

size_t countNodes(const Node& n) {
    size_t count = 1;
    for (const auto& c : n.getChildren()) count += countNodes(*c);
    return count;
}

}  // namespace

QM_FUZZ_TARGET(scene) {
    fuzz::resetStage();
    SceneFile::clearCache();
    ParticleSystem::clearCache();
    // By its content name, as the game names files; it may name itself.
    fuzz::writeContent("fuzz.csb", data, size);
    NodePtr node = SceneFile::createNode("fuzz.csb");
    TimelinePtr timeline = SceneFile::createTimeline("fuzz.csb");
    // However the file nests itself, one build stays within the node bound.
    if (const size_t nodes = countNodes(*node); nodes > SceneFile::kMaxNodes + 1) {
        std::fprintf(stderr, "scene: %zu nodes built, the bound is %zu\n", nodes,
                     SceneFile::kMaxNodes);
        std::abort();
    }
    runner().getRunningScene()->addChild(node);
    node->runAction(timeline);
    fuzz::framesAndDraw(1);
    // A handful of animations is enough to reach every kind of track; a file with thousands
    // would only make each input slow.
    int played = 0;
    for (const AnimationInfo& a : timeline->animations()) {
        if (++played > 6) break;
        timeline->play(a.name, played % 2 == 0);
        fuzz::framesAndDraw(3);
    }
    timeline->gotoFrameAndPause(timeline->getDuration());
    timeline->gotoFrameAndPlay(0, true);
    fuzz::framesAndDraw(2);
    node->removeFromParent();
    return 0;
}
