// Level 7: the girls design new clothes. The player drags five things from the shop shelves
// into the trolley, turns two pages of the design book and ticks a dress and trousers, taps the
// scissors to cut out the dress and decorates it from three categories of the item grid, then
// cuts and decorates the trousers from three more; a tick ends each design and the level.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "levels/frame/LevelFrame.h"

class GamePlayScenceDesigning : public LevelFrame {
public:
    GamePlayScenceDesigning() : LevelFrame(7) {}
    static qm::ScenePtr createScene();
    static std::shared_ptr<GamePlayScenceDesigning> create(qm::PhysicsWorld* world);
    const char* className() const override { return "GamePlayScenceDesigning"; }

    static constexpr int kItems = 5;
    static constexpr int kCategories = 6, kPages = 2, kSlots = 3;

    // The flight of a chosen picture from its grid cell onto the piece it decorates.
    void updateTexture(int category, const std::string& picture, qm::Node* cell,
                       qm::Sprite* target);
    void onScreenShot(bool succeeded, const std::string& path) override;

    // The step flags (tests look at them).
    std::array<bool, kItems> itemEnabled{};
    std::array<bool, kItems> itemDragged{};
    bool page1Ready = false, page2Ready = false;
    bool tick1Ready = false, tick2Ready = false;
    bool dressScissorsReady = false, pentScissorsReady = false;
    std::array<bool, kCategories> categoryEnabled{};
    bool dressTickReady = false, pentTickReady = false;
    bool gridOpen = false;
    bool cameraReady = true;
    bool applied = false;

    int currentCategory() const { return gridCategory_; }
    int currentPage() const { return gridPage_; }
    qm::Node* cell(int category, int page, int slot) const {
        return gridItems_[gridIndex(category, page, slot)];
    }
    qm::Sprite* applyTarget(int category) const { return targets_[category]; }
    qm::Node* shop() const { return shop_; }
    qm::Node* shopItem(int i) const { return items_[i]; }

protected:
    const char* mainSceneFile() const override { return "Designing.csb"; }
    void buildLevel() override;
    void startLevel() override;
    void levelTouchBegan(qm::Vec2 point) override;
    void levelTouchMoved(qm::Vec2 point) override;
    void levelTouchEnded(qm::Vec2 point) override;
    bool cameraGate() override;
    void setToolButtonsVisible(bool visible) override;

private:
    void buildGrid();
    void startIdleLoops();
    bool pickItem(qm::Vec2 point);
    void dropItem(int i);
    void talkAndOpenBook();
    void turnBookPages(qm::Vec2 point);
    void bringDressCutting();
    void cutDress();
    void finishDress();
    void cutPent();
    void finishPent();
    void closeGrid();
    void cueItem(int i, CueOptions options = {});
    void cueBook(size_t step);
    void cueScissors(qm::Node* scissors);
    void cueDesign();
    int findCategory(qm::Vec2 point) const;
    void chooseCategory(int category);
    int findArrow(qm::Vec2 point);
    void turnGridPage(int arrow);
    void applyCell(qm::Vec2 point);
    bool gridShows(qm::Node* node, qm::Vec2 point);
    static bool isShown(const qm::Node* node);

    qm::Node* shop_ = nullptr;  // "DesigShopping.csb"
    qm::TimelinePtr shopTimeline_;
    std::array<qm::Node*, kItems> items_{};
    qm::Node* trolley_ = nullptr;  // "troylee"
    qm::TimelinePtr trolleyTimeline_;
    qm::Node* trolleyGirl_ = nullptr;
    qm::TimelinePtr trolleyGirlTimeline_;
    qm::Node* trolleyGirlIdle_ = nullptr;  // runs her idle loop, so it can be stopped alone
    std::array<qm::Node*, 2> girls_{};
    std::array<qm::TimelinePtr, 2> girlTimelines_;
    std::array<qm::TimelinePtr, 2> popUpTimelines_;
    qm::Node* book_ = nullptr;
    qm::TimelinePtr bookTimeline_;
    std::array<qm::Node*, 5> bookNodes_{};  // page1 .. page3, tick1, tick2
    qm::Node* dressBg_ = nullptr;
    qm::TimelinePtr dressTimeline_;
    qm::Node* dressScissors_ = nullptr;  // "Scissor1"
    qm::Node* pentBg_ = nullptr;
    qm::TimelinePtr pentTimeline_;
    qm::Node* pentScissors_ = nullptr;  // "Scissor"
    qm::Node* tickButton_ = nullptr;
    std::array<qm::Node*, kCategories> buttons_{};
    std::array<qm::Node*, 2> gridArrows_{};  // next page, previous page
    std::array<qm::Sprite*, kCategories> targets_{};
    std::array<bool, kCategories> decorated_{};  // a picture applied in this category
    unsigned praise_ = 0;                        // the girl's last praise in the shop
};
