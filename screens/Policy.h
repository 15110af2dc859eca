// The first scene of every run: shows nothing, writes the start values of the stored settings
// and moves on to the splash screen. It cannot be touched.
#pragma once

#include <memory>

#include "framework/loadAd.h"

class Policy : public loadAd {
public:
    static qm::ScenePtr createScene();
    static std::shared_ptr<Policy> create();
    bool init();
    const char* className() const override { return "Policy"; }

    void onEnterTransitionDidFinish() override;
};
