// Level 5's content as the level's logic needs it (what starts hidden, the rest poses the
// level pauses its timelines on, the grid lying where it is touched), the apply table for all
// six categories, a touch going on past a category button or a page arrow, and the photo.
#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/sprite.h"
#include "engine/core/texture.h"
#include "levels/GamePlayScenceMakeUp/GamePlayScenceMakeUp.h"
#include "tests/levels/level_fixture.h"

namespace qm::test {
namespace {

constexpr Vec2 kSlotOnScreen[3] = {{860, 411}, {860, 291}, {860, 179}};

class MakeUpTest : public LevelOnStage<GamePlayScenceMakeUp> {
protected:
    Sprite* sprite(const std::string& path) const { return dynamic_cast<Sprite*>(node(path)); }
    static std::string picture(const Sprite* s) {
        return s && s->getTexture() ? s->getTexture()->name() : std::string("(none)");
    }
    // Girl 2 to the front, her buttons armed.
    void bringGirl2() {
        tap(node("girlBtn2"));
        wait(1.3);
    }
};

TEST_F(MakeUpTest, WhatComesLaterStartsHiddenAndTheTimelinesRestWhereTheLevelPausesThem) {
    EXPECT_FALSE(node("GirlBg/grid")->isVisible());
    for (const char* slot : {"girl1/chickShade", "girl1/eyelashesBack", "girl1/lip1",
                             "girl2/eyelashes", "girl2/eyelashesBack"})
        EXPECT_FALSE(node(slot)->isVisible()) << slot;
    // Before the opening both girls are off stage, the buttons out of sight.
    for (const char* girl : {"girl1", "girl2"}) {
        const Rect box = node(girl)->getWorldBoundingBox();
        EXPECT_TRUE(box.maxX() < 0 || box.minX() > 960) << girl;
    }
    for (int i = 1; i <= 6; ++i)
        EXPECT_LT(node("btn" + std::to_string(i))->getWorldBoundingBox().maxX(), 0) << i;
    EXPECT_FLOAT_EQ(node("girlBtn1")->getScaleX(), 0);
    EXPECT_FLOAT_EQ(node("girlBtn2")->getScaleX(), 0);

    // The girl timeline: 40 and 140 girl 1 in front, 90 girl 2; the other one off stage.
    const Vec2 front(467, -150);
    struct Rest {
        int frame;
        const char* inFront;
        const char* away;
    };
    for (const Rest& r :
         {Rest{40, "girl1", "girl2"}, Rest{90, "girl2", "girl1"}, Rest{140, "girl1", "girl2"}}) {
        SCOPED_TRACE("girl timeline frame " + std::to_string(r.frame));
        level->stageTimeline()->gotoFrameAndPause(r.frame);
        EXPECT_EQ(node(r.inFront)->getPosition(), front);
        const Rect box = node(r.away)->getWorldBoundingBox();
        EXPECT_TRUE(box.maxX() < 0 || box.minX() > 960);
    }
    // The button timeline: at 80 (and at the end of its loop) girl 1's three buttons stand
    // still at their places, at 180 girl 2's; the others are out of sight.
    for (int frame : {80, 180}) {
        SCOPED_TRACE("button timeline frame " + std::to_string(frame));
        level->mainTimeline()->gotoFrameAndPause(frame);
        const int shown = frame == 80 ? 1 : 4;
        for (int i = 1; i <= 6; ++i) {
            Node* b = node("btn" + std::to_string(i));
            if (i >= shown && i < shown + 3) {
                EXPECT_EQ(b->getPosition(), Vec2(92, 470 - 120 * ((i - 1) % 3))) << i;
                EXPECT_FLOAT_EQ(b->getScaleX(), 1) << i;
            } else {
                EXPECT_LT(b->getWorldBoundingBox().maxX(), 0) << i;
            }
        }
        // The button of the girl in the mirror is the big one, the other rests small.
        EXPECT_FLOAT_EQ(node("girlBtn1")->getScaleX(), frame == 80 ? 1 : 0.85f);
        EXPECT_FLOAT_EQ(node("girlBtn2")->getScaleX(), frame == 80 ? 0.85f : 1);
    }
}

TEST_F(MakeUpTest, TheGridLiesWhereItIsTouched) {
    // Items and arrows are hit through the grid's parent: that space must be the screen's.
    Node* grid = node("GirlBg/grid");
    const Rect panel = grid->getWorldBoundingBox();
    for (int c = 0; c < 6; ++c)
        for (int p = 0; p < 2; ++p)
            for (int s = 0; s < 3; ++s) {
                Node* item = level->gridItem(c, p, s);
                ASSERT_TRUE(item);
                EXPECT_EQ(item->getTag(), 3 * p + s);
                const Rect hit = level->getChildRect(grid, item);
                EXPECT_EQ(hit.center(), item->getWorldBoundingBox().center());
                EXPECT_EQ(hit.center(), kSlotOnScreen[s]);
                EXPECT_TRUE(panel.containsPoint(Vec2(hit.minX(), hit.minY())));
                EXPECT_TRUE(panel.containsPoint(Vec2(hit.maxX(), hit.maxY())));
            }
    Rect arrows[2];
    for (int i = 0; i < 2; ++i) {
        Node* arrow = node("grid/girdbtn" + std::to_string(i + 1));
        arrows[i] = level->getChildRect(grid, arrow);
        EXPECT_EQ(arrows[i].center(), arrow->getWorldBoundingBox().center());
        EXPECT_GE(arrows[i].size.width, 72);
        for (int s = 0; s < 3; ++s)
            EXPECT_FALSE(
                arrows[i].intersectsRect(level->getChildRect(grid, level->gridItem(0, 0, s))));
    }
    // The next-page arrow below the items, the previous-page arrow above them.
    EXPECT_LT(arrows[0].maxY(), kSlotOnScreen[2].y);
    EXPECT_GT(arrows[1].minY(), kSlotOnScreen[0].y);
    // No category button at its place reaches into the grid.
    level->mainTimeline()->gotoFrameAndPause(80);
    for (int i = 1; i <= 3; ++i)
        EXPECT_FALSE(node("btn" + std::to_string(i))->getBoundingBox().intersectsRect(panel)) << i;
}

TEST_F(MakeUpTest, EachCategoryPutsItsPictureOnItsGirl) {
    struct Case {
        int category;  // 1 to 6
        int page, slot;
        const char* target;
        Vec2 at;
        float scale;
    };
    const Case cases[] = {
        {1, 0, 0, "girl1/chickShade", {34.63f, 3.77f}, 0.95f},
        {2, 1, 1, "girl1/eyelashesBack", {104.07f, 5.94f}, 1},
        {3, 1, 2, "girl1/lip1", {24.17f, 4.67f}, 1},
        {5, 0, 1, "girl2/eyelashes", {114.93f, 0.09f}, 1},
        {6, 1, 0, "girl2/eyelashesBack", {125.03f, 0.54f}, 1},
    };
    wait(2.6);
    for (const Case& k : cases) {
        SCOPED_TRACE("category " + std::to_string(k.category));
        if (k.category == 5) bringGirl2();
        tap(node("btn" + std::to_string(k.category)));
        ASSERT_TRUE(level->gridOpen);
        if (level->page() != k.page) tap(node("grid/girdbtn1"));
        ASSERT_EQ(level->page(), k.page);
        const size_t from = mark();
        tap(kSlotOnScreen[k.slot]);
        EXPECT_TRUE(traced(from, {"sounds/DressApply/" + std::to_string(k.category - 1) + ".mp3"}));
        EXPECT_TRUE(traced(from, {"\"MakeUpApply.mp3\""}));
        Sprite* target = sprite(k.target);
        ASSERT_TRUE(target);
        EXPECT_TRUE(target->isVisible());
        EXPECT_EQ(picture(target), "MakeUp/Apply" + std::to_string(k.category) + "/" +
                                       std::to_string(3 * k.page + k.slot + 1) + ".png");
        EXPECT_EQ(target->getPosition(), k.at);
        EXPECT_FLOAT_EQ(target->getScaleX(), k.scale);
        EXPECT_FALSE(level->gridOpen);
        EXPECT_FALSE(node("GirlBg/grid")->isVisible());
        EXPECT_TRUE(level->applied);
    }
}

TEST_F(MakeUpTest, CategoryFourChangesTheLensPictureWithoutMovingIt) {
    wait(2.6);
    bringGirl2();
    Sprite* lens = sprite("girl2/len");
    ASSERT_TRUE(lens);
    const Vec2 rest = lens->getPosition();
    const bool shown = lens->isVisible();
    const float scale = lens->getScaleX();
    const Vec2 item = kSlotOnScreen[2];
    node("girl2")->stopAllActions();  // holds her still: the pull depends on where the eye is
    tap(node("btn4"));
    down(item);
    EXPECT_EQ(picture(lens), "MakeUp/Apply4/3.png");
    EXPECT_EQ(lens->isVisible(), shown);
    EXPECT_FLOAT_EQ(lens->getScaleX(), scale);
    // Where the finger pulled it, as if nothing had been applied.
    const Vec2 pulled = lens->getPosition();
    lens->setPosition(rest);
    level->iMover(3.0f, lens, rest, item);
    EXPECT_EQ(pulled, lens->getPosition());
    EXPECT_NE(pulled, rest);
    up(item);
    EXPECT_EQ(lens->getPosition(), rest);
    // A lens picture of the characters' size, so the pupils stay in the eyes.
    EXPECT_EQ(lens->getContentSize(), Size(120, 46));
}

TEST_F(MakeUpTest, ATouchGoesOnPastACategoryButtonAndAPageArrow) {
    wait(2.6);
    // Hold the buttons where the test puts them.
    level->mainTimeline()->stop();
    // A category button over the grid's top slot: the same touch opens the grid and takes the
    // item that appears under it.
    node("btn2")->setPosition(kSlotOnScreen[0]);
    tap(kSlotOnScreen[0]);
    EXPECT_EQ(picture(sprite("girl1/eyelashesBack")), "MakeUp/Apply2/1.png");
    EXPECT_FALSE(level->gridOpen);
    node("btn2")->setPosition(92, 350);

    // The next-page arrow over the top slot: the same touch turns the page and takes the
    // first item of page 2.
    tap(node("btn1"));
    node("grid/girdbtn1")->setPosition(68, 351);
    tap(kSlotOnScreen[0]);
    EXPECT_EQ(level->page(), 1);
    EXPECT_EQ(picture(sprite("girl1/chickShade")), "MakeUp/Apply1/4.png");
}

TEST_F(MakeUpTest, ThePhotoWaitsForMakeUpAndBringsEveryButtonBack) {
    wait(2.6);
    Node* camera = level->cameraButton();
    size_t from = mark();
    tap(camera);
    EXPECT_FALSE(traced(from, {"sounds/camera.mp3"}));
    EXPECT_FALSE(traced(from, {"\"ev\":\"capture\""}));

    bringGirl2();
    tap(node("btn5"));
    tap(kSlotOnScreen[0]);
    ASSERT_TRUE(level->applied);
    // While the picture is taken: the HUD and all eight tool buttons away.
    level->forwardButtonTapped();
    for (const char* b : {"girlBtn1", "girlBtn2", "btn1", "btn2", "btn3", "btn4", "btn5", "btn6"})
        EXPECT_FALSE(node(b)->isVisible()) << b;
    frames(2);  // the capture's frame, then the one that finds its file written
    for (const char* b : {"girlBtn1", "girlBtn2", "btn1", "btn2", "btn3", "btn4", "btn5", "btn6"})
        EXPECT_TRUE(node(b)->isVisible()) << b;
    // All six are shown again, only girl 2's are armed.
    for (int c = 0; c < 6; ++c) EXPECT_EQ(level->categoryEnabled[c], c >= 3) << c;

    from = mark();
    tap(camera);
    EXPECT_TRUE(traced(from, {"\"ev\":\"effect\"", "sounds/camera.mp3"}));
    EXPECT_TRUE(traced(from, {"\"ev\":\"capture\"", "\"ok\":true"}));
    EXPECT_TRUE(level->cameraReady);
    // A failed capture makes the camera ready again too.
    engine().renderer = nullptr;
    from = mark();
    tap(camera);
    EXPECT_TRUE(traced(from, {"\"ev\":\"capture\"", "\"ok\":false"}));
    EXPECT_TRUE(level->cameraReady);
}

}  // namespace
}  // namespace qm::test
