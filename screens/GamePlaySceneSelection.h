// The level map: ten level buttons along a path, all open from the start, a home button back
// to the main menu and the sound button. No progress is read or stored.
#pragma once

#include <array>
#include <memory>

#include "engine/timeline/timeline.h"
#include "framework/loadAd.h"

namespace qm {
class Widget;
}

class GamePlaySceneSelection : public loadAd {
public:
    static qm::ScenePtr createScene();
    static std::shared_ptr<GamePlaySceneSelection> create();
    bool init();
    const char* className() const override { return "GamePlaySceneSelection"; }

    void onEnterTransitionDidFinish() override;
    // Callback of the home and next items.
    void eventHandler(qm::Node* sender);
    // A level button's touch, with the button's index (0 to 9).
    void levelButtonTouched(qm::Widget* button, int index);

    int selectedLevelIndex() const { return selectedIndex_; }
    bool isLevelChosen() const { return levelChosen_; }

private:
    int selectedIndex_ = 0;
    bool levelChosen_ = false;
    qm::MenuItemImage* homeItem_ = nullptr;
    qm::MenuItemImage* nextItem_ = nullptr;
    qm::Menu* menu_ = nullptr;
    qm::Node* map_ = nullptr;
    qm::TimelinePtr mapTimeline_;
    qm::Node* clouds_ = nullptr;
    qm::TimelinePtr cloudsTimeline_;
    std::array<qm::TimelinePtr, 2> birdTimelines_;
    std::array<qm::TimelinePtr, 4> treeTimelines_;
    qm::Sprite* handHint_ = nullptr;
    qm::Node* exitMenu_ = nullptr;
};
