#include "levels/GamePlayScenceInagurationSpa/GamePlayScenceInagurationSpa.h"

#include <string>

#include "engine/actions/action.h"

using namespace qm;

namespace {

// The dragged tools: where each waits and goes back to, and its animation while it waits.
struct DraggedTool {
    Vec2 home;
    const char* waitAnimation;
};
constexpr DraggedTool kFaceMask{{129.06f, 548.98f}, "workingAni1"};  // item 1
constexpr DraggedTool kTowel{{66.04f, 272.29f}, "workingAni3"};      // item 3
constexpr DraggedTool kMaskBrush{{293.68f, 192.78f}, "BrushAni"};

// What the child is told at each step.
constexpr const char* kCreamCue = "sounds/cues/level4/cream.mp3";
constexpr const char* kKeepRubbing = "sounds/cues/level4/keepRubbing.mp3";
constexpr const char* kShowerCue = "sounds/cues/level4/shower.mp3";
constexpr const char* kTowelCue = "sounds/cues/level4/towel.mp3";
constexpr const char* kTweezersCue = "sounds/cues/level4/tweezers.mp3";
constexpr const char* kPluckCue = "sounds/cues/level4/pluck.mp3";
constexpr const char* kWaxPotCue = "sounds/cues/level4/waxPot.mp3";
constexpr const char* kBrushCue = "sounds/cues/level4/brush.mp3";
constexpr const char* kStripCue = "sounds/cues/level4/strip.mp3";
constexpr const char* kPullCue = "sounds/cues/level4/pull.mp3";
constexpr const char* kDropperCue = "sounds/cues/level4/dropper.mp3";
constexpr const char* kEarMachineCue = "sounds/cues/level4/earMachine.mp3";
constexpr const char* kMachineCue = "sounds/cues/level4/machine.mp3";
// A step's line waits for the girl's praise of the step before (the longest is 2.5 s).
constexpr double kPraiseLength = 2.5;

// A layer faded in or out over `seconds` after `delay`.
void fadeLater(Node* node, double delay, double seconds, bool in) {
    FinitePtr fade = in ? FadeIn::create(seconds) : FadeOut::create(seconds);
    node->runAction(Sequence::create(DelayTime::create(delay), fade));
}

}  // namespace

ScenePtr GamePlayScenceInagurationSpa::createScene() {
    return createLevelSceneOf<GamePlayScenceInagurationSpa>("GamePlayScenceInagurationSpa");
}

std::shared_ptr<GamePlayScenceInagurationSpa> GamePlayScenceInagurationSpa::create(
    PhysicsWorld* world) {
    return createLevelScreen<GamePlayScenceInagurationSpa>(world);
}

void GamePlayScenceInagurationSpa::buildLevel() {
    Node* scene = mainNode();
    shower_ = need(scene, "Shower");
    showerTimeline_ = runTimeline(shower_, "InShower.csb");
    popUp_ = need(scene, "popUp");
    popUpTimeline_ = runTimeline(popUp_, "InagurationPop1.csb");
    handMask_ = need(scene, "HandMask");
    handMaskTimeline_ = runTimeline(handMask_, "InHandMaks.csb");
    strip_ = need(handMask_, "strip");
    for (int i = 0; i < 2; ++i) masks_[i] = need(handMask_, "Mask" + std::to_string(i + 1));
    dropper_ = need(scene, "Droper");
    dropperTimeline_ = runTimeline(dropper_, "InagDrop.csb");
    for (int n = 1; n <= 8; ++n) items_[n - 1] = need(scene, "WorkingItem" + std::to_string(n));
    tweezers_ = need(scene, "Tuzer");
    dummy_ = need(scene, "dummy");
    maskBrush_ = need(scene, "MaskBrush");
    for (int i = 0; i < 2; ++i) {
        const std::string n = std::to_string(i + 1);
        girls_[i] = need(scene, "girl" + n);
        girlTimelines_[i] = runTimeline(girls_[i], "Girl" + n + ".csb");
        addLens(girls_[i]);
        Node* face = need(need(girls_[i], "Main"), "faceBone");
        spaThings_[i] = need(face, "SpaThing1");
        if (i == 1) waterdrop_ = need(face, "Waterdrop");
    }
    earBg_ = need(scene, "EarBg");
    earTimeline_ = runTimeline(earBg_, "InagEarBg.csb");
    machine_ = need(earBg_, "Machine");

    // The starting looks: the wax masks are painted on from nothing; girl 1 comes with her
    // face mask on; the water drops and the ear close-up are there but fully transparent until
    // they fade in.
    for (Node* mask : masks_) mask->setOpacity(0);
    spaThings_[0]->setVisible(true);
    waterdrop_->setVisible(true);
    waterdrop_->runAction(FadeOut::create(0));
    earBg_->setVisible(true);
    earBg_->runAction(FadeOut::create(0));
}

