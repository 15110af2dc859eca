// The level-complete overlay that a level adds on top of itself at its end: the panel with the
// level's number, a congratulation, one or two stars chosen at random, and home, refresh and
// next. It stores nothing and gives nothing; the stars do not depend on how the level went.
#pragma once

#include <array>
#include <memory>

#include "engine/input/events.h"
#include "engine/particles/particle_system.h"
#include "engine/timeline/timeline.h"
#include "framework/loadAd.h"

class LevelUp : public loadAd {
public:
    // Null when the build step fails. Levels pass no menu, themselves and their number, add the
    // overlay at z 20 and call showLevel().
    static std::shared_ptr<LevelUp> createLevelUp(qm::Menu* menu, qm::Node* layer, int level);
    bool init(qm::Menu* menu, qm::Node* layer, int level);
    const char* className() const override { return "LevelUp"; }

    // Sound, panel entry, the stars; the buttons work from its second step on.
    void showLevel();
    // Replaces the scene by level n (1 to 10); any other number does nothing.
    void runSceneNumber(unsigned n);
    // Never claims the touch: the level below has no rules left by now.
    bool onTouchBegan(qm::Touch* touch);

    bool isTouchEnabled() const { return touchEnabled_; }
    int starCount() const { return stars_; }
    int level() const { return level_; }
    qm::Node* panel() const { return panel_; }
    qm::Timeline* panelTimeline() const { return panelTimeline_.get(); }

private:
    qm::Node* hostLayer_ = nullptr;
    int level_ = 1;
    bool touchEnabled_ = false;
    int stars_ = 0;
    qm::Node* panel_ = nullptr;
    qm::TimelinePtr panelTimeline_;
    qm::Node* bg_ = nullptr;
    qm::Node* home_ = nullptr;
    qm::Node* refresh_ = nullptr;
    qm::Node* next_ = nullptr;
    std::array<qm::ParticleSystem*, 3> starParticles_{};
};
