// Level 6, Dress-Up, in-process: its content as the level needs it, every category's picture
// put on its target, the page arrows, the girl buttons' turns, touches left unclaimed and the
// camera's gate.
#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/sprite.h"
#include "engine/core/texture.h"
#include "engine/timeline/scene_file.h"
#include "levels/GamePlayScenceDressUp/GamePlayScenceDressUp.h"
#include "tests/levels/level_fixture.h"

namespace qm::test {
namespace {

using Level = GamePlayScenceDressUp;

class DressUpTest : public LevelOnStage<Level> {
protected:
    Node* categoryButton(int c) const { return node("btn" + std::to_string(c + 1)); }
    Node* girlButton(int girl) const { return node("girlBtn" + std::to_string(girl + 1)); }
    Node* arrow(int i) const { return node("GirlBg/grid/girdbtn" + std::to_string(i + 1)); }
    // Past the talk: girl 1 on the stage, her buttons and girl button 2 armed.
    void pastTheTalk() { wait(11.2); }
    void toGirl2() {
        tap(girlButton(1));
        wait(1.3);
    }
    // Opens category c and picks its cell n (from 1), turning the page to it first.
    void pick(int c, int n) {
        tap(categoryButton(c));
        for (int i = 0; i < Level::kPages && level->currentPage() != (n - 1) / Level::kSlots; ++i)
            tap(arrow(0));
        tap(centreOf(level->cell(c, (n - 1) / Level::kSlots, (n - 1) % Level::kSlots)));
    }
    static std::string textureOf(const Sprite* s) {
        return s && s->getTexture() ? s->getTexture()->name() : "";
    }
};

TEST_F(DressUpTest, WhatTheLevelShowsLaterStartsHiddenAndTouchedNodesLieOnTheScreen) {
    EXPECT_FALSE(node("GirlBg/grid")->isVisible());
    for (int c = 0; c < Level::kCategories; ++c) {
        EXPECT_FALSE(level->target(c)->isVisible()) << c;
        EXPECT_EQ(categoryButton(c)->isVisible(), c < 3) << c;
        EXPECT_FALSE(level->categoryReady[c]) << c;
        for (int p = 0; p < Level::kPages; ++p)
            for (int s = 0; s < Level::kSlots; ++s) {
                Node* cell = level->cell(c, p, s);
                ASSERT_TRUE(cell);
                EXPECT_EQ(cell->getParent(), node("GirlBg/grid"));
                EXPECT_EQ(cell->getTag(), p * Level::kSlots + s);
                EXPECT_FALSE(cell->isVisible());
            }
    }
    EXPECT_FLOAT_EQ(node("popUp")->getScaleX(), 0);
    EXPECT_LT(node("girl1")->getWorldBoundingBox().maxX(), 0);
    EXPECT_GT(node("girl2")->getWorldBoundingBox().minX(), 960);
    EXPECT_FALSE(level->handHint()->isVisible());
    EXPECT_FALSE(level->girlButton1Ready || level->girlButton2Ready || level->gridOpen);
    EXPECT_TRUE(level->cameraReady);

    // Buttons are tested by their box in the main scene, the grid's children through the grid:
    // both must be the boxes on the screen, big enough for a finger and apart from each other.
    level->mainTimeline()->gotoFrameAndPause(100);
    Node* grid = node("GirlBg/grid");
    Node* buttons[] = {categoryButton(0), categoryButton(1), categoryButton(2), categoryButton(3),
                       categoryButton(4), categoryButton(5), girlButton(0),     girlButton(1)};
    for (int i = 0; i < 8; ++i) {
        const Rect box = buttons[i]->getBoundingBox();
        EXPECT_TRUE(sameBox(box, buttons[i]->getWorldBoundingBox())) << i;
        EXPECT_GE(box.size.width, 72) << i;
        // Girl 2's category buttons take the places of girl 1's.
        for (int j = i + 1; j < 8; ++j)
            if (!(j < 6 && i % 3 == j % 3)) {
                EXPECT_FALSE(box.intersectsRect(buttons[j]->getBoundingBox())) << i << " " << j;
            }
    }
    Node* cells[] = {level->cell(0, 0, 0), level->cell(0, 0, 1), level->cell(0, 0, 2), arrow(0),
                     arrow(1)};
    for (Node* n : cells) {
        EXPECT_TRUE(sameBox(level->getChildRect(grid, n), n->getWorldBoundingBox()))
            << n->getName();
        for (Node* o : cells)
            if (o != n) {
                EXPECT_FALSE(n->getBoundingBox().intersectsRect(o->getBoundingBox()));
            }
    }
}

TEST_F(DressUpTest, TheTimelinesRestOnTheFramesTheLevelPausesThem) {
    // The stage: 40 girl 1 in place and girl 2 away, 90 the other way round.
    auto stage = SceneFile::createTimeline("DressUpGirl.csb");
    node("GirlBg")->runAction(stage);
    const Vec2 onStage(470, 28);
    stage->gotoFrameAndPause(40);
    EXPECT_EQ(node("girl1")->getPosition(), onStage);
    EXPECT_GT(node("girl2")->getWorldBoundingBox().minX(), 960);
    stage->gotoFrameAndPause(90);
    EXPECT_EQ(node("girl2")->getPosition(), onStage);
    EXPECT_LT(node("girl1")->getWorldBoundingBox().maxX(), 0);
    // Each swap ends where the next one starts.
    stage->play("ScondGirlCome", false);
    frames(60);
    EXPECT_EQ(node("girl1")->getPosition(), onStage);
    // The pop-up rests with its mouth closed and its face still.
    auto pop = SceneFile::createTimeline("DressUpPop.csb");
    node("popUp")->runAction(pop);
    pop->play("lipAni", true);
    frames(3);
    pop->stop();
    pop->gotoFrameAndPause(60);
    EXPECT_EQ(textureOf(dynamic_cast<Sprite*>(node("popUp/mouth"))), "DressUp/mouthClosed.png");
    EXPECT_FLOAT_EQ(node("popUp/face")->getRotation(), 0);
}

// One row per category: the picture, the scale, and where it sits in the target's parent.
struct Applied {
    int category;
    int n;
    float scale;
    Vec2 at;
};
class EveryCategory : public DressUpTest, public ::testing::WithParamInterface<Applied> {};

TEST_P(EveryCategory, PutsItsPictureOnItsTarget) {
    const Applied a = GetParam();
    pastTheTalk();
    if (a.category >= 3) toGirl2();
    pick(a.category, a.n);
    Sprite* t = level->target(a.category);
    EXPECT_TRUE(t->isVisible());
    EXPECT_EQ(textureOf(t), "DressUp/Apply" + std::to_string(a.category + 1) + "/" +
                                std::to_string(a.n) + ".png");
    EXPECT_FLOAT_EQ(t->getScaleX(), a.scale);
    EXPECT_FLOAT_EQ(t->getScaleY(), a.scale);
    EXPECT_NEAR(t->getPositionX(), a.at.x, 1e-3);
    EXPECT_NEAR(t->getPositionY(), a.at.y, 1e-3);
    EXPECT_TRUE(level->itemApplied);
    EXPECT_FALSE(level->gridOpen);
    EXPECT_FALSE(node("GirlBg/grid")->isVisible());
    // Again in the same category: the picture is replaced, nothing else changes.
    const int other = a.n % 6 + 1;
    pick(a.category, other);
    EXPECT_EQ(textureOf(t), "DressUp/Apply" + std::to_string(a.category + 1) + "/" +
                                std::to_string(other) + ".png");
    EXPECT_FLOAT_EQ(t->getScaleX(), a.scale);
    EXPECT_NEAR(t->getPositionX(), a.at.x, 1e-3);
    for (int c = 0; c < Level::kCategories; ++c)
        if (c != a.category) {
            EXPECT_FALSE(level->target(c)->isVisible()) << c;
        }
}

// Earrings keep the slot's place by the ears, girl 1's necklace hers under the chin.
INSTANTIATE_TEST_SUITE_P(
    DressUp, EveryCategory,
    ::testing::Values(Applied{0, 2, 1.7f, {516.04f, 21.16f}}, Applied{1, 4, 1.7f, {78, 0}},
                      Applied{2, 6, 1.5f, {852, 0}}, Applied{3, 1, 1.7f, {428.55f, 38.5f}},
                      Applied{4, 5, 1.77f, {78, 0}}, Applied{5, 3, 1.21f, {906.07f, 7.4f}}),
    [](const auto& info) { return "Category" + std::to_string(info.param.category + 1); });

TEST_F(DressUpTest, PageArrowsWrapWhetherOrNotTheGridIsOpen) {
    pastTheTalk();
    struct Case {
        bool gridOpen;
        int arrow;  // 0 next page, 1 previous page
        int expected;
    };
    // From page 1, closed: next, next, previous (wrapping); then open: previous, next.
    const Case cases[] = {{false, 0, 1}, {false, 0, 0}, {false, 1, 1}, {true, 1, 0}, {true, 0, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.arrow) + (k.gridOpen ? " open" : " closed"));
        if (k.gridOpen) tap(categoryButton(1));
        tap(arrow(k.arrow));
        EXPECT_EQ(level->currentPage(), k.expected);
        EXPECT_EQ(node("GirlBg/grid")->isVisible(), k.gridOpen);
    }
    // The page stays when the category and the girl change: girl 2's dresses open on page 2.
    toGirl2();
    tap(categoryButton(3));
    for (int s = 0; s < Level::kSlots; ++s) {
        EXPECT_FALSE(level->cell(3, 0, s)->isVisible()) << s;
        EXPECT_TRUE(level->cell(3, 1, s)->isVisible()) << s;
        EXPECT_FALSE(level->cell(1, 1, s)->isVisible()) << s;
    }
}

TEST_F(DressUpTest, TheGirlButtonsTakeTurnsAndComeBackAfterTheirTime) {
    const size_t early = mark();
    wait(10.9);
    tap(girlButton(1));
    tap(categoryButton(0));
    EXPECT_FALSE(traced(early, {"\"ev\":\"effect\"", "selection.mp3"}));
    wait(0.3);
    EXPECT_TRUE(level->girlButton2Ready);
    EXPECT_FALSE(level->girlButton1Ready);

    size_t from = mark();
    tap(girlButton(0));  // girl 1 is already there
    EXPECT_FALSE(traced(from, {"\"ev\":\"effect\""}));
    tap(categoryButton(0));
    tap(girlButton(1));
    EXPECT_TRUE(traced(from, {"\"ev\":\"anim\"", "\"node\":\"GirlBg\"", "firstGirlOut"}));
    EXPECT_FALSE(node("GirlBg/grid")->isVisible());
    for (int c = 0; c < Level::kCategories; ++c) {
        EXPECT_EQ(categoryButton(c)->isVisible(), c >= 3) << c;
        EXPECT_EQ(level->categoryReady[c], c >= 3) << c;
    }
    // Girl 1's button comes back 1.2 s after the switch; until then a tap does nothing.
    EXPECT_FALSE(level->girlButton1Ready || level->girlButton2Ready);
    wait(1.1);
    from = mark();
    tap(girlButton(0));
    tap(girlButton(1));
    EXPECT_FALSE(traced(from, {"\"ev\":\"effect\""}));
    EXPECT_FALSE(level->girlButton1Ready);
    wait(0.1);
    EXPECT_TRUE(level->girlButton1Ready);
    tap(girlButton(0));
    EXPECT_TRUE(traced(from, {"\"ev\":\"anim\"", "\"node\":\"GirlBg\"", "ScondGirlCome"}));
    for (int c = 0; c < Level::kCategories; ++c) EXPECT_EQ(level->categoryReady[c], c < 3) << c;
}

TEST_F(DressUpTest, AGridThatIsNotShownCannotBePicked) {
    pastTheTalk();
    tap(categoryButton(0));
    // The switch hides the grid with girl 1's dresses still the current category; an arrow
    // then shows their cells inside the hidden grid.
    toGirl2();
    tap(arrow(0));
    ASSERT_TRUE(level->gridOpen);
    ASSERT_TRUE(level->cell(0, 1, 0)->isVisible());
    const size_t from = mark();
    tap(centreOf(level->cell(0, 1, 0)));
    EXPECT_FALSE(level->target(0)->isVisible());
    EXPECT_FALSE(level->itemApplied);
    EXPECT_FALSE(traced(from, {"DressApply"}));
}

TEST_F(DressUpTest, CategoryButtonsAndArrowsLeaveTheTouchUnclaimed) {
    pastTheTalk();
    const LevelFrame::Lens& lens = level->lenses()[0];
    for (Node* n : {categoryButton(0), arrow(0)}) {
        SCOPED_TRACE(n->getName());
        const Vec2 p = centreOf(n);
        down(p);
        const Vec2 looking = lens.node->getPosition();
        EXPECT_NE(looking, lens.rest);
        const size_t from = mark();
        move(Vec2(480, 100));
        up(Vec2(480, 100));
        // No moved, no ended: the eyes stay where the touch left them, the trail goes on.
        EXPECT_EQ(lens.node->getPosition(), looking);
        EXPECT_FALSE(traced(from, {"\"ev\":\"particle\"", "tinyExp", "stop"}));
    }
    // The next touch is heard and claimed as before.
    const size_t from = mark();
    tap(Vec2(300, 300));
    EXPECT_EQ(lens.node->getPosition(), lens.rest);
    EXPECT_TRUE(traced(from, {"\"ev\":\"particle\"", "tinyExp", "stop"}));
}

TEST_F(DressUpTest, TheCameraWaitsForAPieceAndKeepsTheGirlsButtons) {
    pastTheTalk();
    size_t from = mark();
    tap(level->cameraButton());
    EXPECT_FALSE(traced(from, {"sounds/camera.mp3"}));
    pick(0, 1);
    toGirl2();
    from = mark();
    tap(level->cameraButton());
    EXPECT_TRUE(traced(from, {"\"ev\":\"capture\"", "\"ok\":true"}));
    EXPECT_TRUE(traced(from, {"\"ev\":\"bridge-out\"", "savePhoto"}));
    EXPECT_TRUE(level->cameraReady);
    // All six category buttons and both girl buttons show again; only girl 2's react.
    for (int c = 0; c < Level::kCategories; ++c) {
        EXPECT_TRUE(categoryButton(c)->isVisible()) << c;
        EXPECT_EQ(level->categoryReady[c], c >= 3) << c;
    }
    EXPECT_TRUE(girlButton(0)->isVisible() && girlButton(1)->isVisible());
    EXPECT_FALSE(node("GirlBg/grid")->isVisible());
    EXPECT_TRUE(Files::isFile(files().getWritablePath() + "/GalleryImageName.png"));
    // What the picture shows: the girl in her frame, no buttons and no grid. Called between
    // frames, the capture waits for the end of the next frame.
    tap(categoryButton(4));
    level->forwardButtonTapped();
    for (int c = 0; c < Level::kCategories; ++c) EXPECT_FALSE(categoryButton(c)->isVisible()) << c;
    EXPECT_FALSE(girlButton(0)->isVisible() || girlButton(1)->isVisible());
    EXPECT_FALSE(node("GirlBg/grid")->isVisible());
    EXPECT_TRUE(level->photoFrame()->isVisible());
    frames(2);  // the capture's frame, then the one that finds its file written
    EXPECT_TRUE(categoryButton(0)->isVisible() && girlButton(1)->isVisible());
    // A second photo is taken as the first.
    from = mark();
    tap(level->cameraButton());
    EXPECT_TRUE(traced(from, {"\"ev\":\"capture\"", "\"ok\":true"}));
}

TEST_F(DressUpTest, AFailedCaptureSendsNothingAndLeavesTheCameraReady) {
    pastTheTalk();
    pick(2, 1);
    engine().renderer = nullptr;
    const size_t from = mark();
    tap(level->cameraButton());
    EXPECT_TRUE(traced(from, {"\"ev\":\"capture\"", "\"ok\":false"}));
    EXPECT_FALSE(traced(from, {"savePhoto"}));
    // Whenever the button shows again it takes the next picture.
    EXPECT_TRUE(level->cameraReady);
}

}  // namespace
}  // namespace qm::test