void GamePlayScenceInagurationSpa::startLevel() {
    Timeline& scene = *mainTimeline();
    Timeline& pop = *popUpTimeline_;

    // clang-format off
    playEffect("sounds/Spastart.mp3");
    chain(*this)
        .after(1.5, [&scene] { scene.play("PopupCome", false); })
        .after(1.5, [this, &pop] { talk(pop, "sounds/spapop.mp3", "lipAni"); })
        .after(6.0, [this, &pop, &scene] { endTalk(pop, 60); burst(); scene.play("PopUpOut", false); })
        .after(1.5, [&scene] { scene.play("girlComing", false); })
        .after(3.0, [&scene] { scene.play("ThingComing", false); })
        .after(2.0, [this, &scene] { scene.play("workingAni1", true); ready(1) = true; cueTool(item(1)); });
    // clang-format on

    // Idle loops on the girls, until the screen goes.
    idleLoop(*girls_[0], *girlTimelines_[0], kGirl1Idle);
    idleLoop(*girls_[1], *girlTimelines_[1], kGirl2Idle);
}

void GamePlayScenceInagurationSpa::takeTool(int restFrame) {
    playEffect("sounds/selection.mp3");
    mainTimeline()->stop();
    mainTimeline()->gotoFrameAndPause(restFrame);
}

void GamePlayScenceInagurationSpa::cueTool(Node* tool, CueOptions options) {
    if (tool == item(1)) {
        cue(tool, Gesture::Rub, kCreamCue, options.dragOntoNode(dummy_));
    } else if (tool == item(3)) {
        cue(tool, Gesture::Rub, kTowelCue, options.dragOntoNode(dummy_));
    } else if (tool == maskBrush_) {
        // Onto a wax mask still to be painted.
        Node* mask = masks_[0]->getOpacity() < kUpRubLimit ? masks_[0] : masks_[1];
        cue(tool, Gesture::Rub, kBrushCue, options.dragOntoNode(mask));
    }
}

void GamePlayScenceInagurationSpa::grabTool(Node* tool, int restFrame, bool& dragged) {
    withdrawCue(tool);
    rubTalked_ = false;
    // Let go a moment ago, it may still be on its way home: the finger has it now.
    tool->stopAllActions();
    takeTool(restFrame);
    handHint()->setVisible(true);
    dragged = true;
}

