// Level 6: a free dress-up of two girls. After a short talk the first girl comes in; the child
// opens a category button (dress, earrings, necklace), picks an item from the grid and it is
// put on the girl; a girl button brings the other girl with her own three categories, and back.
// The camera photographs the result; next and home leave the level at any time.
#pragma once

#include <array>
#include <memory>

#include "levels/frame/CueGroup.h"
#include "levels/frame/LevelFrame.h"

class GamePlayScenceDressUp : public LevelFrame {
public:
    GamePlayScenceDressUp() : LevelFrame(6) {}
    static qm::ScenePtr createScene();
    static std::shared_ptr<GamePlayScenceDressUp> create(qm::PhysicsWorld* world);
    const char* className() const override { return "GamePlayScenceDressUp"; }

    static constexpr int kCategories = 6, kPages = 2, kSlots = 3;

    // The step flags (tests look at them).
    std::array<bool, kCategories> categoryReady{};  // one per category button "btn" + c
    bool girlButton1Ready = false, girlButton2Ready = false;
    bool gridOpen = false;
    bool itemApplied = false;  // something is on a girl: the camera may be used
    bool cameraReady = true;

    int currentCategory() const { return gridCategory_; }
    int currentPage() const { return gridPage_; }
    qm::Node* cell(int category, int page, int slot) const {
        return gridItems_[gridIndex(category, page, slot)];
    }
    qm::Sprite* target(int category) const { return targets_[size_t(category)]; }

    void onScreenShot(bool succeeded, const std::string& path) override;

protected:
    const char* mainSceneFile() const override { return "DressUp.csb"; }
    void buildLevel() override;
    void startLevel() override;
    void levelTouchBegan(qm::Vec2 point) override;
    bool cameraGate() override;
    void setToolButtonsVisible(bool visible) override;

private:
    void makeGridCells();
    // `firstLine`: what the first showing says, where it is not the buttons' own line.
    void cueButtons(int girl, const char* firstLine = nullptr);
    void cueNext(int girl);
    void girlSwitched(int girl);
    void cueFriendAgain(int girl);
    void showGirl2();
    void showGirl1();
    void showCategoryButtons(int first, bool shown);
    bool tapCategoryButton(qm::Vec2 point);
    bool tapPageArrow(qm::Vec2 point);
    void tapCell(qm::Vec2 point);
    void applyItem(int category, int n);

    qm::Node* popUp_ = nullptr;
    qm::TimelinePtr popUpTimeline_;
    qm::Node* girlBg_ = nullptr;
    qm::TimelinePtr girlTimeline_;  // the stage: the girls coming and going
    qm::Node* grid_ = nullptr;
    std::array<qm::Node*, 2> pageArrows_{};  // "girdbtn1" next page, "girdbtn2" previous page
    std::array<qm::Node*, 2> girls_{};
    std::array<qm::TimelinePtr, 2> girlTimelines_;
    std::array<qm::Node*, 2> girlButtons_{};
    std::array<qm::Node*, kCategories> categoryButtons_{};
    std::array<qm::Sprite*, kCategories> targets_{};
    std::array<bool, 2> dressed_{};  // the girl wears something from the grid
    SpokenLines lines_;
};
