// Level 9: the girls tidy their room. The player taps two dresses to put them away, drags five
// pieces of litter into the dustbin, rubs the cleaning machine and then the floor brush over the
// two dust patches until they are gone, and taps eight things into a box; the tick book is
// ticked and the level-up overlay shows level 9.
#pragma once

#include <array>
#include <memory>

#include "levels/frame/LevelFrame.h"

class GamePlayScenceRoomCleaning : public LevelFrame {
public:
    GamePlayScenceRoomCleaning() : LevelFrame(9) {}
    static qm::ScenePtr createScene();
    static std::shared_ptr<GamePlayScenceRoomCleaning> create(qm::PhysicsWorld* world);
    const char* className() const override { return "GamePlayScenceRoomCleaning"; }

    // The step flags and rub counts (tests look at them).
    std::array<bool, 2> dressReady{};
    std::array<bool, 5> itemReady{}, itemDragged{};
    std::array<bool, 2> brushReady{}, brushDragged{};
    int machineRubCount = 0;  // moves of the cleaning machine since it last came onto its dust
    int rubCount = 0;         // moves of the floor brush on its dust, never reset
    std::array<bool, 8> boxItemReady{};

    qm::Node* dust(int i) const { return dust_[i]; }
    qm::Node* brush(int i) const { return brushes_[i]; }
    qm::Node* litter(int i) const { return litter_[i]; }
    qm::Node* boxItem(int i) const { return boxItems_[i]; }
    qm::Node* dustBin() const { return dustBin_; }
    qm::Node* boxPacking() const { return boxPacking_; }
    qm::Node* girl(int i) const { return girls_[i]; }

protected:
    const char* mainSceneFile() const override { return "RoomCleaning.csb"; }
    void buildLevel() override;
    void startLevel() override;
    void levelTouchBegan(qm::Vec2 point) override;
    void levelTouchMoved(qm::Vec2 point) override;
    void levelTouchEnded(qm::Vec2 point) override;

private:
    void tapDress(int i);
    void pickUpLitter(int i);
    void dropLitter(int i);
    void pickUpBrush(int i, qm::Vec2 point);
    void rubMachine();
    void rubFloorBrush();
    void finishMachine();
    void finishFloorBrush();
    void releaseBrush(int i);
    void packBoxItem(int i);
    void slideGirl(int i, float dx);
    void cueLitter(int i, CueOptions options = {});
    void cueTool(int i, CueOptions options = {});

    std::array<qm::Node*, 3> girls_{};
    std::array<qm::TimelinePtr, 3> girlTimelines_;
    std::array<qm::Node*, 2> dresses_{};
    std::array<qm::Node*, 2> brushes_{};
    std::array<qm::Node*, 2> dust_{};
    std::array<qm::Node*, 5> litter_{};
    qm::Node* dustBin_ = nullptr;
    qm::TimelinePtr dustBinTimeline_;
    qm::Node* pop_ = nullptr;
    qm::TimelinePtr popTimeline_;
    qm::Node* boxPacking_ = nullptr;
    qm::TimelinePtr boxTimeline_;
    qm::Node* box_ = nullptr;
    std::array<qm::Node*, 8> boxItems_{};
};