void GamePlayScenceInagurationSpa::levelTouchBegan(Vec2 p) {
    trailAt(p);
    Timeline& scene = *mainTimeline();

    // Item 1, the face mask: dragged onto girl 2's face.
    if (ready(1) && hits(item(1), p)) {
        grabTool(item(1), 250, dragged(1));
        return;
    }
    // Item 2, the shower: washes the face mask off and leaves water drops.
    if (ready(2) && hits(item(2), p)) {
        ready(2) = false;
        withdrawCue(item(2));
        takeTool(290);
        item(2)->setVisible(false);
        playEffect("sounds/ShowerApply.mp3", true);
        showerTimeline_->play("AniShower", false);
        fadeLater(spaThings_[1], 1.0, 3.0, false);
        fadeLater(waterdrop_, 1.0, 3.0, true);
        chain(*this).after(4.0, [this] { stopAllEffect(); });
        chain(*this).after(5.0, [this, &scene] {
            item(2)->setVisible(true);
            burst();
            scene.play("workingAni3", true);
            ready(3) = true;
            praise("sounds/girlspeaking/2.mp3");
            cueTool(item(3), CueOptions().sayAfter(lines_.wait()));
        });
        return;
    }
    // Item 3, the towel: dragged over the face to rub the drops off.
    if (ready(3) && hits(item(3), p)) {
        grabTool(item(3), 330, dragged(3));
        return;
    }
    // Item 4, the tweezers: they go to work and wait at the eyebrow for a tap.
    if (ready(4) && hits(item(4), p)) {
        ready(4) = false;
        withdrawCue(item(4));
        takeTool(370);
        playEffect("sounds/tweezers1.mp3");
        scene.play("TuzerWorking1", false);
        chain(*this).after(2.0, [this, &scene] {
            scene.play("TuzerAni1", true);
            tweezersReady = true;
            cue(tweezers_, Gesture::Tap, kPluckCue);
        });
        return;
    }
    if (tweezersReady && hits(tweezers_, p)) {
        tweezersReady = false;
        withdrawCue(tweezers_);
        takeTool(460);
        playEffect("sounds/tweezers1.mp3");
        scene.play("TuzerWorking2", false);
        // Girl 2 is done: she makes room for girl 1 and the second set of tools comes.
        // clang-format off
        chain(*this)
            .after(3.0, [this, &scene] { burst(); scene.play("RemoveThing1", false); })
            .after(2.0, [&scene] { scene.play("SecondGirlComing", false); })
            .after(3.0, [&scene] { scene.play("NewThingComing", false); })
            .after(2.0, [this] { armTap(5, "workingAni5", "sounds/girlspeaking/4.mp3", kWaxPotCue); });
        // clang-format on
        return;
    }
    // Item 5, the wax pot: girl 1's hand is shown and the brush comes.
    if (ready(5) && hits(item(5), p)) {
        ready(5) = false;
        withdrawCue(item(5));
        takeTool(790);
        handMask_->setVisible(true);
        // clang-format off
        chain(*this)
            .after(0.5, [&scene] { scene.play("BrushComing", false); })
            .after(1.3, [this, &scene] {
                scene.play("BrushAni", true);
                maskBrushReady = true;
                praise("sounds/girlspeaking/5.mp3");
                cueTool(maskBrush_, CueOptions().sayAfter(lines_.wait()));
            });
        // clang-format on
        return;
    }
    // The brush: dragged over the hand to paint the two wax masks.
    if (maskBrushReady && hits(maskBrush_, p)) {
        grabTool(maskBrush_, 870, maskBrushDragged);
        return;
    }
    // Item 6, the wax strip: pressed onto the masks, then waits to be pulled off.
    if (ready(6) && hits(item(6), p)) {
        ready(6) = false;
        withdrawCue(item(6));
        takeTool(950);
        item(6)->setVisible(false);
        playEffect("sounds/strip.mp3", true);
        handMaskTimeline_->play("Stripworking1", false);
        chain(*this).after(7.0, [this] {
            stopAllEffect();
            handMaskTimeline_->play("stripAni1", true);
            stripReady = true;
            cue(strip_, Gesture::Tap, kPullCue);
        });
        return;
    }
    if (stripReady && hits(strip_, p)) {
        stripReady = false;
        withdrawCue(strip_);
        playEffect("sounds/selection.mp3");
        handMaskTimeline_->stop();
        handMaskTimeline_->gotoFrameAndPause(330);
        playEffect("sounds/strip.mp3", true);
        handMaskTimeline_->play("Stripworking2", false);
        // clang-format off
        chain(*this)
            .after(8.2, [this] { stopAllEffect(); item(6)->setVisible(true); })
            .after(1.0, [this] { burst(); handMask_->setVisible(false); })
            .after(1.0, [this] { armTap(7, "workingAni7", "sounds/girlspeaking/9.mp3", kDropperCue); });
        // clang-format on
        return;
    }
    // Item 7, the dropper: drops on girl 1's face dissolve her face mask.
    if (ready(7) && hits(item(7), p)) {
        ready(7) = false;
        withdrawCue(item(7));
        takeTool(990);
        item(7)->setVisible(false);
        playEffect("sounds/dropperdrop.mp3", true);
        dropperTimeline_->play("DropperAni", false);
        fadeLater(spaThings_[0], 0.5, 1.3, false);
        chain(*this).after(2.0, [this] { stopAllEffect(); });
        // clang-format off
        chain(*this)
            .after(3.1, [this] { item(7)->setVisible(true); burst(); })
            .after(0.5, [this] { armTap(8, "workingAni8", "sounds/girlspeaking/10.mp3", kEarMachineCue); });
        // clang-format on
        return;
    }
    // Item 8, the ear machine: the ear close-up fades in and the machine comes to the ear.
    if (ready(8) && hits(item(8), p)) {
        ready(8) = false;
        withdrawCue(item(8));
        takeTool(1030);
        earBg_->runAction(FadeIn::create(1.0));
        // clang-format off
        chain(*this)
            .after(1.0, [this] { earTimeline_->play("MachineComing", false); })
            .after(1.1, [this] {
                earTimeline_->play("MachineAni", true);
                playEffect("sounds/germ1.mp3", true);
                machineReady = true;
                cue(machine_, Gesture::Tap, kMachineCue);
            });
        // clang-format on
        return;
    }
    if (machineReady && hits(machine_, p)) {
        machineReady = false;
        withdrawCue(machine_);
        playEffect("sounds/selection.mp3");
        earTimeline_->stop();
        earTimeline_->gotoFrameAndPause(70);
        playEffect("sounds/ear-brush.mp3", true);
        earTimeline_->play("LightAni", false);
        chain(*this).after(3.0, [this] { stopAllEffect(); });
        // clang-format off
        chain(*this)
            .after(5.5, [this] { burst(); earBg_->runAction(FadeOut::create(1.0)); playEffect("sounds/girlspeaking/11.mp3"); })
            .after(1.0, [this] { playTickBook(); })
            .after(4.1, [this] { levelEnd(); });
        // clang-format on
    }
}

