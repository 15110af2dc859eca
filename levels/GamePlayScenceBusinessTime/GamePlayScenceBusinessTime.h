// Level 1: two girls plan their fashion business. They talk in two pop-ups, the player opens
// the planning book and turns its three pages with the tick, taps the phone button, dials
// three digits, a girl and a boy answer the call, the tick book is ticked and the level-up
// overlay shows level 1.
#pragma once

#include <array>
#include <memory>

#include "levels/frame/LevelFrame.h"

class GamePlayScenceBusinessTime : public LevelFrame {
public:
    GamePlayScenceBusinessTime() : LevelFrame(1) {}
    static qm::ScenePtr createScene();
    static std::shared_ptr<GamePlayScenceBusinessTime> create(qm::PhysicsWorld* world);
    const char* className() const override { return "GamePlayScenceBusinessTime"; }

    // The step flags (tests look at them).
    bool bookReady = false;
    bool page1Ready = false, page2Ready = false, page3Ready = false;
    bool phoneButtonReady = false;
    bool digit1Ready = false, digit2Ready = false, digit3Ready = false;

protected:
    const char* mainSceneFile() const override { return "BusinessTime.csb"; }
    void buildLevel() override;
    void startLevel() override;
    void levelTouchBegan(qm::Vec2 point) override;

private:
    void turnPage(int page);
    void closingSequence();

    qm::Node* book_ = nullptr;  // the closed book on the desk
    qm::Node* phoneButton_ = nullptr;
    qm::Node* openBook_ = nullptr;  // "Book", the open planning book
    qm::TimelinePtr bookTimeline_;
    qm::Node* tick_ = nullptr;
    std::array<qm::Node*, 3> pages_{};
    std::array<qm::Node*, 2> girls_{};
    std::array<qm::TimelinePtr, 2> girlTimelines_;
    qm::Node* phone_ = nullptr;
    qm::TimelinePtr phoneTimeline_;
    qm::Node* mobile_ = nullptr;
    std::array<qm::Node*, 3> digits_{};
    std::array<qm::Node*, 3> popUps_{};
    std::array<qm::TimelinePtr, 3> popUpTimelines_;
};
