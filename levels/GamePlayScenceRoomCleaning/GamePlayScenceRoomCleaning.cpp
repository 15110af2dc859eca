#include "levels/GamePlayScenceRoomCleaning/GamePlayScenceRoomCleaning.h"

#include <string>

#include "engine/actions/action.h"
#include "engine/core/sprite.h"
#include "engine/timeline/scene_file.h"

using namespace qm;

namespace {

// One row per piece of litter, in the order the child throws them away: the frame the main
// timeline rests on while it is carried, and where it goes back when dropped off the bin.
struct Litter {
    int pickUpFrame;
    Vec2 home;
};
constexpr std::array<Litter, 5> kLitter = {{
    {210, {296.43f, 169.13f}},
    {250, {235.52f, 127.04f}},
    {290, {109.81f, 130.93f}},
    {330, {626.25f, 119.26f}},
    {370, {442.09f, 82.22f}},
}};
constexpr int kLitterDoneFrame = 430;

// The two rub tools: brush 1 is the cleaning machine, brush 2 the floor brush.
struct RubTool {
    int pickUpFrame;
    Vec2 home;
    const char* idle;  // looped while it waits to be picked up
    Vec2 leaveBy;      // how it goes off once its dust is gone
};
constexpr std::array<RubTool, 2> kTools = {{
    {560, {219.72f, 217.38f}, "MachineAni", {-300, 0}},
    {640, {760.18f, 385.45f}, "BrushAni", {300, 0}},
}};

// The floor brush is carried by its middle and rests hanging from its top right corner.
constexpr Vec2 kBrushHeldAnchor{0.5f, 0.5f};
constexpr Vec2 kBrushRestAnchor{1, 1};

// A dust patch is done at this opacity or less; each counted move takes one step off.
constexpr int kDustDone = 20;
constexpr int kMachineSoundMove = 10;  // the machine's loop starts at this move on the dust
constexpr int kBrushSoundEvery = 60;

constexpr Vec2 kHandAtDress2{847, 274};
// Each dust patch lies by the tool that cleans it (the machine's at the left, the brush's at the
// right), and the hand points at the patch of the tool in play.
constexpr Vec2 kHandAtDust1{204, 164};
constexpr Vec2 kHandAtDust2{715, 164};
constexpr Vec2 kDustBinPlace{722, 22};

std::string numbered(const char* text, int n) { return text + std::to_string(n); }

// What the child is told at each step.
std::string cueLine(const char* name, int n) {
    return "sounds/cues/level9/" + numbered(name, n) + ".mp3";
}
constexpr const char* kBoxLine = "sounds/fill-that-box.mp3";  // "... Tap the teddy bear."

}  // namespace

ScenePtr GamePlayScenceRoomCleaning::createScene() {
    return createLevelSceneOf<GamePlayScenceRoomCleaning>("GamePlayScenceRoomCleaning");
}

std::shared_ptr<GamePlayScenceRoomCleaning> GamePlayScenceRoomCleaning::create(
    PhysicsWorld* world) {
    return createLevelScreen<GamePlayScenceRoomCleaning>(world);
}

void GamePlayScenceRoomCleaning::buildLevel() {
    Node* scene = mainNode();
    for (int i = 0; i < 3; ++i) {
        girls_[i] = need(scene, numbered("girl", i + 1));
        // The girls keep the pose of the scene file until they first react.
        girlTimelines_[i] = SceneFile::createTimeline(numbered("Girl", i + 1) + ".csb");
        girls_[i]->runAction(girlTimelines_[i]);
        addLens(girls_[i]);
    }
    for (int i = 0; i < 2; ++i) {
        dresses_[i] = need(scene, numbered("dress", i + 1));
        brushes_[i] = need(scene, numbered("Brush", i + 1));
        dust_[i] = need(scene, numbered("dust", i + 1));
    }
    for (int i = 0; i < 5; ++i) litter_[i] = need(scene, numbered("item", i + 1));
    dustBin_ = need(scene, "DustBin");
    dustBinTimeline_ = runTimeline(dustBin_, "RoomDustBin.csb");
    pop_ = need(scene, "Pop1");
    popTimeline_ = runTimeline(pop_, "RoomCleaningPop.csb");
    boxPacking_ = need(scene, "BoxPacking");
    boxTimeline_ = runTimeline(boxPacking_, "RoomBoxPack.csb");
    boxPacking_->setOpacity(0);  // at once: it fades in when the floor is clean
    box_ = need(boxPacking_, "Box");
    for (int i = 0; i < 8; ++i) boxItems_[i] = need(box_, numbered("item", i + 1));
}

