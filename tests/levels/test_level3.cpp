// Level 3, the invitation card: its content as the level's logic needs it (what starts hidden,
// the rest frames, touched nodes where the touch is expected) and the rules the walkthrough
// does not reach: a thing let go outside the trolley, the page arrows in every case, the card's
// lines on their timings, the camera's gate and a failed photo.
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/runner.h"
#include "engine/core/sprite.h"
#include "engine/core/texture.h"
#include "engine/input/events.h"
#include "engine/timeline/scene_file.h"
#include "levels/GamePlayScenceInvitationCard/GamePlayScenceInvitationCard.h"
#include "tests/levels/level_fixture.h"

namespace qm::test {
namespace {

// The pointing hand's fingertip, from the centre of "hand-XS.png" (a 90 x 90 picture).
constexpr Vec2 kFingertip{-23, 32};
const Vec2 kHome[5] = {{109.56f, 544.56f},
                       {100.54f, 434.02f},
                       {123.42f, 349.02f},
                       {159.39f, 247.66f},
                       {370.95f, 251.43f}};
// The grid's slots on screen: the panel's corner (12, 30) plus the slot's place in it.
const Vec2 kSlotOnScreen[3] = {{81, 375}, {81, 255}, {81, 158}};

class InvitationCardTest : public LevelOnStage<GamePlayScenceInvitationCard> {
protected:
    std::string picture(const std::string& path) const {
        auto* s = dynamic_cast<Sprite*>(node(path));
        return s && s->getTexture() ? s->getTexture()->name() : "";
    }
    // The card as it is once written: the category buttons in, the kinds armed.
    void armDecoration() {
        for (int c = 1; c <= 3; ++c) node("CardDeco/btn" + std::to_string(c))->setScale(1);
        level->categoryEnabled.fill(true);
    }
    void chooseKind(int c) { tap(centreOf(node("CardDeco/btn" + std::to_string(c)))); }
    void nextPage() { tap(centreOf(node("gird/girdbtn1"))); }
    void previousPage() { tap(centreOf(node("gird/girdbtn2"))); }
};

TEST_F(InvitationCardTest, WhatTheLevelShowsLaterStartsHiddenOrAway) {
    frames(1);  // the panels' fade-outs of no time have run
    EXPECT_EQ(node("CardDeco")->getOpacity(), 0);
    EXPECT_EQ(node("Shoppingbg")->getOpacity(), 0);
    EXPECT_FALSE(node("gird")->isVisible());
    for (int i = 1; i <= 3; ++i) {
        const std::string n = std::to_string(i);
        EXPECT_FALSE(node("applyitem" + n)->isVisible()) << i;
        EXPECT_FLOAT_EQ(node("CardDeco/btn" + n)->getScaleX(), 0) << i;
    }
    for (int i = 1; i <= 5; ++i) EXPECT_FALSE(node("troylee/in" + std::to_string(i))->isVisible());
    for (int i = 1; i <= 2; ++i)
        EXPECT_FLOAT_EQ(node("girlpop" + std::to_string(i))->getScaleX(), 0);
    EXPECT_FALSE(node("troylee/girl")->isVisible());
    EXPECT_LT(node("PhoneButton")->getWorldBoundingBox().maxY(), 0);
    EXPECT_GT(node("CardDeco/PencilButton")->getWorldBoundingBox().minX(), 960);
    EXPECT_LT(node("girl1")->getWorldBoundingBox().maxX(), 0);
    EXPECT_GT(node("girl2")->getWorldBoundingBox().minX(), 960);
    Node* pencil = level->findNode("InviationPencil/pencil");
    ASSERT_TRUE(pencil);
    EXPECT_EQ(pencil->getOpacity(), 0);
    for (int n = 0; n < 4; ++n) EXPECT_FLOAT_EQ(level->cardText(n)->getPercentage(), 0) << n;
    EXPECT_FALSE(level->handHint()->isVisible());
}

TEST_F(InvitationCardTest, TheTimelinesRestOnTheFramesTheLevelPausesThem) {
    // Main 290: the card button at its place, full size, no pop-up.
    level->mainTimeline()->gotoFrameAndPause(290);
    EXPECT_TRUE(node("PhoneButton")->getBoundingBox().containsPoint(Vec2(480, 300)));
    EXPECT_FLOAT_EQ(node("PhoneButton")->getScaleX(), 1);
    for (int i = 1; i <= 2; ++i)
        EXPECT_FLOAT_EQ(node("girlpop" + std::to_string(i))->getScaleX(), 0);
    // Shopping: each item's rest frame shows every item still, at its size.
    auto shopping = SceneFile::createTimeline("InvitationShopping.csb");
    node("Shoppingbg")->runAction(shopping);
    for (int frame : {30, 70, 110, 150, 190}) {
        shopping->gotoFrameAndPause(frame);
        for (int i = 1; i <= 5; ++i) {
            Node* item = node("Shoppingbg/item" + std::to_string(i));
            EXPECT_FLOAT_EQ(item->getScaleX(), 1) << frame << " item " << i;
            EXPECT_FLOAT_EQ(item->getRotation(), 0) << frame << " item " << i;
            EXPECT_EQ(item->getPosition(), kHome[i - 1]) << i;
        }
    }
    // Card 70: the pencil button at its place; the kind buttons not come yet.
    auto card = SceneFile::createTimeline("invitationCardDeco.csb");
    node("CardDeco")->runAction(card);
    card->gotoFrameAndPause(70);
    EXPECT_TRUE(node("CardDeco/PencilButton")->getBoundingBox().containsPoint(Vec2(880, 300)));
    for (int c = 1; c <= 3; ++c)
        EXPECT_FLOAT_EQ(node("CardDeco/btn" + std::to_string(c))->getScaleX(), 0) << c;
    // Each drop shows its thing in the trolley and keeps the ones before it.
    auto trolley = SceneFile::createTimeline("InvitaionShoppingTrolle.csb");
    node("troylee")->runAction(trolley);
    for (int i = 1; i <= 5; ++i) {
        trolley->play("Drop" + std::to_string(i), false);
        frames(40);
        for (int j = 1; j <= 5; ++j)
            EXPECT_EQ(node("troylee/in" + std::to_string(j))->isVisible(), j <= i) << i << " " << j;
    }
}

TEST_F(InvitationCardTest, TheTouchedNodesLieWhereTheTouchIsExpected) {
    level->mainTimeline()->gotoFrameAndPause(290);
    node("CardDeco/PencilButton")->setPosition(880, 300);
    armDecoration();
    // Tested by their box in their parent's space against the screen point.
    for (const char* path : {"PhoneButton", "Shoppingbg/item1", "Shoppingbg/item5", "troylee",
                             "CardDeco/PencilButton", "CardDeco/btn1", "CardDeco/btn3"}) {
        Node* n = node(path);
        const Rect a = n->getBoundingBox(), b = n->getWorldBoundingBox();
        EXPECT_NEAR(a.minX(), b.minX(), 1e-3) << path;
        EXPECT_NEAR(a.minY(), b.minY(), 1e-3) << path;
        EXPECT_NEAR(a.maxX(), b.maxX(), 1e-3) << path;
    }
    // The grid is tested through its panel: the child's rectangle there is the one on screen.
    Node* grid = node("gird");
    grid->setVisible(true);
    for (const auto& child : grid->getChildren()) {
        const Rect a = level->getChildRect(grid, child.get()), b = child->getWorldBoundingBox();
        EXPECT_NEAR(a.minX(), b.minX(), 1e-3) << child->getName() << " " << child->getTag();
        EXPECT_NEAR(a.minY(), b.minY(), 1e-3) << child->getName() << " " << child->getTag();
    }
    // The arrows keep clear of the thumbnails' slots.
    for (const Vec2& slot : kSlotOnScreen)
        for (const char* arrow : {"gird/girdbtn1", "gird/girdbtn2"})
            EXPECT_FALSE(level->getChildRect(grid, node(arrow)).containsPoint(slot)) << arrow;
    // The hand points into the trolley; no thing touches the trolley from its shelf, and the
    // category buttons stay clear of the HUD row and the card.
    const Rect trolley = node("troylee")->getBoundingBox();
    EXPECT_TRUE(trolley.containsPoint(level->setup().handAt + kFingertip));
    for (int i = 1; i <= 5; ++i)
        EXPECT_FALSE(
            node("Shoppingbg/item" + std::to_string(i))->getBoundingBox().intersectsRect(trolley))
            << i;
    for (int c = 1; c <= 3; ++c) {
        const Rect b = node("CardDeco/btn" + std::to_string(c))->getBoundingBox();
        EXPECT_LT(b.maxY(), 580 - 42) << c;
        EXPECT_FALSE(b.intersectsRect(node("CardDeco/card")->getBoundingBox())) << c;
    }
}

TEST_F(InvitationCardTest, AThingLetGoOutsideTheTrolleyGoesHomeAndCanBeTakenAgain) {
    level->itemEnabled[1] = true;
    Node* item = node("Shoppingbg/item2");
    const size_t from = mark();
    down(kHome[1]);
    EXPECT_TRUE(level->itemDragged[1]);
    EXPECT_TRUE(level->handHint()->isVisible());
    move(Vec2(300, 300));
    EXPECT_EQ(item->getPosition(), Vec2(300, 300));
    up(Vec2(300, 300));
    const double released = now();
    EXPECT_FALSE(level->itemDragged[1]);
    EXPECT_TRUE(level->itemEnabled[1]);
    EXPECT_FALSE(level->handHint()->isVisible());
    wait(0.15);
    EXPECT_GT(item->getPosition().x, kHome[1].x + 50);  // half-way, not there yet
    wait(0.2);
    EXPECT_EQ(item->getPosition(), kHome[1]);
    wait(0.3);
    const double hint = timeOf(from, {"\"anim\":\"ItemAni2\"", "\"loop\":true"});
    EXPECT_NEAR(hint - released, 0.5, 1.5 / 60) << hint;
    // Taken again while still on its way home, it stays under the finger and does not start
    // its waiting bob there when the half second after the release is up.
    down(kHome[1]);
    move(Vec2(320, 420));
    up(Vec2(330, 420));
    down(Vec2(330, 420));
    const size_t regrab = mark();
    move(Vec2(340, 420));
    wait(0.7);
    EXPECT_EQ(item->getPosition(), Vec2(340, 420));
    EXPECT_FALSE(traced(regrab, {"\"anim\":\"ItemAni2\""}));
    // Into the trolley: gone from the shop, shown in the trolley, the next one armed 1 s later.
    move(centreOf(node("troylee")));
    EXPECT_FALSE(item->isVisible());
    EXPECT_FALSE(level->itemEnabled[1]);
    up(centreOf(node("troylee")));
    EXPECT_FALSE(level->itemEnabled[2]);
    wait(1.0);
    EXPECT_TRUE(level->itemEnabled[2]);
}

TEST_F(InvitationCardTest, OnlyAnArmedThingReactsAndOnlyTheFirstUnderTheFinger) {
    // Items 4 and 5 both armed and laid on top of each other: item 4 is taken.
    level->itemEnabled[3] = level->itemEnabled[4] = true;
    node("Shoppingbg/item5")->setPosition(kHome[3]);
    down(kHome[3]);
    EXPECT_TRUE(level->itemDragged[3]);
    EXPECT_FALSE(level->itemDragged[4]);
    up(kHome[3]);
    // Item 1 is not armed: nothing moves with the finger.
    const size_t from = mark();
    down(kHome[0]);
    move(Vec2(600, 300));
    EXPECT_FALSE(level->itemDragged[0]);
    EXPECT_LT(node("Shoppingbg/item1")->getPosition().distance(kHome[0]), 20);
    up(Vec2(600, 300));
    wait(0.6);  // its "no" is over
    EXPECT_EQ(node("Shoppingbg/item1")->getPosition(), kHome[0]);
    EXPECT_FALSE(traced(from, {"selection.mp3"}));
}

TEST_F(InvitationCardTest, AThingWhoseTurnItIsNotShowsTheOneAskedForAgain) {
    level->onCloseReturn(level, {});  // the loading overlay gone, so cues show when asked
    level->itemEnabled[1] = true;
    const size_t from = mark();
    // The cupcake touched while the party hat is asked for: it says no (a soft "no", blushing
    // and shaking its head, back at its place after), and the hat is cued again, at once.
    Node* cupcake = node("Shoppingbg/item3");
    down(kHome[2]);
    EXPECT_FALSE(level->itemDragged[2]);
    EXPECT_TRUE(traced(from, {"\"ev\":\"effect\"", "not-that.mp3"}));
    EXPECT_NE(cupcake->getColor().g, 255);
    EXPECT_TRUE(traced(from, {"\"ev\":\"hint\"", "\"node\":\"item2\"", "\"gesture\":\"drag\""}));
    EXPECT_FALSE(traced(from, {"\"ev\":\"hint\"", "\"node\":\"item3\""}));
    up(kHome[2]);
    wait(0.6);
    EXPECT_EQ(cupcake->getColor().g, 255);
    EXPECT_NEAR(cupcake->getPositionX(), kHome[2].x, 1e-3);
    EXPECT_NEAR(cupcake->getPositionY(), kHome[2].y, 1e-3);
    // Taking the hat withdraws its cue: it no longer bobs in the finger.
    down(kHome[1]);
    EXPECT_FALSE(level->cueOn(node("Shoppingbg/item2")));
    EXPECT_TRUE(traced(from, {"\"ev\":\"hint-end\"", "\"node\":\"item2\""}));
    up(kHome[1]);
}

TEST_F(InvitationCardTest, ThePageArrowsWrapAndTheKindKeepsThePage) {
    armDecoration();
    chooseKind(1);
    EXPECT_TRUE(node("gird")->isVisible());
    EXPECT_TRUE(level->gridOpen);
    struct Case {
        int from;
        bool next;
        int to;
    };
    for (const Case& k : {Case{0, false, 2}, Case{2, true, 0}, Case{0, true, 1}, Case{1, false, 0},
                          Case{1, true, 2}, Case{2, false, 1}}) {
        for (int n = 0; n < 3 && level->page() != k.from; ++n) nextPage();
        ASSERT_EQ(level->page(), k.from);
        k.next ? nextPage() : previousPage();
        EXPECT_EQ(level->page(), k.to) << k.from << (k.next ? " next" : " previous");
        // Exactly the page's three thumbnails of the kind are shown.
        for (const auto& child : node("gird")->getChildren()) {
            if (child->getTag() < 0) continue;
            const bool onPage = child->getTag() / 3 == k.to;
            auto* s = dynamic_cast<Sprite*>(child.get());
            const bool ofKind = s && s->getTexture() &&
                                s->getTexture()->name().rfind("Invitation/applyitem1/", 0) == 0;
            EXPECT_EQ(child->isVisible(), onPage && ofKind) << child->getTag();
        }
    }
    chooseKind(3);
    EXPECT_EQ(level->category(), 2);
    EXPECT_EQ(level->page(), 1);
}

TEST_F(InvitationCardTest, AThumbnailPutsItsPictureOnTheCardAndClosesTheGrid) {
    armDecoration();
    chooseKind(2);
    nextPage();
    nextPage();  // page 3: stickers 7, 8, 9
    tap(kSlotOnScreen[1]);
    EXPECT_TRUE(level->applied);
    EXPECT_TRUE(node("applyitem2")->isVisible());
    EXPECT_EQ(picture("applyitem2"), "Invitation/applyitem2/8.png");
    EXPECT_FALSE(node("gird")->isVisible());
    // The grid is closed: neither its thumbnails nor its arrows answer.
    tap(kSlotOnScreen[0]);
    EXPECT_EQ(picture("applyitem2"), "Invitation/applyitem2/8.png");
    const size_t from = mark();
    tap(Vec2(82, 68));  // where the next arrow was
    EXPECT_EQ(level->page(), 2);
    EXPECT_FALSE(traced(from, {"stop-effects"}));
    // Applying again in the same kind replaces the picture; other kinds stay as they were.
    chooseKind(2);
    tap(kSlotOnScreen[2]);
    EXPECT_EQ(picture("applyitem2"), "Invitation/applyitem2/9.png");
    EXPECT_FALSE(node("applyitem1")->isVisible());
    EXPECT_FALSE(node("applyitem3")->isVisible());
}

TEST_F(InvitationCardTest, ThePencilWritesTheFourLinesOnTheirTimings) {
    node("CardDeco/PencilButton")->setPosition(880, 300);
    level->pencilButtonEnabled = true;
    tap(Vec2(880, 300));
    EXPECT_FALSE(level->pencilButtonEnabled);
    EXPECT_FALSE(node("CardDeco/PencilButton")->isVisible());
    // From the pencil's first stroke 0.1 s after the tap: (time, expected percentages).
    struct Moment {
        double t;
        float line[4];
    };
    const double stroke = now() - 1.0 / 60 + 0.1;  // the tap's touch began a frame ago
    for (const Moment& m :
         {Moment{0.5, {50, 0, 0, 0}}, Moment{1.5, {100, 0, 0, 0}}, Moment{2.6666, {100, 50, 0, 0}},
          Moment{5.3333, {100, 100, 50, 0}}, Moment{7.1666, {100, 100, 100, 50}},
          Moment{7.8, {100, 100, 100, 100}}}) {
        wait(stroke + m.t - now());
        for (int n = 0; n < 4; ++n)
            EXPECT_NEAR(level->cardText(n)->getPercentage(), m.line[n], 3.5)
                << m.t << " line " << n;
    }
    EXPECT_TRUE(node("CardDeco/PencilButton")->isVisible());
    wait(2.5);
    for (int c = 0; c < 3; ++c) EXPECT_TRUE(level->categoryEnabled[c]) << c;
}

TEST_F(InvitationCardTest, TheCameraWaitsForADecorationAndForItsPicture) {
    const Vec2 camera = centreOf(level->cameraButton());
    const size_t from = mark();
    tap(camera);
    EXPECT_FALSE(traced(from, {"camera.mp3"}));
    EXPECT_TRUE(level->cameraReady);
    // Once something is on the card: not ready while the capture is under way (it runs after
    // the frame is drawn), ready again when it has ended.
    level->applied = true;
    runner().beginFrame();
    dispatcher().touchBegan(camera);
    runner().endFrame();
    EXPECT_TRUE(traced(from, {"\"ev\":\"effect\"", "sounds/camera.mp3"}));
    EXPECT_FALSE(level->cameraReady);
    for (auto& task : runner().takeAfterDraw()) task();
    EXPECT_FALSE(level->cameraReady) << "ready only once the file is written";
    frames(1);
    EXPECT_TRUE(traced(from, {"\"ev\":\"capture\"", "\"ok\":true"}));
    EXPECT_TRUE(level->cameraReady);
    EXPECT_TRUE(level->photoTaken());
    up(camera);
    // A failed capture makes the camera ready again too, so the child may try once more.
    engine().renderer = nullptr;
    const size_t failed = mark();
    tap(camera);
    EXPECT_TRUE(traced(failed, {"\"ev\":\"capture\"", "\"ok\":false"}));
    EXPECT_TRUE(level->cameraReady);
}

}  // namespace
}  // namespace qm::test
