/*
 * Sets up a stage root of the design size and works out the screen name that the runner puts in
 * its traces.
 */
#include "engine/core/scene.h"

#include "engine/core/runner.h"

namespace qm {

Scene::Scene() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Size(SceneRunner::kDesignWidth, SceneRunner::kDesignHeight));
}

std::shared_ptr<Scene> Scene::createWithPhysics() {
    auto s = create();
    s->physics_ = std::make_unique<PhysicsWorld>();
    return s;
}

std::string Scene::screenName() const {
    // An explicit name wins over the first child's class; a scene with neither reports its own
    // class.
    if (!screenName_.empty()) return screenName_;
    if (!getChildren().empty()) return getChildren().front()->className();
    return className();
}

}  // namespace qm