// ---- rubbing

void GamePlayScenceInagurationSpa::countRub(const char* sound) {
    ++rubCount;
    if (rubCount % kRubSoundPeriod == 0) playEffect(sound, false);
}

bool GamePlayScenceInagurationSpa::rubUp(Node* layer, const char* sound) {
    if (layer->getOpacity() < kUpRubLimit) {
        countRub(sound);
        layer->setOpacity(uint8_t(layer->getOpacity() + 1));
        return false;
    }
    stopAllEffect();
    layer->setOpacity(255);
    return true;
}

bool GamePlayScenceInagurationSpa::rubDown(Node* layer, const char* sound) {
    if (layer->getOpacity() >= kDownRubLimit) {
        countRub(sound);
        layer->setOpacity(uint8_t(layer->getOpacity() - 1));
        return false;
    }
    stopAllEffect();
    layer->setOpacity(0);
    return true;
}

void GamePlayScenceInagurationSpa::praise(const char* voice) {
    playEffect(voice);
    lines_.said(kPraiseLength);
}

// A tapped tool's turn: it pulses on the shelf, the girl praises the step before, and the tool
// is cued once she has said it.
void GamePlayScenceInagurationSpa::armTap(int n, const char* waitAnimation, const char* praised,
                                          const char* line) {
    mainTimeline()->play(waitAnimation, true);
    ready(n) = true;
    praise(praised);
    cue(item(n), Gesture::Tap, line, CueOptions().sayAfter(lines_.wait()));
}

// The first touch of a tool on its target: it takes many strokes, and the child is told so
// (once the praise before has been said).
void GamePlayScenceInagurationSpa::sayKeepRubbing() {
    if (rubTalked_ || lines_.wait() > 0) return;
    rubTalked_ = true;
    playEffect(kKeepRubbing);
}

