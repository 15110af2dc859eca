// The maker's animated logo with its sound and a burst; starts the promotion download round
// and moves on to the main menu about six seconds after it was built. No touch.
#pragma once

#include <memory>

#include "engine/timeline/timeline.h"
#include "framework/loadAd.h"

namespace qm {
class ParticleSystem;
}

class Splash : public loadAd {
public:
    static qm::ScenePtr createScene();
    static std::shared_ptr<Splash> create();
    bool init();
    const char* className() const override { return "Splash"; }

    void onEnterTransitionDidFinish() override;
    // Starts the change to the main menu, once; later calls do nothing.
    void loadNextScene();

private:
    qm::Node* logo_ = nullptr;
    qm::TimelinePtr logoTimeline_;
    qm::ParticleSystem* podiumBurst_ = nullptr;
    qm::ParticleSystem* candy_ = nullptr;
    bool movedOn_ = false;
};