void GamePlayScenceRoomCleaning::startLevel() {
    Timeline& scene = *mainTimeline();
    Timeline& pop = *popTimeline_;
    Sprite* hand = handHint();

    // clang-format off
    playEffect("sounds/Cleanstart.mp3");
    chain(*this)
        .at(1.1, [&scene] { scene.play("PopComing1", false); })
        .at(6.1, [this, &pop, &scene] { endTalk(pop, 60); burst(); scene.play("PopOut1", false); })
        .at(7.2, [this, hand] { hand->setVisible(true); dressReady[0] = true; cue(dresses_[0], Gesture::Tap, "sounds/girl-1.mp3", CueOptions().levelHand().thenSay(cueLine("dress", 1))); });
    // clang-format on
}

void GamePlayScenceRoomCleaning::slideGirl(int i, float dx) {
    girls_[i]->runAction(MoveBy::create(1.0, Vec2(dx, 0)));
}

// ---- touch

void GamePlayScenceRoomCleaning::levelTouchBegan(Vec2 p) {
    trailAt(p);
    for (int i = 0; i < 2; ++i)
        if (dressReady[i] && hits(dresses_[i], p)) {
            playEffect("sounds/selection.mp3");
            tapDress(i);
            break;
        }
    for (int i = 0; i < 5; ++i)
        if (itemReady[i] && hits(litter_[i], p)) {
            pickUpLitter(i);
            return;
        }
    for (int i = 0; i < 2; ++i)
        if (brushReady[i] && hits(brushes_[i], p)) {
            pickUpBrush(i, p);
            return;
        }
    for (int i = 0; i < 8; ++i)
        if (boxItemReady[i] && getChildRect(box_, boxItems_[i]).containsPoint(p)) {
            packBoxItem(i);
            break;
        }
}

void GamePlayScenceRoomCleaning::levelTouchMoved(Vec2 p) {
    for (int i = 0; i < 5; ++i) {
        if (!itemDragged[i]) continue;
        litter_[i]->setPosition(p);
        if (litter_[i]->getBoundingBox().intersectsRect(dustBin_->getBoundingBox())) dropLitter(i);
    }
    if (brushDragged[0]) {
        brushes_[0]->setPosition(p);
        rubMachine();
    }
    if (brushDragged[1]) {
        brushes_[1]->setPosition(p);
        rubFloorBrush();
    }
}

void GamePlayScenceRoomCleaning::levelTouchEnded(Vec2) {
    Timeline& scene = *mainTimeline();
    for (int i = 0; i < 5; ++i) {
        if (!itemDragged[i]) continue;
        handHint()->setVisible(false);
        itemDragged[i] = false;
        litter_[i]->runAction(MoveTo::create(0.3, kLitter[i].home));
        chain(*this).after(0.3, [&scene, i] { scene.play(numbered("itemAni", i + 1), true); });
        cueLitter(i, CueOptions().saidAlready());
    }
    for (int i = 0; i < 2; ++i)
        if (brushDragged[i]) releaseBrush(i);
}

// ---- dresses

void GamePlayScenceRoomCleaning::tapDress(int i) {
    Timeline& scene = *mainTimeline();
    Sprite* hand = handHint();
    withdrawCue(dresses_[i]);
    hand->setVisible(false);
    if (i == 0) {
        hand->setPosition(kHandAtDress2);
        scene.play("DressMove1", false);
        dressReady[0] = false;
        chain(*this).after(1.1, [this, hand] {
            hand->setVisible(true);
            dressReady[1] = true;
            cue(dresses_[1], Gesture::Tap, cueLine("dress", 2), CueOptions().levelHand());
        });
        return;
    }
    scene.play("DressMove2", false);
    dressReady[1] = false;
    Timeline& girl1 = *girlTimelines_[0];
    // clang-format off
    chain(*this)
        .after(1.1, [this] { burst(); slideGirl(0, -300); })
        .after(1.0, [this, &girl1] { playEffect("sounds/girlspeaking/4.mp3"); girl1.play("HeadAni", false); })
        .after(3.0, [this] { slideGirl(0, 300); })
        .after(1.0, [this] { dustBin_->runAction(EaseElasticInOut::create(MoveTo::create(1.0, kDustBinPlace))); })
        .after(1.0, [this, &scene] { scene.play("itemAni1", true); itemReady[0] = true; cueLitter(0); });
    // clang-format on
}