void GamePlayScenceInagurationSpa::rubFaceMask() {
    if (!rubUp(spaThings_[1], "sounds/maskrub.mp3")) return;
    ready(1) = dragged(1) = false;
    returnTool(item(1), kFaceMask.home);
    chain(*this).after(0.5, [this] {
        burst();
        armTap(2, "workingAni2", "sounds/girlspeaking/1.mp3", kShowerCue);
    });
}

void GamePlayScenceInagurationSpa::rubTowel() {
    if (!rubDown(waterdrop_, "sounds/towelrub.mp3")) return;
    ready(3) = dragged(3) = false;
    returnTool(item(3), kTowel.home);
    chain(*this).after(
        0.5, [this] { armTap(4, "workingAni4", "sounds/girlspeaking/3.mp3", kTweezersCue); });
}

void GamePlayScenceInagurationSpa::paintHandMasks() {
    bool overAMask = false;
    for (size_t i = 0; i < masks_.size(); ++i) {
        if (!maskBrush_->getBoundingBox().intersectsRect(masks_[i]->getBoundingBox())) continue;
        overAMask = true;
        handHint()->setVisible(false);
        sayKeepRubbing();
        if (rubUp(masks_[i], "sounds/wax-apply.mp3")) maskDone[i] = true;
    }
    // Only off both masks is the brush off its target: stopping the sounds while it paints the
    // other mask would cut every wax sound as soon as it starts.
    if (!overAMask) stopAllEffect();
    if (!(maskDone[0] && maskDone[1])) return;
    stopAllEffect();
    maskDone = {};
    maskBrushReady = maskBrushDragged = false;
    returnTool(maskBrush_, kMaskBrush.home);
    Timeline& scene = *mainTimeline();
    // clang-format off
    chain(*this)
        .after(0.5, [this, &scene] { burst(); scene.play("RemoveBrush", true); })
        .after(1.3, [this] { armTap(6, "workingAni6", "sounds/girlspeaking/9.mp3", kStripCue); });
    // clang-format on
}

void GamePlayScenceInagurationSpa::levelTouchMoved(Vec2 p) {
    auto overFace = [this](Node* tool) {
        return tool->getBoundingBox().intersectsRect(dummy_->getBoundingBox());
    };
    if (dragged(1)) {
        item(1)->setPosition(p);
        if (overFace(item(1))) {
            handHint()->setVisible(false);
            sayKeepRubbing();
            rubFaceMask();
        } else {
            stopAllEffect();
        }
    }
    if (dragged(3)) {
        item(3)->setPosition(p);
        if (overFace(item(3))) {
            handHint()->setVisible(false);
            sayKeepRubbing();
            rubTowel();
        } else {
            stopAllEffect();
        }
    }
    if (maskBrushDragged) {
        maskBrush_->setPosition(p);
        paintHandMasks();
    }
}

void GamePlayScenceInagurationSpa::returnTool(Node* tool, Vec2 home) {
    tool->runAction(MoveTo::create(0.3, home));
}

void GamePlayScenceInagurationSpa::releaseTool(Node* tool, Vec2 home, const char* waitAnimation,
                                               const bool& ready, const bool& dragged) {
    handHint()->setVisible(false);
    returnTool(tool, home);
    // Taken again within the half second, the tool must not start bobbing in the finger.
    chain(*this).after(0.5, [this, tool, waitAnimation, &ready, &dragged] {
        if (!ready || dragged) return;
        mainTimeline()->play(waitAnimation, true);
        cueTool(tool);
    });
}

void GamePlayScenceInagurationSpa::levelTouchEnded(Vec2) {
    // The ready flags stay set and the rubbing done stays: the tool can be taken again.
    if (dragged(1)) {
        dragged(1) = false;
        releaseTool(item(1), kFaceMask.home, kFaceMask.waitAnimation, ready(1), dragged(1));
    }
    if (dragged(3)) {
        dragged(3) = false;
        releaseTool(item(3), kTowel.home, kTowel.waitAnimation, ready(3), dragged(3));
    }
    if (maskBrushDragged) {
        maskBrushDragged = false;
        releaseTool(maskBrush_, kMaskBrush.home, kMaskBrush.waitAnimation, maskBrushReady,
                    maskBrushDragged);
    }
}
