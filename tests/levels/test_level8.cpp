// Level 8's content as the level's logic needs it (what starts hidden, the rest frames the level
// pauses its timelines on, the touched nodes lying where the touch is expected) and the item
// grid with the flight of a chosen picture onto the shoe.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/sprite.h"
#include "engine/core/texture.h"
#include "engine/timeline/scene_file.h"
#include "levels/GamePlayScenceShoesDesigning/GamePlayScenceShoesDesigning.h"
#include "tests/levels/level_fixture.h"

namespace qm::test {
namespace {

// The pointing hand's fingertip, from the centre of "hand-XS.png" (a 90 x 90 picture).
constexpr Vec2 kFingertip{-23, 32};

std::string numbered(const char* name, int n) { return name + std::to_string(n); }

class ShoesDesigningTest : public LevelOnStage<GamePlayScenceShoesDesigning> {
protected:
    void TearDown() override {
        for (const std::string& line : find(0, {"\"ev\":\"missing\""})) ADD_FAILURE() << line;
        LevelTest::TearDown();
    }
    Timeline& timelineOf(const std::string& name, const std::string& file) {
        auto tl = SceneFile::createTimeline(file);
        node(name)->runAction(tl);
        kept_.push_back(tl);
        return *tl;
    }
    static std::string pictureOf(const Node* n) {
        auto* s = dynamic_cast<const Sprite*>(n);
        return s && s->getTexture() ? s->getTexture()->name() : "";
    }
    std::vector<TimelinePtr> kept_;
};

TEST_F(ShoesDesigningTest, WhatTheLevelShowsLaterStartsHidden) {
    EXPECT_FALSE(level->handHint()->isVisible());
    EXPECT_EQ(node("CardBg")->getOpacity(), 0);
    EXPECT_FALSE(node("ShoesMaking")->isVisible());
    EXPECT_FALSE(node("ShoesMaking/grid")->isVisible());
    for (int i = 1; i <= 3; ++i) {
        EXPECT_FALSE(node(numbered("ShoesMaking/Applyitem", i))->isVisible()) << i;
        EXPECT_FLOAT_EQ(node(numbered("btn", i))->getScaleX(), 0) << i;
    }
    for (int i = 1; i <= 2; ++i) EXPECT_FLOAT_EQ(node(numbered("Pop", i))->getScaleX(), 0) << i;
    for (const char* path : {"CardBg/page/stampMark", "CardBg/page/pencil", "CardBg/stamp"})
        EXPECT_FALSE(node(path)->isVisible()) << path;
    // The box and the dresses wait outside the screen; the girls walk in.
    for (int d = 1; d <= 6; ++d)
        EXPECT_GT(node(numbered("DressPack/boxback/dress", d))->getWorldBoundingBox().minY(), 640)
            << d;
    EXPECT_LT(node("DressPack/boxback")->getWorldBoundingBox().maxY(), 0);
    EXPECT_LT(node("girl1")->getWorldBoundingBox().maxX(), 0);
    EXPECT_GT(node("girl2")->getWorldBoundingBox().minX(), 960);
    // The names are bars revealed from their left edge, empty until the pencil writes.
    for (int i = 0; i < 2; ++i) {
        ProgressBar* bar = level->nameBar(i);
        EXPECT_EQ(bar->getParent(), node("CardBg/page"));
        EXPECT_EQ(bar->getLocalZOrder(), 6);
        EXPECT_FLOAT_EQ(bar->getPercentage(), 0);
        bar->setPercentage(40);
        const Rect shown = bar->visibleFraction();
        EXPECT_FLOAT_EQ(shown.minX(), 0);
        EXPECT_NEAR(shown.size.width, 0.4f, 1e-5f);
        EXPECT_FLOAT_EQ(shown.size.height, 1);
    }
}

TEST_F(ShoesDesigningTest, TheTimelinesRestOnTheFramesTheLevelPausesThem) {
    // Main: 420, 530, 640 show only the contract button being tapped, whole; no pop-up; the
    // dress forms stand in front.
    Timeline* main = level->mainTimeline();
    const int rest[] = {420, 530, 640};
    for (int b = 0; b < 3; ++b) {
        SCOPED_TRACE("main frame " + std::to_string(rest[b]));
        main->gotoFrameAndPause(rest[b]);
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(node(numbered("btn", i + 1))->getScaleX(), i == b ? 1 : 0) << i;
        for (int i = 1; i <= 2; ++i) EXPECT_FLOAT_EQ(node(numbered("Pop", i))->getScaleX(), 0);
        EXPECT_EQ(node("dummy1")->getPosition(), Vec2(255, 195));
        EXPECT_EQ(node("dummy2")->getPosition(), Vec2(705, 195));
    }

    // Packing: at a dress's rest frame it hangs still at its hook, above the box; the dresses
    // before it lie in the box, the ones after it hang beside it or wait above the screen.
    Timeline& pack = timelineOf("DressPack", "ShoesDressPackFully.csb");
    Node* box = node("DressPack/boxback");
    const int drops[] = {100, 200, 300, 450, 550, 650};
    for (int d = 1; d <= 6; ++d) {
        SCOPED_TRACE("dress " + std::to_string(d));
        pack.gotoFrameAndPause(drops[d - 1]);
        const Rect boxRect = box->getWorldBoundingBox();
        for (int o = 1; o <= 6; ++o) {
            Node* dress = node(numbered("DressPack/boxback/dress", o));
            const Rect r = level->getChildRect(box, dress);
            const bool sameRound = (o - 1) / 3 == (d - 1) / 3;
            if (o < d) {
                EXPECT_TRUE(boxRect.containsPoint(r.center())) << o;
            } else if (sameRound) {
                EXPECT_GT(r.minY(), boxRect.maxY()) << o;
                EXPECT_LT(r.maxY(), 640) << o;
                if (o == d) {
                    EXPECT_FLOAT_EQ(dress->getRotation(), 0);
                    EXPECT_FLOAT_EQ(dress->getScaleX(), 1);
                }
            } else {
                EXPECT_GT(r.minY(), 640) << o;
            }
        }
    }

    // Shoe: at 80k piece k lies loose, the pieces before it sit on the shoe (where frame 0, the
    // whole shoe, puts them).
    Timeline& shoe = timelineOf("ShoesMaking", "ShoesMaking.csb");
    std::vector<Vec2> home;
    shoe.gotoFrameAndPause(0);
    for (int k = 1; k <= 5; ++k)
        home.push_back(node(numbered("ShoesMaking/item", k))->getPosition());
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE("piece " + std::to_string(k));
        shoe.gotoFrameAndPause(80 * k);
        for (int o = 1; o <= 5; ++o) {
            Node* piece = node(numbered("ShoesMaking/item", o));
            if (o < k)
                EXPECT_EQ(piece->getPosition(), home[o - 1]) << o;
            else
                EXPECT_GT((piece->getPosition() - home[o - 1]).length(), 60) << o;
        }
        EXPECT_FLOAT_EQ(node(numbered("ShoesMaking/item", k))->getScaleX(), 1);
        EXPECT_FLOAT_EQ(node("ShoesMaking/tickButton")->getScaleX(), 0);
    }
    shoe.gotoFrameAndPause(560);
    for (int c = 1; c <= 3; ++c)
        EXPECT_FLOAT_EQ(node(numbered("ShoesMaking/btn", c))->getScaleX(), 1) << c;
    EXPECT_FLOAT_EQ(node("ShoesMaking/tickButton")->getScaleX(), 1);
    EXPECT_EQ(node("ShoesMaking/grid")->getPosition(), Vec2(14, 40));

