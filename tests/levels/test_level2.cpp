// Level 2's content as the level's logic needs it: what is out of sight at the start, the rest
// poses the level pauses its timelines on, the touched nodes lying where the touch is expected
// (parents aligned with the screen, under the hand hint's fingertip, clear of each other), and
// an item picked up again on its way back to the shelf (and held there, still).
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/sprite.h"
#include "engine/core/texture.h"
#include "engine/timeline/scene_file.h"
#include "levels/GamePlayScenceConstruction/GamePlayScenceConstruction.h"
#include "tests/levels/level_fixture.h"

namespace qm::test {
namespace {

// The pointing hand's fingertip, from the centre of "hand-XS.png" (a 90 x 90 picture).
constexpr Vec2 kFingertip{-23, 32};
using Level = GamePlayScenceConstruction;

const Vec2 kShelf[Level::kItems] = {{145.02f, 367.72f}, {182.84f, 123.58f}, {364.51f, 217.95f},
                                    {339.94f, 325.22f}, {609.98f, 387.36f}, {708.19f, 306.04f},
                                    {890.76f, 349.0f}};

class ConstructionTest : public LevelOnStage<Level> {
protected:
    // A timeline of `file` on `n`, shown at `frame`.
    void showFrame(Node* n, const std::string& file, int frame) {
        auto tl = SceneFile::createTimeline(file);
        n->runAction(tl);
        tl->gotoFrameAndPause(frame);
        kept.push_back(tl);
    }
    std::vector<TimelinePtr> kept;
};

std::string pictureOf(Node* n) {
    auto* s = dynamic_cast<Sprite*>(n);
    return s && s->getTexture() ? s->getTexture()->name() : "";
}

TEST_F(ConstructionTest, WhatTheLevelShowsLaterStartsOutOfSight) {
    EXPECT_FLOAT_EQ(node("Button")->getScaleX(), 0);
    // The talk pop-up waits below the screen; the machines wait outside it.
    EXPECT_EQ(node("PopUp")->getPosition(), Vec2(653.49f, -242.03f));
    EXPECT_LT(node("PopUp")->getWorldBoundingBox().maxY(), 0);
    EXPECT_LT(node("TruckBg/Truck")->getWorldBoundingBox().maxX(), 0);
    EXPECT_GT(node("TruckBg/DugBrush")->getWorldBoundingBox().minX(), 960);
    EXPECT_GT(node("TruckBg/diggerBody")->getWorldBoundingBox().minX(), 960);
    for (const char* mud : {"mud1", "mud2", "bucketMud", "mudFly"})
        EXPECT_FALSE(node(std::string("TruckBg/") + mud)->isVisible()) << mud;
    // The shop is there from the start, made transparent at once (by the next frame; the level
    // is always entered through a fade); the grid is off to the left.
    frames(1);
    EXPECT_EQ(level->shoppingNode()->getDisplayedOpacity(), 0);
    EXPECT_LT(node("grid/gridPanel")->getWorldBoundingBox().maxX(), 0);
    EXPECT_EQ(node("grid/gridGhost")->getOpacity(), 0);
    for (int i = 0; i < Level::kPieces; ++i) {
        Node* piece = level->gridPiece(i);
        if (i < 4)
            EXPECT_LT(piece->getWorldBoundingBox().maxX(), 0) << i + 1;
        else
            EXPECT_FLOAT_EQ(piece->getScaleX(), 0) << i + 1;
    }
    EXPECT_FALSE(level->handHint()->isVisible());
}

TEST_F(ConstructionTest, TheTimelinesRestOnTheFramesTheLevelPausesThem) {
    // 60: the start button tapped; nothing of the grid is in sight yet.
    level->mainTimeline()->gotoFrameAndPause(60);
    EXPECT_FLOAT_EQ(node("Button")->getScaleX(), 1);
    EXPECT_LT(node("grid/gridPanel")->getWorldBoundingBox().maxX(), 0);
    EXPECT_EQ(node("grid/gridGhost")->getOpacity(), 0);
    // While an item is held the shop rests on its frame: no item pulses or tilts.
    Node* shop = level->shoppingNode();
    for (int frame : {30, 70, 110, 150, 190, 230, 270}) {
        showFrame(shop, "ConstructionShopping.csb", frame);
        for (int i = 0; i < Level::kItems; ++i) {
            EXPECT_FLOAT_EQ(level->shopItem(i)->getScaleX(), 1) << frame << " item " << i + 1;
            EXPECT_FLOAT_EQ(level->shopItem(i)->getRotation(), 0) << frame << " item " << i + 1;
        }
    }
    // The pop-up rests with its mouth closed: first line on 60, second line on 160.
    Node* pop = node("PopUp");
    for (int frame : {60, 160}) {
        SCOPED_TRACE("pop-up frame " + std::to_string(frame));
        auto tl = SceneFile::createTimeline("ConStructionPopUp.csb");
        pop->runAction(tl);
        tl->play(frame == 60 ? "lipAni" : "LipAni1", true);
        frames(3);  // mid-sentence
        EXPECT_EQ(pictureOf(pop->findNode("mouth")), "construction/mouthOpen.png");
        tl->stop();
        tl->gotoFrameAndPause(frame);
        EXPECT_EQ(pictureOf(pop->findNode("mouth")), "construction/mouthClosed.png");
        EXPECT_FLOAT_EQ(pop->findNode("face")->getRotation(), 0);
        EXPECT_EQ(pop->findNode("text1")->getOpacity(), frame == 60 ? 255 : 0);
        EXPECT_EQ(pop->findNode("text2")->getOpacity(), frame == 60 ? 0 : 255);
    }
}

TEST_F(ConstructionTest, TheMachinesLieWhereTheirTapsAreExpected) {
    level->mainTimeline()->gotoFrameAndPause(30);  // the start button at full size
    Node* button = node("Button");
    EXPECT_TRUE(sameBox(button->getBoundingBox(), button->getWorldBoundingBox()));
    EXPECT_GE(button->getBoundingBox().size.width, 72);
    // 160: the machines have come in and the digger waits; 540: the truck is full.
    Node* truckBg = node("TruckBg");
    Node* digger = node("TruckBg/DugBrush");
    Node* truck = node("TruckBg/Truck");
    showFrame(truckBg, "ConstructionTruck.csb", 160);
    EXPECT_TRUE(sameBox(digger->getBoundingBox(), digger->getWorldBoundingBox()));
    EXPECT_TRUE(digger->getBoundingBox().containsPoint(centreOf(digger)));
    EXPECT_GE(digger->getBoundingBox().size.height, 72);
    const Rect restingDigger = digger->getBoundingBox();
    showFrame(truckBg, "ConstructionTruck.csb", 540);
    EXPECT_TRUE(sameBox(digger->getBoundingBox(), restingDigger)) << "the digger rests as before";
    EXPECT_TRUE(node("TruckBg/mud2")->isVisible());
    EXPECT_TRUE(sameBox(truck->getBoundingBox(), truck->getWorldBoundingBox()));
    EXPECT_TRUE(truck->getBoundingBox().containsPoint(level->setup().handAt + kFingertip));
    EXPECT_FALSE(truck->getBoundingBox().intersectsRect(digger->getBoundingBox()));
    // 680: the truck has driven off.
    showFrame(truckBg, "ConstructionTruck.csb", 680);
    EXPECT_LT(truck->getWorldBoundingBox().maxX(), 0);
}

TEST_F(ConstructionTest, ShopItemsStandOnTheirShelfPlacesClearOfTheTrolleyAndTheGirls) {
    Node* trolley = level->trolley();
    const Rect cart = trolley->getBoundingBox();
    EXPECT_TRUE(sameBox(cart, trolley->getWorldBoundingBox()));
    // The hand hint shown while an item is held points into the trolley.
    EXPECT_TRUE(cart.containsPoint(Vec2(761.09f, 339.87f) + kFingertip));
    for (int i = 0; i < Level::kItems; ++i) {
        SCOPED_TRACE("item " + std::to_string(i + 1));
        Node* item = level->shopItem(i);
        EXPECT_EQ(item->getPosition(), kShelf[i]);
        EXPECT_TRUE(sameBox(item->getBoundingBox(), item->getWorldBoundingBox()));
        // An item lands only when it is carried to the trolley.
        EXPECT_FALSE(item->getBoundingBox().intersectsRect(cart));
        EXPECT_GE(std::min(item->getBoundingBox().size.width, item->getBoundingBox().size.height),
                  60);
    }
    // The girls, where they stand and where they slide to (after item 2 girl 2 by -200, after
    // item 4 girl 1 by +200, after item 6 girl 2 again), stay clear of what is still to buy.
    struct Slide {
        int girl;
        float dx;
        int firstLeft;  // the first item still on its shelf (0-based)
    };
    for (const Slide& s :
         {Slide{1, 0, 0}, Slide{0, 0, 0}, Slide{1, -200, 2}, Slide{0, 200, 4}, Slide{1, -200, 6}}) {
        Node* girl = level->shoppingNode()->getChildByName("girl" + std::to_string(s.girl + 1));
        ASSERT_TRUE(girl);
        Rect box = girl->getBoundingBox();
        box.origin.x += s.dx;
        EXPECT_GE(box.minY(), 0);
        EXPECT_FALSE(box.intersectsRect(cart)) << "girl " << s.girl + 1 << " by " << s.dx;
        for (int i = s.firstLeft; i < Level::kItems; ++i)
            EXPECT_FALSE(box.intersectsRect(level->shopItem(i)->getBoundingBox()))
                << "girl " << s.girl + 1 << " by " << s.dx << ", item " << i + 1;
    }
}

TEST_F(ConstructionTest, GridPiecesAreTappedThroughTheGridInCellsOfTheirOwn) {
    Node* grid = node("grid");
    EXPECT_NE(grid->getPosition(), Vec2(0, 0)) << "the conversion through the grid matters";
    // 140: the grid has come in with pieces 1 to 4; 650: pieces 5 to 7 have come after them.
    for (int frame : {140, 650}) {
        level->mainTimeline()->gotoFrameAndPause(frame);
        const int first = frame == 140 ? 0 : 4, last = frame == 140 ? 3 : 6;
        for (int i = first; i <= last; ++i) {
            SCOPED_TRACE("piece " + std::to_string(i + 1));
            const Rect r = level->getChildRect(grid, level->gridPiece(i));
            EXPECT_TRUE(sameBox(r, level->gridPiece(i)->getWorldBoundingBox()));
            EXPECT_GE(std::min(r.size.width, r.size.height), 72);
            EXPECT_TRUE(Rect(0, 0, 960, 640).containsPoint(r.center()));
            for (int j = first; j < i; ++j)
                EXPECT_FALSE(r.intersectsRect(level->getChildRect(grid, level->gridPiece(j))))
                    << "and piece " << j + 1;
        }
    }
}

TEST_F(ConstructionTest, AnItemPickedUpOnItsWayBackFollowsTheFinger) {
    // Item 1 armed as the truck's chain leaves it.
    level->itemReady[0] = true;
    Node* item = level->shopItem(0);
    down(kShelf[0]);
    ASSERT_TRUE(level->itemDragged[0]);
    move(Vec2(420, 520));
    up(Vec2(420, 520));
    EXPECT_FALSE(level->itemDragged[0]);
    EXPECT_TRUE(level->itemReady[0]);
    frames(6);  // part of the way back
    const Vec2 halfway = item->getPosition();
    ASSERT_NE(halfway, kShelf[0]);
    ASSERT_NE(halfway, Vec2(420, 520));
    down(halfway);
    ASSERT_TRUE(level->itemDragged[0]);
    move(Vec2(300, 500));
    // Held past the moment the first release would have restarted its wiggle: it stays still
    // in the finger.
    const size_t held = mark();
    wait(0.6);
    EXPECT_FALSE(traced(held, {"\"anim\":\"ItemAni1\""}));
    EXPECT_EQ(item->getPosition(), Vec2(300, 500));
    up(Vec2(300, 500));
    wait(0.4);
    EXPECT_EQ(item->getPosition(), kShelf[0]);
}

}  // namespace
}  // namespace qm::test
