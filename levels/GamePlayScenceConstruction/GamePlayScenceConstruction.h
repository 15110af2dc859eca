// Level 2: the business's building goes up. The player taps the start button, taps the
// digger twice to dig the ground and taps the full truck to send it off; the builder talks,
// then seven building things are dragged from the shop floor into the trolley while the girls
// cheer, and seven building pieces are tapped into place; the tick book shows level 2 done.
#pragma once

#include <array>
#include <memory>

#include "levels/frame/LevelFrame.h"

class GamePlayScenceConstruction : public LevelFrame {
public:
    static constexpr int kItems = 7;
    static constexpr int kPieces = 7;

    GamePlayScenceConstruction() : LevelFrame(2) {}
    static qm::ScenePtr createScene();
    static std::shared_ptr<GamePlayScenceConstruction> create(qm::PhysicsWorld* world);
    const char* className() const override { return "GamePlayScenceConstruction"; }

    // The step flags (tests look at them); index i is item or piece i + 1.
    bool buttonReady = false;
    bool firstDigReady = false, secondDigReady = false;
    bool truckReady = false;
    std::array<bool, kItems> itemReady{};
    std::array<bool, kItems> itemDragged{};
    std::array<bool, kPieces> gridPieceReady{};

    // What the level holds (tests look at it).
    qm::Node* shoppingNode() const { return shopping_; }
    qm::Node* shopItem(int i) const { return items_[size_t(i)]; }
    qm::Node* trolley() const { return trolley_; }
    qm::Node* gridPiece(int i) const { return pieces_[size_t(i)]; }

protected:
    const char* mainSceneFile() const override { return "ConstructionScence.csb"; }
    void buildLevel() override;
    void startLevel() override;
    void levelTouchBegan(qm::Vec2 point) override;
    void levelTouchMoved(qm::Vec2 point) override;
    void levelTouchEnded(qm::Vec2 point) override;

private:
    void dig(int round);
    void tapTruck();
    void pickItem(int i);
    void dropItem(int i);
    void armItem(int i, double sayAfter = 0);
    void cueItem(int i, double sayAfter);
    void refuseItem(int i);
    static constexpr int kRefusalTag = 7201;
    void closeShopping();
    void placePiece(int i);

    qm::Node* button_ = nullptr;
    qm::Node* grid_ = nullptr;
    qm::Node* truckBg_ = nullptr;
    qm::TimelinePtr truckTimeline_;
    qm::Node* truck_ = nullptr;
    qm::Node* digger_ = nullptr;  // "DugBrush", the digger's arm
    qm::Node* popUp_ = nullptr;
    qm::TimelinePtr popUpTimeline_;
    qm::Node* shopping_ = nullptr;
    qm::TimelinePtr shoppingTimeline_;
    qm::Node* trolley_ = nullptr;
    qm::TimelinePtr trolleyTimeline_;
    std::array<qm::Node*, 2> girls_{};
    std::array<qm::TimelinePtr, 2> girlTimelines_;
    std::array<qm::Node*, kItems> items_{};
    std::array<qm::Node*, kPieces> pieces_{};
};