// ---- litter

void GamePlayScenceRoomCleaning::pickUpLitter(int i) {
    playEffect("sounds/selection.mp3");
    litter_[i]->setLocalZOrder(1);
    Timeline& scene = *mainTimeline();
    scene.stop();
    scene.gotoFrameAndPause(kLitter[i].pickUpFrame);
    handHint()->setVisible(true);
    itemDragged[i] = true;
    withdrawCue(litter_[i]);
}

// The piece of litter to throw away bobs and glows, and our hand drags it into the bin.
void GamePlayScenceRoomCleaning::cueLitter(int i, CueOptions options) {
    options.dragOntoNode(dustBin_).thenSay(cueLine("litter", i + 1));
    cue(litter_[i], Gesture::Drag, cueLine("litter", i + 1), options);
}

// The tool rests on its own dust: our hand rubs it back and forth there.
void GamePlayScenceRoomCleaning::cueTool(int i, CueOptions options) {
    options.thenSay(cueLine("tool", i + 1));
    cue(brushes_[i], Gesture::Rub, cueLine("tool", i + 1), options);
}

void GamePlayScenceRoomCleaning::dropLitter(int i) {
    Timeline& scene = *mainTimeline();
    Sprite* hand = handHint();
    hand->setVisible(false);
    litter_[i]->setVisible(false);
    itemReady[i] = false;
    itemDragged[i] = false;
    dustBinTimeline_->play(numbered("Drop", i + 1), false);
    playEffect("sounds/put-in-dustbin.mp3");
    if (i < 4) {
        chain(*this).after(1.1, [this, &scene, i] {
            scene.play(numbered("itemAni", i + 2), true);
            itemReady[i + 1] = true;
            cueLitter(i + 1);
        });
        return;
    }
    // The last piece: the room is tidy, girl 3 cheers and the cleaning machine comes.
    scene.gotoFrameAndPause(kLitterDoneFrame);
    Timeline& girl3 = *girlTimelines_[2];
    // clang-format off
    chain(*this)
        .after(1.1, [this, hand] { slideGirl(2, 300); hand->setPosition(kHandAtDust1); })
        .after(1.0, [this, &girl3] { playEffect("sounds/girlspeaking/5.mp3"); girl3.play("HandAni", false); })
        .after(3.0, [this, &scene] { slideGirl(2, -300); scene.play("DustBinRemove", false); burst(); })
        .after(1.1, [&scene] { scene.play("MachineComing1", false); })
        .after(1.0, [this, &scene] { scene.play("MachineAni", true); brushReady[0] = true; cueTool(0); });
    // clang-format on
}

// ---- the cleaning machine and the floor brush

void GamePlayScenceRoomCleaning::pickUpBrush(int i, Vec2 p) {
    playEffect("sounds/selection.mp3");
    Timeline& scene = *mainTimeline();
    if (i == 1) brushes_[1]->setAnchorPoint(kBrushHeldAnchor);
    scene.stop();
    scene.gotoFrameAndPause(kTools[i].pickUpFrame);
    // Held by its middle, it comes to the finger at once (after the rest pose, which puts it
    // home) rather than hanging its own length away until the first move.
    if (i == 1) brushes_[1]->setPosition(p);
    handHint()->setVisible(true);
    brushDragged[i] = true;
    withdrawCue(brushes_[i]);
}

void GamePlayScenceRoomCleaning::rubMachine() {
    Node* patch = dust_[0];
    if (!brushes_[0]->getBoundingBox().intersectsRect(patch->getBoundingBox())) {
        // Off the dust: the machine falls silent and counts its ten moves again.
        machineRubCount = 0;
        stopAllEffect();
        return;
    }
    handHint()->setVisible(false);
    if (patch->getOpacity() > kDustDone) {
        if (++machineRubCount == kMachineSoundMove) playEffect("sounds/cleaner-sound.mp3", true);
        patch->setOpacity(uint8_t(patch->getOpacity() - 1));
        return;
    }
    finishMachine();
}

