// Level 8: three girls in the design studio. The player taps two dress forms to bring them
// forward, signs the shop's contract (card, pencil, stamp), packs six dresses into a box one
// tap at a time, rebuilds a broken shoe from five pieces, decorates it from a three-category
// item grid and confirms with the tick; the tick book is ticked and the level-up shows level 8.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/core/progress_bar.h"
#include "levels/frame/LevelFrame.h"

class GamePlayScenceShoesDesigning : public LevelFrame {
public:
    GamePlayScenceShoesDesigning() : LevelFrame(8) {}
    static qm::ScenePtr createScene();
    static std::shared_ptr<GamePlayScenceShoesDesigning> create(qm::PhysicsWorld* world);
    const char* className() const override { return "GamePlayScenceShoesDesigning"; }

    // Flies `picture` from the grid cell onto the apply target, then shows it there.
    void updateTexture(int category, const std::string& picture, qm::Node* cell,
                       qm::Sprite* target);

    // The step flags (tests look at them).
    std::array<bool, 2> dummyReady{};
    bool cardReady = false, pencilReady = false, stampReady = false;
    std::array<bool, 6> dressReady{};
    std::array<bool, 5> pieceReady{};
    std::array<bool, 3> categoryReady{};
    bool tickReady = false;
    bool gridOpen = false;

    int currentCategory() const { return gridCategory_; }
    int currentPage() const { return gridPage_; }
    qm::ProgressBar* nameBar(int i) const { return nameBars_[i]; }
    qm::Node* gridCell(int category, int page, int slot) const {
        return gridItems_[gridIndex(category, page, slot)];
    }

protected:
    const char* mainSceneFile() const override { return "ShoesDesigning.csb"; }
    void buildLevel() override;
    void startLevel() override;
    void levelTouchBegan(qm::Vec2 point) override;

private:
    void buildGrid();
    void tapDummy(int i);
    void tapCard();
    void tapPencil();
    void tapStamp();
    void packDress(int d);
    void packingDoneTalk();
    void fixPiece(int k);
    void tapTick();
    void touchGrid(qm::Vec2 point);
    void cueDesign();

    std::array<qm::Node*, 2> dummies_{};
    std::array<qm::Node*, 3> girls_{};
    std::array<qm::TimelinePtr, 3> girlTimelines_;
    std::array<qm::TimelinePtr, 2> popTimelines_;
    std::array<qm::Node*, 3> toolButtons_{};  // card, pencil, stamp
    qm::Node* cardBg_ = nullptr;
    qm::TimelinePtr contractTimeline_;
    std::array<qm::ProgressBar*, 2> nameBars_{};
    qm::Node* boxBack_ = nullptr;
    std::array<qm::Node*, 6> dresses_{};
    qm::TimelinePtr packTimeline_;
    qm::Node* shoesMaking_ = nullptr;
    qm::TimelinePtr shoeTimeline_;
    std::array<qm::Node*, 5> pieces_{};
    std::array<qm::Node*, 3> categoryButtons_{};
    std::array<qm::Sprite*, 3> applyTargets_{};
    qm::Node* tickButton_ = nullptr;
    std::array<qm::Node*, 2> pageArrows_{};     // next, previous
    std::array<bool, 3> decorated_{};           // a picture applied in this category
    unsigned contractLine_ = 0, shoeLine_ = 0;  // the lines that ask for the next tap
};
