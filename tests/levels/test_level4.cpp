// Level 4, the spa: its content as the level's logic needs it (what starts hidden, the rest
// frames, the touched nodes in screen space) and the rubbing: the opacity steps and limits of
// each rubbing tool, the one rub counter of all three, and the brush's two masks.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/sprite.h"
#include "engine/core/texture.h"
#include "engine/timeline/scene_file.h"
#include "levels/GamePlayScenceInagurationSpa/GamePlayScenceInagurationSpa.h"
#include "tests/levels/level_fixture.h"

namespace qm::test {
namespace {

using Spa = GamePlayScenceInagurationSpa;

const Vec2 kFace{290, 332};  // over "dummy"
const Vec2 kMask1{262, 352}, kMask2{396, 338};
const Vec2 kShelf[4] = {{129.06f, 548.98f}, {95, 410}, {66.04f, 272.29f}, {120, 140}};
const Vec2 kBrushHome{293.68f, 192.78f};

::testing::AssertionResult sameSpot(Vec2 a, Vec2 b) {
    if (std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << a.x << ", " << a.y << ") vs (" << b.x << ", " << b.y << ")";
}

class SpaTest : public LevelOnStage<Spa> {
protected:
    void SetUp() override {
        LevelOnStage::SetUp();
        frames(1);  // the zero-length fades of the creation
    }
    Node* item(int n) const { return node("WorkingItem" + std::to_string(n)); }
    Node* faceLayer(const char* girl, const char* layer) const {
        return node(std::string(girl) + "/Main/faceBone/" + layer);
    }
    // The opening is stopped and the main timeline set on `frame`, so a test arms a step itself.
    void restOn(int frame) {
        level->stopAllActions();
        level->mainTimeline()->gotoFrameAndPause(frame);
    }
    // Moves over `at` until `done` says the tool is finished (at most `limit`); the moves taken.
    template <class Done>
    int rubUntil(Vec2 at, Done done, int limit = 400) {
        int moves = 0;
        while (!done() && moves < limit) {
            move(Vec2(at.x + (moves % 2 ? 6.0f : -6.0f), at.y));
            ++moves;
        }
        return moves;
    }
};

TEST_F(SpaTest, WhatComesLaterStartsHiddenOrTransparent) {
    for (int n = 1; n <= 8; ++n) EXPECT_FLOAT_EQ(item(n)->getScaleX(), 0) << n;
    for (const char* name : {"Tuzer", "MaskBrush", "popUp"})
        EXPECT_FLOAT_EQ(node(name)->getScaleX(), 0) << name;
    EXPECT_FALSE(node("HandMask")->isVisible());
    EXPECT_EQ(node("HandMask/Mask1")->getOpacity(), 0);
    EXPECT_EQ(node("HandMask/Mask2")->getOpacity(), 0);
    for (const char* path : {"HandMask/strip", "Shower/head", "Shower/water", "Droper/dropper"})
        EXPECT_FALSE(node(path)->isVisible()) << path;
    // Girl 1 comes with her face mask on; girl 2's is rubbed on from nothing.
    EXPECT_TRUE(faceLayer("girl1", "SpaThing1")->isVisible());
    EXPECT_EQ(faceLayer("girl1", "SpaThing1")->getOpacity(), 255);
    EXPECT_TRUE(faceLayer("girl2", "SpaThing1")->isVisible());
    EXPECT_EQ(faceLayer("girl2", "SpaThing1")->getOpacity(), 0);
    EXPECT_TRUE(faceLayer("girl2", "Waterdrop")->isVisible());
    EXPECT_EQ(faceLayer("girl2", "Waterdrop")->getOpacity(), 0);
    EXPECT_TRUE(node("EarBg")->isVisible());
    EXPECT_EQ(node("EarBg")->getOpacity(), 0);
    // The girls wait outside until they walk in.
    EXPECT_GT(node("girl1")->getWorldBoundingBox().minX(), 960);
    EXPECT_GT(node("girl2")->getWorldBoundingBox().minX(), 960);
}

TEST_F(SpaTest, TheTimelinesRestOnTheFramesTheLevelPausesThem) {
    struct Rest {
        int frame;
        bool firstTools, secondTools, brush;
        const char* inChair;
    };
    // clang-format off
    const std::vector<Rest> rests = {
        {250, true,  false, false, "girl2"}, {290, true,  false, false, "girl2"},
        {330, true,  false, false, "girl2"}, {370, true,  false, false, "girl2"},
        {790, false, true,  false, "girl1"}, {870, false, true,  true,  "girl1"},
        {950, false, true,  false, "girl1"}, {990, false, true,  false, "girl1"},
        {1030, false, true, false, "girl1"},
    };
    // clang-format on
    for (const Rest& r : rests) {
        SCOPED_TRACE("frame " + std::to_string(r.frame));
        level->mainTimeline()->gotoFrameAndPause(r.frame);
        for (int n = 1; n <= 8; ++n) {
            const bool shown = n <= 4 ? r.firstTools : r.secondTools;
            EXPECT_FLOAT_EQ(item(n)->getScaleX(), shown ? 1 : 0) << n;
            EXPECT_EQ(item(n)->getPosition(), kShelf[(n - 1) % 4]) << n;
        }
        EXPECT_FLOAT_EQ(node("MaskBrush")->getScaleX(), r.brush ? 1 : 0);
        EXPECT_FLOAT_EQ(node("MaskBrush")->getRotation(), 0);
        EXPECT_FLOAT_EQ(node("popUp")->getScaleX(), 0);
        // Her shoes on the floor, inside the screen.
        EXPECT_EQ(node(r.inChair)->getPosition(), Vec2(290, 5));
        EXPECT_FLOAT_EQ(node(r.inChair)->getScaleX(), 0.86f);
        EXPECT_GE(node(r.inChair)->getBoundingBox().minY(), 0);
    }
    // 460: the tweezers at the eyebrow, their tip on the face.
    level->mainTimeline()->gotoFrameAndPause(460);
    EXPECT_FLOAT_EQ(node("Tuzer")->getScaleX(), 1);
    const Rect tweezers = node("Tuzer")->getBoundingBox();
    EXPECT_TRUE(node("dummy")->getBoundingBox().containsPoint(
        Vec2(tweezers.minX() + 12, tweezers.minY() + 12)));
    // The files run on their nodes: the strip lying on the masks at 330, the machine at the
    // ear at 70, the pop-up's mouth closed at 60.
    auto rest = [this](const char* on, const char* file, int frame) {
        auto tl = SceneFile::createTimeline(file);
        node(on)->runAction(tl);
        tl->gotoFrameAndPause(frame);
        return tl;
    };
    auto hand = rest("HandMask", "InHandMaks.csb", 330);
    EXPECT_TRUE(node("HandMask/strip")->isVisible());
    EXPECT_EQ(node("HandMask/strip")->getPosition(), Vec2(330, 346));
    EXPECT_TRUE(node("HandMask/Mask1")->isVisible() && node("HandMask/Mask2")->isVisible());
    auto ear = rest("EarBg", "InagEarBg.csb", 70);
    EXPECT_EQ(node("EarBg/Machine")->getPosition(), Vec2(640, 330));
    auto pop = rest("popUp", "InagurationPop1.csb", 60);
    auto* mouth = dynamic_cast<Sprite*>(node("popUp/mouth"));
    ASSERT_TRUE(mouth && mouth->getTexture());
    EXPECT_EQ(mouth->getTexture()->name(), "spa/mouthClosed.png");
}

TEST_F(SpaTest, TheTouchedNodesLieWhereTheTouchIsExpected) {
    // Tested by their box in their parent's space against the screen point (or another box):
    // the parents must be aligned with the screen.
    for (int frame : {460, 870}) {
        level->mainTimeline()->gotoFrameAndPause(frame);
        for (const char* path :
             {"WorkingItem1", "WorkingItem3", "WorkingItem8", "Tuzer", "MaskBrush", "dummy",
              "HandMask/strip", "HandMask/Mask1", "HandMask/Mask2", "EarBg/Machine"}) {
            SCOPED_TRACE(path);
            const Rect a = node(path)->getBoundingBox(), b = node(path)->getWorldBoundingBox();
            EXPECT_NEAR(a.minX(), b.minX(), 1e-3);
            EXPECT_NEAR(a.minY(), b.minY(), 1e-3);
            EXPECT_NEAR(a.maxX(), b.maxX(), 1e-3);
            EXPECT_NEAR(a.maxY(), b.maxY(), 1e-3);
        }
    }
    // The turned hand hint points with its fingertip ((-23, 32) from its centre, unturned) at
    // the face.
    const float a = level->setup().handRotation * float(M_PI) / 180;
    const Vec2 tip = level->setup().handAt + Vec2(-23 * std::cos(a) + 32 * std::sin(a),
                                                  23 * std::sin(a) + 32 * std::cos(a));
    EXPECT_TRUE(node("dummy")->getBoundingBox().containsPoint(tip)) << tip.x << ", " << tip.y;
    // At home, no rubbing tool touches its target, and the two masks lie apart.
    level->mainTimeline()->gotoFrameAndPause(870);
    const Rect face = node("dummy")->getBoundingBox();
    EXPECT_FALSE(item(1)->getBoundingBox().intersectsRect(face));
    EXPECT_FALSE(item(3)->getBoundingBox().intersectsRect(face));
    const Rect brush = node("MaskBrush")->getBoundingBox();
    EXPECT_FALSE(brush.intersectsRect(node("HandMask/Mask1")->getBoundingBox()));
    EXPECT_FALSE(brush.intersectsRect(node("HandMask/Mask2")->getBoundingBox()));
    EXPECT_FALSE(node("HandMask/Mask1")
                     ->getBoundingBox()
                     .intersectsRect(node("HandMask/Mask2")->getBoundingBox()));
}

// One counted move per opacity step: a layer rubbed on steps while below 240 and is then set
// to 255, a layer rubbed off steps while at 21 or more and is then set to 0.
TEST_F(SpaTest, EachRubMoveIsOneOpacityStepUpToItsLimit) {
    struct Case {
        int item;
        const char* layer;
        int restFrame, startOpacity, counted, endOpacity;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {1, "SpaThing1", 250,   0, 240, 255},
        {1, "SpaThing1", 250, 239,   1, 255},
        {1, "SpaThing1", 250, 240,   0, 255},
        {3, "Waterdrop", 330, 255, 235,   0},
        {3, "Waterdrop", 330,  21,   1,   0},
        {3, "Waterdrop", 330,  20,   0,   0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layer) + " from " + std::to_string(c.startOpacity));
        restOn(c.restFrame);
        Node* layer = faceLayer("girl2", c.layer);
        layer->setOpacity(uint8_t(c.startOpacity));
        level->rubCount = 0;
        level->itemReady[size_t(c.item - 1)] = true;
        down(centreOf(item(c.item)));
        ASSERT_TRUE(level->itemDragged[size_t(c.item - 1)]);
        // The hand hint shows where to go while the tool is held away from the face.
        move(kFace + Vec2(0, 200));
        EXPECT_TRUE(level->handHint()->isVisible());
        EXPECT_EQ(level->rubCount, 0);
        const int moves = rubUntil(kFace, [&] { return !level->itemReady[size_t(c.item - 1)]; });
        EXPECT_EQ(moves, c.counted + 1);  // the move after the last step finishes it
        EXPECT_EQ(level->rubCount, c.counted);
        EXPECT_EQ(layer->getOpacity(), c.endOpacity);
        EXPECT_FALSE(level->itemDragged[size_t(c.item - 1)]);
        EXPECT_FALSE(level->handHint()->isVisible());
        up(kFace);
        frames(40);  // home, and the next tool armed
        EXPECT_TRUE(sameSpot(item(c.item)->getPosition(), kShelf[c.item - 1]));
        EXPECT_TRUE(level->itemReady[size_t(c.item)]) << "the next tool is armed";
        level->itemReady[size_t(c.item)] = false;
    }
}

TEST_F(SpaTest, OneRubCounterForAllToolsAndAToolLetGoKeepsItsProgress) {
    const size_t mark0 = mark();
    restOn(250);
    level->itemReady[0] = true;
    down(centreOf(item(1)));
    rubUntil(
        kFace, [] { return false; }, 50);
    up(kFace);
    EXPECT_FALSE(traced(mark0, {"sounds/maskrub.mp3"}));
    EXPECT_EQ(faceLayer("girl2", "SpaThing1")->getOpacity(), 50);
    frames(31);
    // Home again, still ready, pulsing again (and cued: the bob lifts it up to 9 points); the
    // layer keeps its 50 steps.
    EXPECT_FLOAT_EQ(item(1)->getPositionX(), kShelf[0].x);
    EXPECT_GE(item(1)->getPositionY(), kShelf[0].y - 1e-3f);
    EXPECT_LE(item(1)->getPositionY(), kShelf[0].y + 9.001f);
    EXPECT_TRUE(level->itemReady[0]);
    EXPECT_TRUE(traced(mark0, {"\"anim\"", "workingAni1", "\"loop\":true"}));
    EXPECT_EQ(faceLayer("girl2", "SpaThing1")->getOpacity(), 50);

    // The towel goes on counting from 50: its tenth move is the 60th of the level.
    level->itemReady[0] = false;
    restOn(330);
    faceLayer("girl2", "Waterdrop")->setOpacity(255);
    level->itemReady[2] = true;
    down(centreOf(item(3)));
    const size_t mark1 = mark();
    rubUntil(
        kFace, [] { return false; }, 9);
    EXPECT_FALSE(traced(mark1, {"sounds/towelrub.mp3"}));
    move(kFace);
    EXPECT_EQ(find(mark1, {"\"effect\"", "sounds/towelrub.mp3", "\"loop\":false"}).size(), 1u);
    EXPECT_EQ(level->rubCount, 60);
    // Off the face every sound stops and nothing is counted.
    const size_t mark2 = mark();
    move(Vec2(700, 150));
    EXPECT_TRUE(traced(mark2, {"stop-effects"}));
    EXPECT_EQ(level->rubCount, 60);
    EXPECT_EQ(faceLayer("girl2", "Waterdrop")->getOpacity(), 245);
    up(Vec2(700, 150));
}

TEST_F(SpaTest, AToolTakenAgainOnItsWayHomeStaysInTheFingerWithoutBobbing) {
    struct Case {
        const char* tool;
        int restFrame;
        bool* ready;
        const char* waitAnimation;
    };
    const Case cases[] = {
        {"WorkingItem1", 250, &level->itemReady[0], "workingAni1"},
        {"WorkingItem3", 330, &level->itemReady[2], "workingAni3"},
        {"MaskBrush", 870, &level->maskBrushReady, "BrushAni"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        restOn(c.restFrame);
        *c.ready = true;
        Node* tool = node(c.tool);
        const Vec2 home = tool->getPosition();
        // Off every target, so no rubbing finishes the step.
        const Vec2 away{700, 120};
        down(centreOf(tool));
        move(away);
        up(away);
        frames(3);  // on its way home
        const Vec2 grabbed = tool->getPosition();
        EXPECT_FALSE(sameSpot(grabbed, home));
        down(grabbed);
        const size_t held = mark();
        wait(0.7);
        EXPECT_TRUE(sameSpot(tool->getPosition(), grabbed));
        EXPECT_FALSE(traced(held, {"\"anim\"", c.waitAnimation}));
        move(away);
        EXPECT_TRUE(sameSpot(tool->getPosition(), away));
        up(away);
        wait(0.6);
        *c.ready = false;
    }
}

// The rubbed tools' cue: our hand carries the tool from the shelf to the face and rubs back
// and forth there, never on the shelf.
TEST_F(SpaTest, ARubbedToolsHandGoesToItsTargetAndRubsThere) {
    // The face cream is armed at the end of the opening (15.5 s).
    const size_t from = mark();
    wait(15.5);
    ASSERT_TRUE(level->itemReady[0]);
    EXPECT_TRUE(
        traced(from, {"\"ev\":\"hint\"", "\"node\":\"WorkingItem1\"", "\"gesture\":\"rub\""}));
    CueNode* c = level->cueOn(item(1));
    ASSERT_TRUE(c && c->hand());
    const Vec2 start = c->hand()->getPosition() - centreOf(item(1));
    EXPECT_LT(std::fabs(start.x) + std::fabs(start.y), 30);
    std::vector<float> xs;
    for (int f = 0; f < 120; ++f) {
        frames(1);
        if (f < 70) continue;
        xs.push_back(c->hand()->getPositionX());
        EXPECT_LT(std::fabs(c->hand()->getPositionY() - kFace.y), 20) << f;
    }
    // Back and forth over the face: both sides of it within that second.
    EXPECT_LT(*std::min_element(xs.begin(), xs.end()), kFace.x - 25);
    EXPECT_GT(*std::max_element(xs.begin(), xs.end()), kFace.x + 25);
}

TEST_F(SpaTest, TheBrushIsDoneWhenBothMasksAreInEitherOrder) {
    for (bool secondFirst : {false, true}) {
        SCOPED_TRACE(secondFirst ? "mask 2 first" : "mask 1 first");
        restOn(870);
        node("HandMask")->setVisible(true);
        Node* first = node(secondFirst ? "HandMask/Mask2" : "HandMask/Mask1");
        Node* second = node(secondFirst ? "HandMask/Mask1" : "HandMask/Mask2");
        first->setOpacity(0);
        second->setOpacity(0);
        level->maskBrushReady = true;
        level->rubCount = 0;
        // The first mask painted fully and let go: it stays done, the brush waits at home.
        down(centreOf(node("MaskBrush")));
        ASSERT_TRUE(level->maskBrushDragged);
        const Vec2 a = secondFirst ? kMask2 : kMask1, b = secondFirst ? kMask1 : kMask2;
        const size_t mark0 = mark();
        rubUntil(a, [&] { return first->getOpacity() == 255; });
        // Painting one mask does not cut the wax sound: no stop on the frame it starts.
        const double sound = timeOf(mark0, {"sounds/wax-apply.mp3"});
        ASSERT_GT(sound, 0);
        for (const std::string& line : find(mark0, {"stop-effects"}))
            EXPECT_GT(std::atof(line.c_str() + line.find("\"t\":") + 4), sound + 0.001) << line;
        up(a);
        frames(20);
        EXPECT_TRUE(level->maskDone[secondFirst ? 1 : 0]);
        EXPECT_TRUE(level->maskBrushReady);
        EXPECT_TRUE(sameSpot(node("MaskBrush")->getPosition(), kBrushHome));
        // The second one finishes the brush.
        down(centreOf(node("MaskBrush")));
        const int moves = rubUntil(b, [&] { return !level->maskBrushReady; });
        EXPECT_EQ(moves, 241);
        EXPECT_EQ(second->getOpacity(), 255);
        EXPECT_EQ(level->rubCount, 480);
        EXPECT_FALSE(level->maskDone[0] || level->maskDone[1]);
        EXPECT_FALSE(level->maskBrushDragged);
        up(b);
        frames(120);
        EXPECT_TRUE(level->itemReady[5]) << "the wax strip is armed";
        level->itemReady[5] = false;
    }
}

}  // namespace
}  // namespace qm::test