void GamePlayScenceRoomCleaning::finishMachine() {
    Timeline& scene = *mainTimeline();
    Node* machine = brushes_[0];
    stopAllEffect();
    machineRubCount = 0;
    dust_[0]->setOpacity(0);
    brushReady[0] = false;
    brushDragged[0] = false;
    handHint()->setPosition(kHandAtDust2);
    machine->runAction(MoveTo::create(0.3, kTools[0].home));
    // clang-format off
    chain(*this)
        .after(0.3, [machine] { machine->runAction(MoveBy::create(1.0, kTools[0].leaveBy)); machine->runAction(FadeOut::create(0.8)); })
        .after(1.0, [this, &scene] { burst(); scene.play("BrushComing", false); })
        .after(1.1, [this, &scene] { scene.play("BrushAni", true); brushReady[1] = true; cueTool(1); });
    // clang-format on
}

void GamePlayScenceRoomCleaning::rubFloorBrush() {
    Node* patch = dust_[1];
    if (!brushes_[1]->getBoundingBox().intersectsRect(patch->getBoundingBox())) {
        stopAllEffect();
        return;
    }
    handHint()->setVisible(false);
    if (patch->getOpacity() > kDustDone) {
        if (++rubCount % kBrushSoundEvery == 0) playEffect("sounds/floor-brush.mp3");
        patch->setOpacity(uint8_t(patch->getOpacity() - 1));
        return;
    }
    finishFloorBrush();
}

void GamePlayScenceRoomCleaning::finishFloorBrush() {
    Node* brush = brushes_[1];
    Timeline& girl2 = *girlTimelines_[1];
    Timeline& box = *boxTimeline_;
    stopAllEffect();
    dust_[1]->setOpacity(0);
    brushReady[1] = false;
    brushDragged[1] = false;
    brush->runAction(MoveTo::create(0.3, kTools[1].home));
    // clang-format off
    chain(*this)
        .after(0.3, [brush] { brush->runAction(MoveBy::create(1.0, kTools[1].leaveBy)); brush->runAction(FadeOut::create(0.8)); })
        .after(1.0, [this] { burst(); playEffect("sounds/after-cleaning.mp3"); slideGirl(1, -300); })
        .after(1.0, [this, &girl2] { playEffect("sounds/girlspeaking/6.mp3"); girl2.play("HeadAni", false); })
        .after(3.0, [this] { slideGirl(1, 300); })
        .after(1.1, [this] { boxPacking_->runAction(FadeIn::create(1.0)); })
        .after(1.0, [&box] { box.play("Boxfallen", false); })
        .after(2.0, [this, &box] { cue(boxItems_[0], Gesture::Tap, kBoxLine, CueOptions().thenSay(cueLine("box", 1))); box.play("ItemAni1", true); boxItemReady[0] = true; });
    // clang-format on
}

// Let go before the dust is gone: the tool goes back to its place and waits again; the dust
// rubbed so far stays rubbed.
void GamePlayScenceRoomCleaning::releaseBrush(int i) {
    Timeline& scene = *mainTimeline();
    handHint()->setVisible(false);
    brushDragged[i] = false;
    if (i == 0) {
        // Let go on the dust, the machine would go on humming where it stands: it is switched
        // off as when it leaves the dust.
        if (machineRubCount >= kMachineSoundMove) stopAllEffect();
        machineRubCount = 0;
    } else {
        brushes_[1]->setAnchorPoint(kBrushRestAnchor);
    }
    brushes_[i]->runAction(MoveTo::create(0.3, kTools[i].home));
    const char* idle = kTools[i].idle;
    chain(*this).after(0.3, [&scene, idle] { scene.play(idle, true); });
    cueTool(i, CueOptions().saidAlready());
}

// ---- the box

void GamePlayScenceRoomCleaning::packBoxItem(int i) {
    Timeline& box = *boxTimeline_;
    withdrawCue(boxItems_[i]);
    playEffect("sounds/selection.mp3");
    box.play(numbered("MoveItem", i + 1), false);
    boxItemReady[i] = false;
    chain(*this).after(0.7, [this] { playEffect("sounds/put-items-in-box.mp3"); });
    if (i < 7) {
        chain(*this).after(1.0, [this, &box, i] {
            box.play(numbered("ItemAni", i + 2), true);
            boxItemReady[i + 1] = true;
            cue(boxItems_[i + 1], Gesture::Tap, cueLine("box", i + 2));
        });
        return;
    }
    // clang-format off
    chain(*this)
        .after(1.0, [this] { burst(); })
        .after(1.0, [this, &box] { playEffect("sounds/endboxfilling.mp3"); box.play("RemoveTable", false); })
        .after(1.0, [this] { playTickBook(); })
        .after(4.1, [this] { levelEnd(); });
    // clang-format on
}