    // The pop-ups: mouth closed on 60 and 160, the first text on 60, the second on 160.
    for (int i = 1; i <= 2; ++i)
        for (int frame : {60, 160}) {
            SCOPED_TRACE("pop-up " + std::to_string(i) + " frame " + std::to_string(frame));
            Timeline& tl = timelineOf(numbered("Pop", i), numbered("ShoesDesiPop", i) + ".csb");
            tl.play(frame == 60 ? "lipAni" : "lipAni1", true);
            frames(3);  // mouth open
            tl.stop();
            tl.gotoFrameAndPause(frame);
            Node* pop = node(numbered("Pop", i));
            EXPECT_EQ(pictureOf(pop->findNode("mouth")),
                      "ShoesDesigning/mouth" + std::to_string(i) + "Closed.png");
            EXPECT_EQ(pop->findNode("text1")->getOpacity(), frame == 60 ? 255 : 0);
            EXPECT_EQ(pop->findNode("text2")->getOpacity(), frame == 60 ? 0 : 255);
        }
}

TEST_F(ShoesDesigningTest, TheTouchedNodesLieWhereTheTouchIsExpected) {
    // Boxes in their parents' space are screen boxes, so the hit tests hit what is drawn.
    level->mainTimeline()->gotoFrameAndPause(420);
    timelineOf("ShoesMaking", "ShoesMaking.csb").gotoFrameAndPause(560);
    for (const char* path :
         {"dummy1", "dummy2", "btn1", "btn2", "btn3", "ShoesMaking/item1", "ShoesMaking/item5",
          "ShoesMaking/btn1", "ShoesMaking/btn3", "ShoesMaking/tickButton"}) {
        SCOPED_TRACE(path);
        Node* n = node(path);
        EXPECT_TRUE(sameBox(n->getBoundingBox(), n->getWorldBoundingBox()));
    }
    Node* box = node("DressPack/boxback");
    Node* dress = node("DressPack/boxback/dress1");
    EXPECT_TRUE(sameBox(level->getChildRect(box, dress), dress->getWorldBoundingBox()));
    Node* grid = node("ShoesMaking/grid");
    for (Node* n : {node("ShoesMaking/grid/girdbtn1"), node("ShoesMaking/grid/girdbtn2"),
                    level->gridCell(2, 1, 2)})
        EXPECT_TRUE(sameBox(level->getChildRect(grid, n), n->getWorldBoundingBox()));

    // The hand's fingertip is on dress form 1 at the back, then on dress form 2.
    level->mainTimeline()->gotoFrameAndPause(0);
    EXPECT_TRUE(node("dummy1")->getBoundingBox().containsPoint(Vec2(332, 422) + kFingertip));
    EXPECT_TRUE(node("dummy2")->getBoundingBox().containsPoint(Vec2(518, 411) + kFingertip));
    // Buttons a small finger can hit, none over another.
    for (const char* path : {"btn1", "btn2", "ShoesMaking/btn1", "ShoesMaking/tickButton"}) {
        const Size s = node(path)->getContentSize();
        EXPECT_GE(std::min(s.width, s.height), 72) << path;
    }
    for (int c = 1; c < 3; ++c)
        EXPECT_FALSE(
            node(numbered("ShoesMaking/btn", c))
                ->getBoundingBox()
                .intersectsRect(node(numbered("ShoesMaking/btn", c + 1))->getBoundingBox()));
}

TEST_F(ShoesDesigningTest, TheGridTurnsPagesKeepsThemAndFliesTheChosenPictureOntoTheShoe) {
    Node* shoe = node("ShoesMaking");
    shoe->setVisible(true);
    timelineOf("ShoesMaking", "ShoesMaking.csb").gotoFrameAndPause(560);
    level->categoryReady = {true, true, true};
    auto shown = [this](int category, int page) {
        for (int c = 0; c < 3; ++c)
            for (int p = 0; p < 2; ++p)
                for (int s = 0; s < 3; ++s)
                    if (level->gridCell(c, p, s)->isVisible() != (c == category && p == page))
                        return false;
        return true;
    };
    // Category 2 opens on page 1; both arrows switch pages; category 3 keeps page 2.
    tap(node("ShoesMaking/btn2"));
    EXPECT_TRUE(level->gridOpen);
    EXPECT_TRUE(node("ShoesMaking/grid")->isVisible());
    EXPECT_TRUE(shown(1, 0));
    tap(node("ShoesMaking/grid/girdbtn1"));
    EXPECT_TRUE(shown(1, 1));
    tap(node("ShoesMaking/grid/girdbtn2"));
    EXPECT_TRUE(shown(1, 0));
    tap(node("ShoesMaking/grid/girdbtn2"));
    EXPECT_TRUE(shown(1, 1));
    tap(node("ShoesMaking/btn3"));
    EXPECT_EQ(level->currentCategory(), 2);
    EXPECT_TRUE(shown(2, 1));

    // Slot 2 of page 2 is charm 6: it flies from the cell at a fifth of its size and lands on
    // the ankle at full size 0.7 s later, then the flying copy is gone.
    Node* cell = level->gridCell(2, 1, 1);
    auto* target = dynamic_cast<Sprite*>(node("ShoesMaking/Applyitem3"));
    ASSERT_TRUE(target);
    tap(cell);
    EXPECT_FALSE(level->gridOpen);
    EXPECT_FALSE(node("ShoesMaking/grid")->isVisible());
    EXPECT_TRUE(shown(-1, -1));
    Node* flying = level->getChildByName("flyingItem");
    ASSERT_TRUE(flying);
    EXPECT_EQ(pictureOf(flying), "ShoesDesigning/Apply3/5.png");
    EXPECT_FALSE(target->isVisible());
    wait(0.6);
    EXPECT_TRUE(level->getChildByName("flyingItem"));
    EXPECT_FALSE(target->isVisible());
    wait(0.1);
    EXPECT_FALSE(level->getChildByName("flyingItem"));
    EXPECT_TRUE(target->isVisible());
    EXPECT_EQ(pictureOf(target), "ShoesDesigning/Apply3/5.png");

    // A tap where the cells were does nothing while the grid is closed; applying again in the
    // same category replaces the picture.
    tap(cell);
    EXPECT_FALSE(level->getChildByName("flyingItem"));
    tap(node("ShoesMaking/btn3"));
    tap(level->gridCell(2, 1, 2));
    wait(0.8);
    EXPECT_EQ(pictureOf(target), "ShoesDesigning/Apply3/6.png");
}

TEST_F(ShoesDesigningTest, TheTickEndsTheLevelWithoutAnyDecorationAndOnlyOnce) {
    timelineOf("ShoesMaking", "ShoesMaking.csb").gotoFrameAndPause(560);
    level->tickReady = true;
    const size_t from = mark();
    const double t = now();
    tap(node("ShoesMaking/tickButton"));
    tap(node("ShoesMaking/tickButton"));
    EXPECT_EQ(find(from, {"when-shoes-making-done.mp3"}).size(), 1u);
    wait(6.2);
    EXPECT_NEAR(timeOf(from, {"\"anim\":\"TickAni\""}) - t, 2.0, 0.02);
    EXPECT_NEAR(timeOf(from, {"\"class\":\"LevelUp\""}) - t, 6.1, 0.02);
    EXPECT_EQ(find(from, {"\"class\":\"LevelUp\""}).size(), 1u);
    for (int c = 1; c <= 3; ++c)
        EXPECT_FALSE(node(numbered("ShoesMaking/Applyitem", c))->isVisible()) << c;
}

// A tick pressed with the list open: the list goes, its cells no longer decorate the shoe.
TEST_F(ShoesDesigningTest, TheTickClosesAnOpenGridFirst) {
    node("ShoesMaking")->setVisible(true);
    timelineOf("ShoesMaking", "ShoesMaking.csb").gotoFrameAndPause(560);
    level->categoryReady = {true, true, true};
    level->tickReady = true;
    tap(node("ShoesMaking/btn1"));
    ASSERT_TRUE(level->gridOpen);
    Node* cell = level->gridCell(0, level->currentPage(), 0);
    const Vec2 where = centreOf(cell);
    tap(node("ShoesMaking/tickButton"));
    EXPECT_FALSE(level->gridOpen);
    EXPECT_FALSE(node("ShoesMaking/grid")->isVisible());
    EXPECT_FALSE(cell->isVisible());
    const size_t from = mark();
    tap(where);
    EXPECT_FALSE(traced(from, {"dressapply-items.mp3"}));
}

TEST_F(ShoesDesigningTest, TheFlyingPictureGoesFromTheCellToTheTargetAlsoUnderABanner) {
    // Squeezed under a banner the screen's space is not the world's: the flight must still
    // start on the cell and end on the target as they are drawn.
    level->setAnchorPoint(Vec2(0, 0));
    level->setScaleY(0.9f);
    node("ShoesMaking")->setVisible(true);
    Node* cell = level->gridCell(0, 0, 0);
    auto* target = dynamic_cast<Sprite*>(node("ShoesMaking/Applyitem1"));
    const Vec2 from = cell->getParent()->convertToWorldSpace(cell->getPosition());
    const Vec2 to = target->getParent()->convertToWorldSpace(target->getPosition());
    level->updateTexture(0, "ShoesDesigning/Apply1/2.png", cell, target);
    Node* flying = level->getChildByName("flyingItem");
    ASSERT_TRUE(flying);
    auto drawnAt = [this, flying] { return level->convertToWorldSpace(flying->getPosition()); };
    EXPECT_EQ(flying->getLocalZOrder(), 5);
    EXPECT_FLOAT_EQ(flying->getScaleX(), 0.2f);
    EXPECT_LT((drawnAt() - from).length(), 0.01f);
    wait(0.35);  // eased in and out: half way in time is half way in space
    EXPECT_LT((drawnAt() - (from + to) * 0.5f).length(), 1.0f);
    EXPECT_NEAR(flying->getScaleX(), 0.6f, 0.02f);
    wait(0.333);  // one frame before the end
    ASSERT_TRUE(level->getChildByName("flyingItem"));
    EXPECT_LT((drawnAt() - to).length(), 1.0f);
}

}  // namespace
}  // namespace qm::test
