// The two factories every front screen has. The screen factory allocates the screen, runs its
// build step and hands it over (null when the build fails); the scene factory puts it as the
// only child of a scene named after the screen's class, for the trace and scripts.
#pragma once

#include <memory>

#include "engine/core/scene.h"

template <class T>
std::shared_ptr<T> createScreen() {
    auto screen = std::make_shared<T>();
    return screen->init() ? screen : nullptr;
}

template <class T>
qm::ScenePtr createSceneWith(qm::ScenePtr scene, const char* screenName) {
    scene->setScreenName(screenName);
    if (auto screen = createScreen<T>()) scene->addChild(screen);
    return scene;
}
