// Level 7's content as the level's logic needs it (what is hidden at the start, the rest poses
// it pauses on, the touched nodes under the hand hint's fingertip), and the grid's flight and
// the photo, driven from the design step with the step flags set as the level sets them.
#include <string>

#include "engine/core/sprite.h"
#include "engine/core/texture.h"
#include "engine/timeline/scene_file.h"
#include "levels/GamePlayScenceDesigning/GamePlayScenceDesigning.h"
#include "tests/levels/level_fixture.h"

namespace qm::test {
namespace {

// The pointing hand's fingertip, from the centre of "hand-XS.png" (a 90 x 90 picture).
constexpr Vec2 kFingertip{-23, 32};

class DesigningTest : public LevelOnStage<GamePlayScenceDesigning> {
protected:
    // The dress is cut and its buttons are up, as the end of the cutting chain leaves it.
    void startDressDesign() {
        wait(6.0);  // the loading overlay has gone
        level->shop()->setVisible(false);
        scene->setVisible(true);
        level->mainTimeline()->gotoFrameAndPause(470);
        for (int c = 0; c < 3; ++c) level->categoryEnabled[c] = true;
        level->dressTickReady = true;
    }
    // Opens category c (from 0) and touches its cell in slot s of the page shown.
    void apply(int c, int slot) {
        tap(node("btn" + std::to_string(c + 1)));
        ASSERT_TRUE(level->gridOpen);
        tap(level->cell(c, level->currentPage(), slot));
    }
};

TEST_F(DesigningTest, WhatTheLevelShowsLaterStartsHiddenOrAway) {
    EXPECT_TRUE(level->shop()->isVisible());
    EXPECT_FALSE(scene->isVisible());
    EXPECT_FALSE(node("grid")->isVisible());
    EXPECT_FALSE(node("dumy")->isVisible());
    for (int c = 0; c < GamePlayScenceDesigning::kCategories; ++c) {
        SCOPED_TRACE(c);
        EXPECT_FALSE(level->applyTarget(c)->isVisible());
        EXPECT_FLOAT_EQ(node("btn" + std::to_string(c + 1))->getScaleX(), 0);
        for (int p = 0; p < 2; ++p)
            for (int s = 0; s < 3; ++s) {
                Node* cell = level->cell(c, p, s);
                ASSERT_TRUE(cell);
                EXPECT_FALSE(cell->isVisible());
                EXPECT_EQ(cell->getTag(), 3 * p + s);
            }
    }
    EXPECT_FLOAT_EQ(node("tickbtn")->getScaleX(), 0);
    for (const char* pop : {"Popup1", "Popup2"}) EXPECT_FLOAT_EQ(node(pop)->getScaleX(), 0) << pop;
    for (int i = 1; i <= 5; ++i)
        EXPECT_FALSE(level->shop()->findNode("troylee/in" + std::to_string(i))->isVisible()) << i;
    // Out of sight until their coming animations.
    EXPECT_GE(node("DressBg")->getWorldBoundingBox().minX(), 960);
    EXPECT_GE(node("PentBg")->getWorldBoundingBox().minX(), 960);
    EXPECT_LT(node("Book")->getWorldBoundingBox().maxY(), 0);
    EXPECT_LT(node("girl1")->getWorldBoundingBox().maxX(), 0);
    EXPECT_GT(node("girl2")->getWorldBoundingBox().minX(), 960);
}

TEST_F(DesigningTest, TheMainTimelineRestsOnItsPauseFrames) {
    // 470: the dress done, its buttons and the tick up; 780: the same for the trousers, which
    // lie at scale 1 so a decoration lands at the size it flew in.
    struct Rest {
        int frame;
        int firstButton;
    };
    for (Rest r : {Rest{470, 1}, Rest{780, 4}}) {
        SCOPED_TRACE(r.frame);
        level->mainTimeline()->gotoFrameAndPause(r.frame);
        for (int b = 1; b <= 6; ++b) {
            const bool up = b >= r.firstButton && b < r.firstButton + 3;
            EXPECT_FLOAT_EQ(node("btn" + std::to_string(b))->getScaleX(), up ? 1 : 0) << b;
        }
        EXPECT_FLOAT_EQ(node("tickbtn")->getScaleX(), 1);
        EXPECT_TRUE(node("dumy")->isVisible());
        EXPECT_EQ(node("DressBg")->getDisplayedOpacity(), 0);
        for (int k = 0; k < 3; ++k) {
            Node* target = level->applyTarget(r.frame == 470 ? k : k + 3);
            const Affine world = target->nodeToWorldTransform();
            EXPECT_NEAR(world.apply(Vec2(1, 0)).x - world.apply(Vec2(0, 0)).x, 1, 1e-4) << k;
        }
        if (r.frame == 470) {
            EXPECT_GE(node("PentBg")->getWorldBoundingBox().minX(), 960);
        }
    }
    // The trousers' buttons stand where the dress's were; the tick between them is free.
    EXPECT_EQ(node("btn1")->getPosition(), node("btn4")->getPosition());
    EXPECT_FALSE(node("btn3")->getBoundingBox().intersectsRect(node("tickbtn")->getBoundingBox()));
    // The open pattern list covers neither a button nor girl 1's face (her eyes left of it).
    const Rect grid = node("grid")->getWorldBoundingBox();
    for (const char* b : {"btn1", "btn2", "btn3", "tickbtn"})
        EXPECT_FALSE(grid.intersectsRect(node(b)->getWorldBoundingBox())) << b;
    level->mainTimeline()->gotoFrameAndPause(470);
    const Vec2 eye = level->lenses()[0].node->convertToWorldSpace(Vec2(0, 0));
    EXPECT_LT(eye.x + 40, grid.minX());
}

TEST_F(DesigningTest, TheHandHintPointsAtWhatIsTouchedNext) {
    // Where the hand stands for each step, the node whose box takes the touch, and the book
    // frame it is taken on (-1: the shop).
    struct Step {
        Vec2 hand;
        const char* touched;
        int bookFrame;
    };
    const Step steps[] = {
        {{627, 315}, "troylee", -1},        {{619, 346}, "Book/page1", 0},
        {{619, 346}, "Book/page2", 40},     {{325.21f, 339.27f}, "Book/page2", 80},
        {{619, 339.27f}, "Book/page3", 80},
    };
    Timeline& main = *level->mainTimeline();
    main.gotoFrameAndPause(170);  // the book at its place
    for (const Step& s : steps) {
        SCOPED_TRACE(s.touched);
        const Vec2 tip = s.hand + kFingertip;
        if (s.bookFrame < 0) {
            EXPECT_TRUE(level->shop()->findNode(s.touched)->getBoundingBox().containsPoint(tip));
            continue;
        }
        auto book = SceneFile::createTimeline("DesigBook.csb");
        node("Book")->runAction(book);
        book->gotoFrameAndPause(s.bookFrame);
        Node* n = node(s.touched);
        // Tested in the book's own space, which lies over the screen.
        EXPECT_TRUE(n->getBoundingBox().containsPoint(tip));
        EXPECT_TRUE(n->getWorldBoundingBox().containsPoint(tip));
        node("Book")->stopAllActions();
    }
    // The shop items on their shelves are clear of the trolley.
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(level->shopItem(i)->getBoundingBox().intersectsRect(
            level->shop()->findNode("troylee")->getBoundingBox()))
            << i;
}

TEST_F(DesigningTest, AChosenPictureFliesFromItsCellOntoItsTarget) {
    startDressDesign();
    tap(node("btn2"));
    ASSERT_TRUE(level->gridOpen);
    EXPECT_EQ(level->currentCategory(), 1);
    Node* cell = level->cell(1, 0, 2);
    down(centreOf(cell));
    Node* flyer = level->getChildByName("flyingApplyItem");
    ASSERT_TRUE(flyer);
    EXPECT_EQ(flyer->getLocalZOrder(), 5);
    EXPECT_FLOAT_EQ(flyer->getScaleX(), 0.2f);
    // From the cell where the bobbing list showed it at the touch.
    const Vec2 from = cell->getParent()->convertToWorldSpace(cell->getPosition());
    EXPECT_EQ(flyer->getPosition().x, from.x);
    EXPECT_NEAR(flyer->getPosition().y, from.y, 9.01f);
    EXPECT_FALSE(level->gridOpen);
    EXPECT_TRUE(level->applied);
    EXPECT_FALSE(node("grid")->isVisible());
    up(centreOf(cell));
    Sprite* target = level->applyTarget(1);
    wait(0.6);
    EXPECT_FALSE(target->isVisible());
    wait(0.2);
    EXPECT_FALSE(level->getChildByName("flyingApplyItem"));
    EXPECT_TRUE(target->isVisible());
    ASSERT_TRUE(target->getTexture());
    EXPECT_EQ(target->getTexture()->name(), "Designing/Apply2/3.png");
    // With the grid closed the page arrows do nothing.
    tap(node("grid/girdbtn1"));
    tap(node("grid/girdbtn2"));
    EXPECT_EQ(level->currentPage(), 0);
    // Again in the same category: the picture is replaced.
    apply(1, 0);
    wait(0.8);
    EXPECT_EQ(target->getTexture()->name(), "Designing/Apply2/1.png");
}

// A tick pressed with the list open: the list goes, and a touch where its cells were no longer
// decorates the finished piece.
TEST_F(DesigningTest, EitherTickClosesAnOpenGridFirst) {
    startDressDesign();
    for (const bool trousers : {false, true}) {
        SCOPED_TRACE(trousers ? "trousers tick" : "dress tick");
        if (trousers) {
            wait(8.0);  // the dress tick's chain has run
            level->mainTimeline()->gotoFrameAndPause(780);
            for (int c = 3; c < 6; ++c) level->categoryEnabled[c] = true;
            level->pentTickReady = true;
        }
        const int c = trousers ? 3 : 0;
        tap(node("btn" + std::to_string(c + 1)));
        ASSERT_TRUE(level->gridOpen);
        Node* cell = level->cell(c, level->currentPage(), 0);
        const Vec2 where = centreOf(cell);
        tap(node("tickbtn"));
        EXPECT_FALSE(level->gridOpen);
        EXPECT_FALSE(node("grid")->isVisible());
        EXPECT_FALSE(cell->isVisible());
        const size_t from = mark();
        tap(where);
        EXPECT_FALSE(traced(from, {"dressapply-items.mp3"}));
        EXPECT_FALSE(level->applyTarget(c)->isVisible());
    }
}

TEST_F(DesigningTest, ThePhotoHidesTheToolsAndTheGridWithoutClosingIt) {
    startDressDesign();
    const size_t start = mark();
    tap(level->cameraButton());
    EXPECT_FALSE(traced(start, {"sounds/camera.mp3"})) << "nothing applied yet";
    EXPECT_TRUE(level->cameraReady);
    apply(0, 1);
    wait(0.8);
    tap(node("btn1"));
    ASSERT_TRUE(node("grid")->isVisible());
    // The capture ends with the frame: what it hides shows between the call and then.
    level->forwardButtonTapped();
    EXPECT_FALSE(node("tickbtn")->isVisible());
    for (int b = 1; b <= 6; ++b) EXPECT_FALSE(node("btn" + std::to_string(b))->isVisible()) << b;
    EXPECT_FALSE(node("grid")->isVisible());
    EXPECT_TRUE(level->photoFrame()->isVisible());
    frames(2);  // the capture's frame, then the one that finds its file written
    EXPECT_TRUE(level->photoTaken());
    // Through the camera button, again: the capture ends on the same frame.
    const size_t from = mark();
    tap(level->cameraButton());
    EXPECT_TRUE(traced(from, {"\"capture\"", "\"ok\":true"}));
    EXPECT_TRUE(level->cameraReady);
    EXPECT_FALSE(level->photoFrame()->isVisible());
    for (int b = 1; b <= 6; ++b) EXPECT_TRUE(node("btn" + std::to_string(b))->isVisible()) << b;
    EXPECT_TRUE(node("tickbtn")->isVisible());
    EXPECT_FALSE(node("grid")->isVisible());
    // The grid is still open but not on screen: a touch where its cells were does nothing.
    EXPECT_TRUE(level->gridOpen);
    const size_t before = mark();
    tap(Vec2(238, 295));
    EXPECT_FALSE(traced(before, {"dressapply-items.mp3"}));
    EXPECT_FALSE(level->getChildByName("flyingApplyItem"));
}

}  // namespace
}  // namespace qm::test
