// Level 4: the spa opens and two girls are pampered with eight tools, one after the other.
// The child rubs a face mask onto girl 2, showers her and rubs her dry with the towel, taps the
// tweezers; then paints two wax masks on girl 1's hand with the brush, pulls them off with the
// wax strip, taps the dropper and the ear machine. The tick book is ticked: level-up, level 4.
#pragma once

#include <array>
#include <memory>

#include "levels/frame/CueGroup.h"
#include "levels/frame/LevelFrame.h"

class GamePlayScenceInagurationSpa : public LevelFrame {
public:
    GamePlayScenceInagurationSpa() : LevelFrame(4) {}
    static qm::ScenePtr createScene();
    static std::shared_ptr<GamePlayScenceInagurationSpa> create(qm::PhysicsWorld* world);
    const char* className() const override { return "GamePlayScenceInagurationSpa"; }

    // The step flags and the rub counter (tests look at them). Items are numbered 1 to 8 in
    // the order the child uses them; index 0 is item 1.
    std::array<bool, 8> itemReady{};
    std::array<bool, 8> itemDragged{};  // items 1 (face mask) and 3 (towel) are dragged
    bool tweezersReady = false;
    bool maskBrushReady = false, maskBrushDragged = false;
    std::array<bool, 2> maskDone{};
    bool stripReady = false;
    bool machineReady = false;
    int rubCount = 0;  // rub moves of all three rubbing tools together

    // A rub step is taken while a layer rubbed on is below this opacity ...
    static constexpr int kUpRubLimit = 240;
    // ... and while a layer rubbed off is at least this opaque.
    static constexpr int kDownRubLimit = 21;
    // Every this many counted rub moves the rub sound plays.
    static constexpr int kRubSoundPeriod = 60;

protected:
    const char* mainSceneFile() const override { return "InagurationSpa.csb"; }
    void buildLevel() override;
    void startLevel() override;
    void levelTouchBegan(qm::Vec2 point) override;
    void levelTouchMoved(qm::Vec2 point) override;
    void levelTouchEnded(qm::Vec2 point) override;

private:
    bool& ready(int item) { return itemReady[size_t(item - 1)]; }
    bool& dragged(int item) { return itemDragged[size_t(item - 1)]; }
    qm::Node* item(int n) const { return items_[size_t(n - 1)]; }
    // The click of a tool taken, with the main timeline resting on the frame that comes next.
    void takeTool(int restFrame);
    // One counted rub move; the rub sound on every period-th move of the level.
    void countRub(const char* sound);
    // One rub move on a layer made more (rubUp) or less (rubDown) opaque; true once it is done.
    bool rubUp(qm::Node* layer, const char* sound);
    bool rubDown(qm::Node* layer, const char* sound);
    void rubFaceMask();
    void rubTowel();
    void paintHandMasks();
    // A tool slides back to its place in 0.3 s.
    static void returnTool(qm::Node* tool, qm::Vec2 home);
    // A tool let go before its rubbing is done: back to its place, waiting to be taken again.
    void releaseTool(qm::Node* tool, qm::Vec2 home, const char* waitAnimation, const bool& ready,
                     const bool& dragged);
    // The cue of a dragged tool (face mask, towel, brush): carried to its target and rubbed.
    void cueTool(qm::Node* tool, CueOptions options = {});
    void sayKeepRubbing();
    void praise(const char* voice);
    void armTap(int item, const char* waitAnimation, const char* praised, const char* line);
    // A dragged tool taken into the finger: its way home, if any, is cut short.
    void grabTool(qm::Node* tool, int restFrame, bool& dragged);

    std::array<qm::Node*, 8> items_{};
    qm::Node* shower_ = nullptr;
    qm::TimelinePtr showerTimeline_;
    qm::Node* popUp_ = nullptr;
    qm::TimelinePtr popUpTimeline_;
    qm::Node* handMask_ = nullptr;
    qm::TimelinePtr handMaskTimeline_;
    qm::Node* strip_ = nullptr;
    std::array<qm::Node*, 2> masks_{};
    qm::Node* dropper_ = nullptr;
    qm::TimelinePtr dropperTimeline_;
    qm::Node* tweezers_ = nullptr;  // "Tuzer", the tweezers at work
    qm::Node* dummy_ = nullptr;     // girl 2's face, the target of the face mask and the towel
    qm::Node* maskBrush_ = nullptr;
    std::array<qm::Node*, 2> girls_{};
    std::array<qm::TimelinePtr, 2> girlTimelines_;
    std::array<qm::Node*, 2> spaThings_{};  // each girl's face-mask layer "SpaThing1"
    qm::Node* waterdrop_ = nullptr;         // girl 2's water drops
    qm::Node* earBg_ = nullptr;
    qm::TimelinePtr earTimeline_;
    qm::Node* machine_ = nullptr;
    bool rubTalked_ = false;  // "keep rubbing" said for the tool in the finger
    SpokenLines lines_;
};
