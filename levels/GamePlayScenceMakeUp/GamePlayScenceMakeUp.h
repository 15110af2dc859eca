// Level 5: two girls sit for make-up, one at a time. The child brings a girl to the front
// with the girl buttons, picks a kind of make-up with the three buttons beside her and a
// picture from the item grid, and it goes on the girl's face. Once something is on, the
// camera takes a photo; next leads on to the dress-up level.
#pragma once

#include <array>
#include <memory>

#include "levels/frame/CueGroup.h"
#include "levels/frame/LevelFrame.h"

class GamePlayScenceMakeUp : public LevelFrame {
public:
    GamePlayScenceMakeUp() : LevelFrame(5) {}
    static qm::ScenePtr createScene();
    static std::shared_ptr<GamePlayScenceMakeUp> create(qm::PhysicsWorld* world);
    const char* className() const override { return "GamePlayScenceMakeUp"; }

    // The step flags (tests look at them). Categories 1 to 3 are girl 1's, 4 to 6 girl 2's.
    std::array<bool, 6> categoryEnabled{};
    std::array<bool, 2> girlButtonEnabled{};
    bool gridOpen = false;
    bool applied = false;
    bool cameraReady = true;

    qm::Timeline* stageTimeline() const { return girlTimeline_.get(); }
    int page() const { return gridPage_; }
    qm::Node* gridItem(int category, int page, int slot) const {
        return gridItems_[gridIndex(category, page, slot)];
    }

    void onScreenShot(bool succeeded, const std::string& path) override;

protected:
    const char* mainSceneFile() const override { return "MakeUp.csb"; }
    void buildLevel() override;
    void startLevel() override;
    void levelTouchBegan(qm::Vec2 point) override;
    bool cameraGate() override;
    void setToolButtonsVisible(bool visible) override;

private:
    void cueButtons(int girl, CueOptions options = {});
    void cueNext(int girl);
    void withdrawButtons();
    void bringForward(int girl);
    void chooseCategory(int category);
    void turnPage(int step);
    void applyItem(int category, int number);
    bool hitsInGrid(qm::Node* node, qm::Vec2 point);

    qm::Node* girlBg_ = nullptr;
    qm::TimelinePtr girlTimeline_;  // "MakeUpGirl.csb": the girls walking on and off
    std::array<qm::Node*, 2> girls_{};
    std::array<qm::TimelinePtr, 2> girlTimelines_;
    qm::Node* grid_ = nullptr;
    std::array<qm::Node*, 2> pageArrows_{};  // next page, previous page
    std::array<qm::Node*, 2> girlButtons_{};
    std::array<qm::Node*, 6> categoryButtons_{};
    std::array<qm::Sprite*, 6> targets_{};  // where each category's picture goes
    std::array<bool, 2> madeUp_{};          // the girl has some make-up on
    SpokenLines lines_;
};
