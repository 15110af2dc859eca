// Level 1's content as the level's logic needs it: what is hidden at the start, the rest poses
// the level pauses its timelines on, and the nodes the player touches lying where the touch
// is expected (their parents aligned with the screen, under the hand hint's fingertip).
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/sprite.h"
#include "engine/core/texture.h"
#include "engine/timeline/scene_file.h"
#include "levels/GamePlayScenceBusinessTime/GamePlayScenceBusinessTime.h"
#include "tests/levels/level_fixture.h"

namespace qm::test {
namespace {

// The pointing hand's fingertip, from the centre of "hand-XS.png" (a 90 x 90 picture).
constexpr Vec2 kFingertip{-23, 32};

class BusinessTimeTest : public LevelOnStage<GamePlayScenceBusinessTime> {
protected:
};

TEST_F(BusinessTimeTest, WhatTheLevelShowsLaterStartsHidden) {
    EXPECT_FALSE(node("Book")->isVisible());
    EXPECT_FALSE(node("Phone")->isVisible());
    for (int i = 1; i <= 3; ++i) {
        EXPECT_FALSE(node("Phone/Mobile/No" + std::to_string(i))->isVisible()) << i;
        EXPECT_FLOAT_EQ(node("girlpop" + std::to_string(i))->getScaleX(), 0) << i;
    }
    EXPECT_TRUE(node("book")->isVisible());
    // The phone button waits below the screen until it comes in.
    EXPECT_LT(node("PhoneButton")->getWorldBoundingBox().maxY(), 0);
    // The girls are still outside; they walk in with "girlComing".
    EXPECT_LT(node("girl1")->getWorldBoundingBox().maxX(), 0);
    EXPECT_GT(node("girl2")->getWorldBoundingBox().minX(), 960);
    EXPECT_FALSE(level->handHint()->isVisible());
}

TEST_F(BusinessTimeTest, TheTimelinesRestOnTheFramesTheLevelPausesThem) {
    Timeline* main = level->mainTimeline();
    // 250: the book just opened; 330: the phone just shown. Nothing talks, the girls stand
    // at the desk, the closed book lies still; the phone button is away, then at its place.
    for (int frame : {250, 330}) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        main->gotoFrameAndPause(frame);
        for (int i = 1; i <= 3; ++i)
            EXPECT_FLOAT_EQ(node("girlpop" + std::to_string(i))->getScaleX(), 0) << i;
        EXPECT_EQ(node("girl1")->getPosition(), Vec2(160, 40));
        EXPECT_EQ(node("girl2")->getPosition(), Vec2(800, 40));
        EXPECT_FLOAT_EQ(node("book")->getScaleX(), 1);
        const Rect button = node("PhoneButton")->getWorldBoundingBox();
        if (frame == 250) {
            EXPECT_LT(button.maxY(), 0);
        } else {
            EXPECT_TRUE(button.containsPoint(Vec2(480, 380)));
            EXPECT_FLOAT_EQ(node("PhoneButton")->getScaleX(), 1);
        }
    }
    // The pop-ups' rest frames: mouth closed, face still; pop-up 2 shows its second line at 160.
    const char* who[] = {"Girl1", "Girl2", "Boy"};
    for (int i = 1; i <= 3; ++i) {
        for (int frame : i == 2 ? std::vector<int>{60, 160} : std::vector<int>{60}) {
            SCOPED_TRACE("pop-up " + std::to_string(i) + " frame " + std::to_string(frame));
            auto tl = SceneFile::createTimeline("BusineesGirlPopUp" + std::to_string(i) + ".csb");
            Node* pop = node("girlpop" + std::to_string(i));
            pop->runAction(tl);
            tl->play(i == 2 && frame == 160 ? "LipAni1" : "lipAni", true);
            frames(7);  // mid-sentence: the mouth is open somewhere in here
            tl->stop();
            tl->gotoFrameAndPause(frame);
            auto* mouth = dynamic_cast<Sprite*>(pop->findNode("mouth"));
            ASSERT_TRUE(mouth && mouth->getTexture());
            EXPECT_EQ(mouth->getTexture()->name(),
                      std::string("business/mouth") + who[i - 1] + "Closed.png");
            EXPECT_FLOAT_EQ(pop->findNode("face")->getRotation(), 0);
            if (i == 2) {
                EXPECT_EQ(pop->findNode("text1")->getOpacity(), frame == 60 ? 255 : 0);
                EXPECT_EQ(pop->findNode("text2")->getOpacity(), frame == 60 ? 0 : 255);
            }
        }
    }
}

TEST_F(BusinessTimeTest, TheTouchedNodesLieWhereTheTouchIsExpected) {
    // Tested by their box in their parent's space against the screen point: the parents must
    // be aligned with the screen.
    level->mainTimeline()->gotoFrameAndPause(330);
    for (const char* path : {"book", "Book/tick", "PhoneButton", "Phone/Mobile"}) {
        SCOPED_TRACE(path);
        Node* n = node(path);
        EXPECT_TRUE(sameBox(n->getBoundingBox(), n->getWorldBoundingBox()));
    }
    // The hand hint's fingertip touches the tick; sliding after the third page it runs along
    // the mobile's keypad.
    const Vec2 tip = level->setup().handAt + kFingertip;
    EXPECT_TRUE(node("Book/tick")->getBoundingBox().containsPoint(tip));
    for (float x = 442; x <= 554; x += 8)
        EXPECT_TRUE(node("Phone/Mobile")->getBoundingBox().containsPoint(Vec2(x, 311) + kFingertip))
            << x;
    // The closed book and the phone button do not overlap, nor the book and the open book's tick.
    EXPECT_FALSE(
        node("book")->getBoundingBox().intersectsRect(node("PhoneButton")->getBoundingBox()));
    EXPECT_FALSE(
        node("book")->getBoundingBox().intersectsRect(node("Book/tick")->getBoundingBox()));
}

}  // namespace
}  // namespace qm::test
