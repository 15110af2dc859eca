// Level 9's content as the level's logic needs it: what waits out of sight, the rest poses the
// level pauses its timelines on (and idle loops that never pull a node off the place the level
// moved it to), the touched nodes lying where the touch is expected, and the floor brush
// carried by its middle.
#include <array>
#include <cmath>
#include <string>

#include "engine/core/sprite.h"
#include "engine/core/texture.h"
#include "engine/timeline/scene_file.h"
#include "levels/GamePlayScenceRoomCleaning/GamePlayScenceRoomCleaning.h"
#include "tests/levels/level_fixture.h"

namespace qm::test {
namespace {

// The pointing hand's fingertip, from the centre of "hand-XS.png" (a 90 x 90 picture).
constexpr Vec2 kFingertip{-23, 32};

const std::array<Vec2, 5> kLitterHome = {{
    {296.43f, 169.13f},
    {235.52f, 127.04f},
    {109.81f, 130.93f},
    {626.25f, 119.26f},
    {442.09f, 82.22f},
}};
constexpr std::array<int, 5> kPickUpFrame = {210, 250, 290, 330, 370};
constexpr Vec2 kMachineHome{219.72f, 217.38f};
constexpr Vec2 kBrushHome{760.18f, 385.45f};

class RoomCleaningTest : public LevelOnStage<GamePlayScenceRoomCleaning> {
protected:
    Timeline& main() const { return *level->mainTimeline(); }
};

::testing::AssertionResult near(Vec2 a, Vec2 b) {
    if (std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << a.x << ", " << a.y << ") vs (" << b.x << ", " << b.y << ")";
}

TEST_F(RoomCleaningTest, WhatComesLaterWaitsOutOfSight) {
    EXPECT_LT(level->dustBin()->getWorldBoundingBox().maxY(), 0);
    EXPECT_LT(level->brush(0)->getWorldBoundingBox().maxX(), 0);
    EXPECT_GT(level->brush(1)->getWorldBoundingBox().minX(), 960);
    EXPECT_GT(level->girl(0)->getWorldBoundingBox().minX(), 960);
    EXPECT_GT(level->girl(1)->getWorldBoundingBox().minX(), 960);
    EXPECT_LT(level->girl(2)->getWorldBoundingBox().maxX(), 0);
    EXPECT_FLOAT_EQ(scene->getChildByName("Pop1")->getScaleX(), 0);
    EXPECT_EQ(level->boxPacking()->getOpacity(), 0);
    EXPECT_FALSE(level->handHint()->isVisible());
    // What the child works on is there from the start: the dust opaque, the litter in place.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(level->dust(i)->getOpacity(), 255) << i;
        EXPECT_TRUE(level->dust(i)->isVisible()) << i;
    }
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(near(level->litter(i)->getPosition(), kLitterHome[i]));
}

TEST_F(RoomCleaningTest, TheTimelinesRestOnTheFramesTheLevelPausesThem) {
    Node* dustBin = level->dustBin();
    // Carrying a piece of litter: every piece still and at its place, the dustbin standing.
    for (int frame : kPickUpFrame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        main().gotoFrameAndPause(frame);
        for (int i = 0; i < 5; ++i) {
            EXPECT_FLOAT_EQ(level->litter(i)->getScaleX(), 1) << i;
            EXPECT_TRUE(near(level->litter(i)->getPosition(), kLitterHome[i])) << i;
        }
        EXPECT_FLOAT_EQ(dustBin->getScaleX(), 1);
    }
    main().gotoFrameAndPause(430);
    EXPECT_FLOAT_EQ(dustBin->getScaleX(), 1);
    main().gotoFrameAndPause(560);
    EXPECT_TRUE(near(level->brush(0)->getPosition(), kMachineHome));
    EXPECT_FLOAT_EQ(level->brush(0)->getScaleX(), 1);
    EXPECT_FLOAT_EQ(level->brush(0)->getRotation(), 0);
    main().gotoFrameAndPause(640);
    EXPECT_TRUE(near(level->brush(1)->getPosition(), kBrushHome));
    EXPECT_FLOAT_EQ(level->brush(1)->getRotation(), 0);
    // The machine went off to the left after its dust; the brush's timeline keeps it there.
    EXPECT_LT(level->brush(0)->getWorldBoundingBox().maxX(), 0);

    // The pop-up rests with its mouth shut after talking.
    auto pop = SceneFile::createTimeline("RoomCleaningPop.csb");
    Node* popNode = scene->getChildByName("Pop1");
    popNode->runAction(pop);
    pop->play("lipAni", true);
    frames(5);
    pop->stop();
    pop->gotoFrameAndPause(60);
    auto* mouth = dynamic_cast<Sprite*>(popNode->findNode("mouth"));
    ASSERT_TRUE(mouth && mouth->getTexture());
    EXPECT_EQ(mouth->getTexture()->name(), "RoomCleaning/mouthClosed.png");
    EXPECT_FLOAT_EQ(popNode->findNode("face")->getRotation(), 0);
}

TEST_F(RoomCleaningTest, IdleLoopsLeaveTheToolsWhereTheLevelPutThem) {
    // A piece or a tool let go is moved back by the level, then its loop plays: the loop must
    // not key the position, or it would jump.
    struct Loop {
        const char* animation;
        Node* node;
        Vec2 home;
    };
    const Loop loops[] = {
        {"itemAni1", level->litter(0), kLitterHome[0]},
        {"itemAni4", level->litter(3), kLitterHome[3]},
        {"MachineAni", level->brush(0), kMachineHome},
        {"BrushAni", level->brush(1), kBrushHome},
    };
    for (const Loop& l : loops) {
        SCOPED_TRACE(l.animation);
        l.node->setPosition(l.home);
        main().play(l.animation, true);
        for (int f = 0; f < 40; ++f) {
            frames(1);
            ASSERT_TRUE(near(l.node->getPosition(), l.home)) << "frame " << f;
        }
    }
}

TEST_F(RoomCleaningTest, TheTouchedNodesLieWhereTheTouchIsExpected) {
    level->dustBin()->setPosition(722, 22);
    Node* dress1 = scene->getChildByName("dress1");
    Node* dress2 = scene->getChildByName("dress2");
    ASSERT_TRUE(dress1 && dress2);
    for (int frame : {0, 640}) {
        main().gotoFrameAndPause(frame);
        for (Node* n :
             {dress1, dress2, level->dust(0), level->dust(1), level->brush(1), level->dustBin()})
            EXPECT_TRUE(sameBox(n->getBoundingBox(), n->getWorldBoundingBox()))
                << n->getName() << " at frame " << frame;
    }
    // Where the hand hint points at each step.
    main().gotoFrameAndPause(0);
    auto tip = [](Vec2 hand) { return hand + kFingertip; };
    EXPECT_TRUE(dress1->getBoundingBox().containsPoint(tip(level->setup().handAt)));
    EXPECT_TRUE(dress2->getBoundingBox().containsPoint(tip({847, 274})));
    EXPECT_TRUE(level->dustBin()->getBoundingBox().containsPoint(tip({847, 274})));
    EXPECT_TRUE(level->dust(0)->getBoundingBox().containsPoint(tip({204, 164})));
    EXPECT_TRUE(level->dust(1)->getBoundingBox().containsPoint(tip({715, 164})));
    // Each tool rests by its own patch, never on the other one.
    main().gotoFrameAndPause(560);
    EXPECT_FALSE(
        level->brush(0)->getBoundingBox().intersectsRect(level->dust(1)->getBoundingBox()));
    EXPECT_LT(level->brush(0)->getPosition().distance(level->dust(0)->getPosition()),
              level->brush(0)->getPosition().distance(level->dust(1)->getPosition()));
    main().gotoFrameAndPause(640);
    EXPECT_FALSE(
        level->brush(1)->getBoundingBox().intersectsRect(level->dust(0)->getBoundingBox()));
    main().gotoFrameAndPause(0);
    // No piece of litter touches the dustbin where it lies, or it would drop at the first move.
    const Rect bin = level->dustBin()->getBoundingBox();
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(level->litter(i)->getBoundingBox().intersectsRect(bin)) << i;

    // The box items, tested through "Box": on the screen where they are drawn while they pulse,
    // apart, and big enough for a small finger.
    auto box = SceneFile::createTimeline("RoomBoxPack.csb");
    level->boxPacking()->runAction(box);
    Node* boxNode = level->boxPacking()->getChildByName("Box");
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE("box item " + std::to_string(i + 1));
        box->gotoFrameAndPause(100 * (i + 1));
        Node* item = level->boxItem(i);
        const Rect r = level->getChildRect(boxNode, item);
        EXPECT_TRUE(sameBox(r, item->getWorldBoundingBox()));
        EXPECT_GE(r.size.width, 72);
        EXPECT_GE(r.size.height, 72);
        for (int j = 0; j < i; ++j)
            EXPECT_FALSE(r.intersectsRect(level->getChildRect(boxNode, level->boxItem(j)))) << j;
    }
}

TEST_F(RoomCleaningTest, TheFloorBrushIsCarriedByItsMiddleAndHangsByItsCorner) {
    Node* brush = level->brush(1);
    main().gotoFrameAndPause(640);
    level->brushReady[1] = true;
    // Gripped low on the handle, away from its middle: it comes to the finger at once.
    const Rect rest = brush->getWorldBoundingBox();
    const Vec2 grip(rest.center().x, rest.minY() + 20);
    down(grip);
    ASSERT_TRUE(level->brushDragged[1]);
    EXPECT_TRUE(near(brush->getAnchorPoint(), Vec2(0.5f, 0.5f)));
    EXPECT_TRUE(near(brush->getWorldBoundingBox().center(), grip));
    move(Vec2(480, 450));
    EXPECT_TRUE(near(brush->getWorldBoundingBox().center(), Vec2(480, 450)));
    up(Vec2(480, 450));
    EXPECT_FALSE(level->brushDragged[1]);
    EXPECT_TRUE(level->brushReady[1]);
    EXPECT_TRUE(near(brush->getAnchorPoint(), Vec2(1, 1)));
    // Cued again where it waits: the bob gives it back its place when the cue goes.
    ASSERT_TRUE(level->cueOn(brush));
    wait(0.3);
    level->withdrawCues();
    EXPECT_TRUE(near(brush->getPosition(), kBrushHome));
    EXPECT_TRUE(near(Vec2(brush->getWorldBoundingBox().maxX(), brush->getWorldBoundingBox().maxY()),
                     kBrushHome));
}

}  // namespace
}  // namespace qm::test
