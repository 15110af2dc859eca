// Timeline playback, to the frame.
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "tests/timeline/scene_fixtures.h"

namespace qm {
namespace {

using test::ContentTest;
using test::field;

// "ball" falls from y 700 to 100 over frames 0..60 (eased out), bounces to 160 at 90 and is
// back at 100 at 120; "flag" turns visible at 30; "face" changes picture at 20; "ball" goes to
// z 5 at 40.
const char* kBall = R"({
  "format": "quillmoor-scene", "version": 1,
  "root": { "name": "Root", "size": [960, 640], "children": [
    { "name": "ball", "pos": [0, 0] },
    { "name": "flag", "visible": false },
    { "name": "face", "type": "sprite", "image": "a.png" } ] },
  "timeline": {
    "animations": { "BallIn": [0, 60], "BallBounce": [60, 120], "Still": [30, 30] },
    "tracks": [
      { "node": "ball", "property": "position", "keys": [
          { "frame": 0, "value": [100, 700] },
          { "frame": 60, "value": [100, 100], "ease": "out" },
          { "frame": 90, "value": [100, 160], "ease": "inout" },
          { "frame": 120, "value": [100, 100] } ] },
      { "node": "ball", "property": "rotation", "keys": [
          { "frame": 10, "value": 0 }, { "frame": 20, "value": 90, "ease": "hold" } ] },
      { "node": "ball", "property": "z", "keys": [ { "frame": 0, "value": 0 }, { "frame": 40, "value": 5 } ] },
      { "node": "flag", "property": "visible", "keys": [
          { "frame": 0, "value": false }, { "frame": 30, "value": true } ] },
      { "node": "flag", "property": "opacity", "keys": [
          { "frame": 0, "value": 0 }, { "frame": 60, "value": 255 } ] },
      { "node": "face", "property": "image", "keys": [
          { "frame": 0, "value": "a.png" }, { "frame": 20, "value": "b.png" } ] },
      { "node": "face", "property": "scale", "keys": [ { "frame": 0, "value": 1 }, { "frame": 60, "value": [3, 2] } ] }
    ],
    "events": [ { "frame": 60, "name": "landed" }, { "frame": 90, "name": "top" } ] }
})";

// Each test starts with Ball.csb on the stage and its timeline attached but not playing, so it can
// call play() at once and step frames from a known state.
class TimelineTest : public ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        // The two pictures differ in size so that a test can tell from the sprite's content size
        // which one is showing.
        writePng("a.png", 10, 10);
        writePng("b.png", 20, 40);
        write("scenes/Ball.csb", kBall);
        // The tree and the timeline are made from the same file by separate calls. runAction is
        // what ties them together: the tracks name their nodes, and those names are looked up
        // below the node it runs on.
        node = SceneFile::createNode("Ball.csb");
        stage()->addChild(node);
        tl = SceneFile::createTimeline("Ball.csb");
        node->runAction(tl);
        ball = node->getChildByName("ball");
    }
    float ballY() const { return ball->getPositionY(); }

    NodePtr node;
    TimelinePtr tl;
    // A plain pointer into the tree held by node. It is valid only as long as that tree lives, so
    // a test that drops the node must not use it afterwards.
    Node* ball = nullptr;
};

TEST_F(TimelineTest, PlaysOnceToTheFrame) {
    tl->play("BallIn", false);
    // The first frame shows at once, then one frame per game frame.
    EXPECT_EQ(tl->getCurrentFrame(), 0);
    EXPECT_FLOAT_EQ(ballY(), 700);
    // framesRun counts from the step before, so 15, 15 and 30 add up to frame 60. At frame 15, t
    // is 0.25 and y is 700 - 600 * 0.578125 = 353.125; at frame 30 it is 700 - 600 * 0.875 = 175.
    struct Step {
        int framesRun, frame;
        float y;
    };
    // Eased out: 700 - 600 * (1 - (1 - t)^3).
    for (Step s : {Step{15, 15, 700 - 600 * (1 - 0.75f * 0.75f * 0.75f)}, Step{15, 30, 175},
                   Step{30, 60, 100}}) {
        frames(s.framesRun);
        EXPECT_EQ(tl->getCurrentFrame(), s.frame);
        EXPECT_NEAR(ballY(), s.y, 1e-3) << "frame " << s.frame;
    }
    EXPECT_FALSE(tl->isPlaying());  // stops on its last frame
    // Running on must neither move the ball nor wrap round, and the trace still holds the one
    // event from play().
    frames(30);
    EXPECT_EQ(tl->getCurrentFrame(), 60);
    EXPECT_FLOAT_EQ(ballY(), 100);
    auto anims = events("anim");
    ASSERT_EQ(anims.size(), 1u);
    EXPECT_EQ(field(anims[0], "node"), "Root");
    EXPECT_EQ(field(anims[0], "anim"), "BallIn");
    EXPECT_EQ(field(anims[0], "loop"), "false");
}

TEST_F(TimelineTest, HeldPropertiesAndEases) {
    Node* flag = node->getChildByName("flag");
    auto* face = node->getChildByName<Sprite>("face");
    // What every track should show at one frame. Opacity runs from 0 to 255 over 60 frames and is
    // rounded to the nearest whole number: frame 19 gives 80.75, so 81, and frame 30 gives 127.5,
    // so 128.
    struct Case {
        int frame;
        bool flagVisible;
        int flagOpacity;
        float rotation;
        Size faceSize;  // the picture decides the size
        int z;
    };
    // Visibility, picture and z do not blend; they switch on the frame of their key, which is why
    // 19 and 20 as well as 29 and 30 are tested as pairs. The last case jumps back to 5, so values
    // set by later keys must be undone.
    for (Case c :
         {Case{0, false, 0, 0, Size(10, 10), 0}, Case{19, false, 81, 0, Size(10, 10), 0},
          Case{20, false, 85, 90, Size(20, 40), 0}, Case{29, false, 123, 90, Size(20, 40), 0},
          Case{30, true, 128, 90, Size(20, 40), 0}, Case{40, true, 170, 90, Size(20, 40), 5},
          Case{5, false, 21, 0, Size(10, 10), 0}}) {
        tl->gotoFrameAndPause(c.frame);
        EXPECT_EQ(flag->isVisible(), c.flagVisible) << c.frame;
        EXPECT_EQ(flag->getOpacity(), c.flagOpacity) << c.frame;
        // "hold" keeps 0 until the key at 20 is reached
        EXPECT_FLOAT_EQ(ball->getRotation(), c.rotation) << c.frame;
        EXPECT_EQ(face->getContentSize(), c.faceSize) << c.frame;
        EXPECT_EQ(ball->getLocalZOrder(), c.z) << c.frame;
    }
    // An ease belongs to the key that ends the stretch, so the ones with no ease are linear. A
    // single number for scale counts for both axes: from (1, 1) to (3, 2), halfway is (2, 1.5).
    tl->gotoFrameAndPause(30);  // scale from 1 to [3, 2], linear: halfway
    EXPECT_FLOAT_EQ(face->getScaleX(), 2);
    EXPECT_FLOAT_EQ(face->getScaleY(), 1.5f);
    tl->gotoFrameAndPause(75);  // "inout" between 60 and 90, halfway: 130
    EXPECT_NEAR(ballY(), 130, 1e-3);
    tl->gotoFrameAndPause(500);  // past the last key: the last value
    EXPECT_FLOAT_EQ(ballY(), 100);
}

TEST_F(TimelineTest, LoopsFromLastFrameBackToFirst) {
    std::vector<std::pair<std::string, int>> seen;
    // Set before play(), because the event on the first frame fires inside that call.
    tl->setFrameEventCallFunc([&](const FrameEvent& e) {
        seen.push_back({e.name, e.frame});
        EXPECT_EQ(e.node, node.get());
    });
    int ends = 0;
    tl->setLastFrameCallFunc([&] { ++ends; });
    tl->play("BallBounce", true);
    EXPECT_EQ(seen.size(), 1u);  // "landed" is on the first frame
    // The last frame is shown for a whole game frame before the wrap: 60 steps reach 120, and it
    // takes one more to be back at 60. The end callback fires on reaching 120, not on the wrap.
    frames(60);
    EXPECT_EQ(tl->getCurrentFrame(), 120);
    EXPECT_EQ(ends, 1);
    frames(1);
    EXPECT_EQ(tl->getCurrentFrame(), 60);
    EXPECT_TRUE(tl->isPlaying());
    frames(30);
    EXPECT_EQ(tl->getCurrentFrame(), 90);
    // The second "landed" comes from the wrap back to frame 60, so an event on the first frame
    // fires on each round.
    const std::vector<std::pair<std::string, int>> want{
        {"landed", 60}, {"top", 90}, {"landed", 60}, {"top", 90}};
    EXPECT_EQ(seen, want);
}

// BallIn is cut off at frame 10 and never reaches its end, so its end callback must stay silent.
// Both calls to play() are traced all the same.
TEST_F(TimelineTest, StartingAnotherAnimationReplacesIt) {
    int bounceEnds = 0, inEnds = 0;
    tl->setAnimationEndCallFunc("BallBounce", [&] { ++bounceEnds; });
    tl->setAnimationEndCallFunc("BallIn", [&] { ++inEnds; });
    tl->play("BallIn", false);
    frames(10);
    tl->play("BallBounce", false);
    EXPECT_EQ(tl->getCurrentFrame(), 60);
    EXPECT_EQ(tl->currentAnimation(), "BallBounce");
    frames(60);
    EXPECT_EQ(tl->getCurrentFrame(), 120);
    EXPECT_EQ(bounceEnds, 1);
    EXPECT_EQ(inEnds, 0);
    EXPECT_EQ(events("anim").size(), 2u);
}

TEST_F(TimelineTest, ACallbackMayStartTheNextAnimation) {
    // The callback calls play() while the timeline is still in the middle of its own step.
    // Whatever that step does afterwards must not stop the new animation or overwrite its frame.
    tl->setAnimationEndCallFunc("BallIn", [&] { tl->play("BallBounce", true); });
    tl->play("BallIn", false);
    frames(60);
    // BallIn ends on frame 60 and BallBounce begins there, so the frame number alone could not
    // tell them apart. The name does, and the five frames that follow show that it really runs.
    EXPECT_EQ(tl->currentAnimation(), "BallBounce");
    EXPECT_EQ(tl->getCurrentFrame(), 60);
    frames(5);
    EXPECT_EQ(tl->getCurrentFrame(), 65);
}

// stop() neither rewinds nor jumps to the end. The ball stays where frame 20 put it, about y 278,
// and the frame counter stays with it.
TEST_F(TimelineTest, StopKeepsTheFrameShown) {
    tl->play("BallIn", false);
    frames(20);
    const float y = ballY();
    tl->stop();
    frames(20);
    EXPECT_EQ(tl->getCurrentFrame(), 20);
    EXPECT_FLOAT_EQ(ballY(), y);
    EXPECT_FALSE(tl->isPlaying());
}

TEST_F(TimelineTest, PausedAtAFrameAndTheGameMayMoveTheNode) {
    tl->play("BallBounce", true);
    frames(5);
    tl->stop();
    tl->gotoFrameAndPause(90);
    EXPECT_FLOAT_EQ(ballY(), 160);
    ball->setPosition(1, 2);  // paused: the timeline leaves it alone
    frames(10);
    EXPECT_EQ(ball->getPosition(), Vec2(1, 2));
    // Only gotoFrameAndPause leaves this kind of event; the stop() before it does not add a second
    // one.
    auto p = events("anim-pause");
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(field(p[0], "node"), "Root");
    EXPECT_EQ(field(p[0], "frame"), "90");
}

TEST_F(TimelineTest, PausedBeforeItRunsShowsTheFrameOnceItRuns) {
    auto other = SceneFile::createNode("Ball.csb");
    auto t2 = SceneFile::createTimeline("Ball.csb");
    // The timeline has no node yet, so it can only remember the frame. It is applied when
    // runAction attaches it to a node on the stage, with no game frame in between. The file puts
    // the ball at y 0, so 100 can only come from the timeline.
    t2->gotoFrameAndPause(120);
    stage()->addChild(other);
    other->runAction(t2);
    EXPECT_FLOAT_EQ(other->getChildByName("ball")->getPositionY(), 100);
}

// The timeline is attached and playing, but its node is not on the stage, so the frames that pass
// are not counted. Once the node is added it goes on from frame 0 without catching up.
TEST_F(TimelineTest, AdvancesOnlyWhileItsNodeRuns) {
    auto off = SceneFile::createNode("Ball.csb");  // never added to the stage
    auto t2 = SceneFile::createTimeline("Ball.csb");
    off->runAction(t2);
    t2->play("BallIn", false);
    frames(10);
    EXPECT_EQ(t2->getCurrentFrame(), 0);
    stage()->addChild(off);
    frames(10);
    EXPECT_EQ(t2->getCurrentFrame(), 10);
}

TEST_F(TimelineTest, StopAllActionsRemovesItAndPlayBringsItBack) {
    tl->play("BallIn", false);
    frames(10);
    // This detaches the timeline but does not reset it: the frame stays at 10 and the node it
    // belonged to is remembered, so play() can attach it there again.
    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    frames(10);
    EXPECT_EQ(tl->getCurrentFrame(), 10);
    tl->play("BallBounce", false);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    frames(10);
    EXPECT_EQ(tl->getCurrentFrame(), 70);
    // Playing again while attached does not double the speed.
    tl->play("BallBounce", false);
    frames(10);
    EXPECT_EQ(tl->getCurrentFrame(), 70);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(TimelineTest, RemovedWithItsNodeAndHarmlessAfterwards) {
    tl->play("BallIn", true);
    frames(5);
    node->removeFromParent();
    node.reset();  // the node is gone; the test still holds the timeline
    frames(5);
    EXPECT_EQ(tl->getCurrentFrame(), 5);
    // With no node left these calls have nothing to move, yet they still keep the frame count: the
    // jump to 3 is recorded, and the frames after it change nothing.
    tl->play("BallBounce", false);
    tl->gotoFrameAndPause(3);
    frames(2);
    EXPECT_EQ(tl->getCurrentFrame(), 3);
}

TEST_F(TimelineTest, UnknownAnimationChangesNothing) {
    tl->play("BallIn", false);
    frames(10);
    // Drops the event of the first play(), so the checks below see only what the unknown name
    // causes. The running animation goes on undisturbed from 10 to 15.
    clearTrace();
    tl->play("NoSuch", true);
    EXPECT_EQ(missing(), std::vector<std::string>{"animation:NoSuch"});
    EXPECT_TRUE(events("anim").empty());
    frames(5);
    EXPECT_EQ(tl->getCurrentFrame(), 15);
    EXPECT_EQ(tl->currentAnimation(), "BallIn");
}

// A character's own file, and a level that holds two copies of it as nested files.
const char* kGirl = R"({
  "format": "quillmoor-scene", "version": 1,
  "root": { "name": "G", "children": [
    { "name": "Main", "children": [ { "name": "faceBone", "children": [
      { "name": "lenBone", "children": [ { "name": "len", "pos": [1, 1] } ] } ] } ] } ] },
  "timeline": { "animations": { "HeadAni": [0, 20] },
    "tracks": [ { "node": "faceBone/len", "property": "position",
                  "keys": [ { "frame": 0, "value": [0, 0] }, { "frame": 20, "value": [20, 10] } ] } ] }
})";
// The two copies sit at different depths, one directly under the root and one inside "cart", and
// both contain a node called "len". A lookup that began at the root of the level could move the
// wrong one.
const char* kShop = R"({
  "format": "quillmoor-scene", "version": 1,
  "root": { "name": "Shop", "children": [
    { "name": "girl1", "type": "file", "file": "Girl1.csb", "pos": [100, 0] },
    { "name": "cart", "children": [ { "name": "girl2", "type": "file", "file": "Girl1.csb" } ] } ] }
})";

TEST_F(ContentTest, ATimelineOfOneFileRunsOnANodeOfAnotherTree) {
    write("Armatures/Girl1.csb", kGirl);
    write("scenes/Shop.csb", kShop);
    // Has to come before the scene is created, since both the level and the timeline ask for
    // Girl1.csb without a folder.
    files().addSearchPath("Armatures");
    auto shop = SceneFile::createNode("Shop.csb");
    stage()->addChild(shop);
    Node* girl2 = shop->findNode("cart/girl2");
    auto t = SceneFile::createTimeline("Girl1.csb");
    girl2->runAction(t);
    t->play("HeadAni", false);
    frames(10);
    // Frame 10 of 20 is halfway from (0, 0) to (20, 10). The track says "faceBone/len" although
    // lenBone lies between the two, so a path may skip levels.
    EXPECT_EQ(girl2->findNode("len")->getPosition(), Vec2(10, 5));
    EXPECT_EQ(shop->findNode("girl1/len")->getPosition(),
              Vec2(1, 1));  // the other copy is untouched
    EXPECT_EQ(field(events("anim")[0], "node"), "girl2");

    // Moved to the other girl: names are looked up again there.
    Node* girl1 = shop->findNode("girl1");
    // The timeline moves over to the new node. What it last wrote to girl2 stays there, so that
    // copy keeps (10, 5) while girl1 runs to the end.
    girl1->runAction(t);
    t->play("HeadAni", false);
    frames(20);
    EXPECT_EQ(girl1->findNode("len")->getPosition(), Vec2(20, 10));
    EXPECT_EQ(girl2->findNode("len")->getPosition(), Vec2(10, 5));
    EXPECT_TRUE(missing().empty());
}

TEST_F(ContentTest, ATrackWithoutItsNodeIsReportedOncePerNode) {
    write("scenes/Girl1.csb", kGirl);
    auto bare = Node::create();
    bare->setName("bare");
    stage()->addChild(bare);
    auto t = SceneFile::createTimeline("Girl1.csb");
    bare->runAction(t);
    t->play("HeadAni", true);
    // 30 frames take the loop past its end at 20, and play() is then called again. Neither may
    // repeat the report, and the animation goes on although its track has nothing to move.
    frames(30);
    t->play("HeadAni", true);
    EXPECT_EQ(missing(), std::vector<std::string>{"node:faceBone/len"});
    EXPECT_TRUE(t->isPlaying());
}

// The cubic curves by hand: In is 0.5^3 = 0.125, Out is 1 - 0.5^3 = 0.875, and InOut in its first
// half is 4 * t^3, which gives 4 * 0.25^3 = 0.0625. Meeting 0 and 1 exactly matters because
// otherwise a value would jump when it reaches its key.
TEST(KeyEase, CurvesMeetTheirEnds) {
    for (KeyEase e : {KeyEase::Linear, KeyEase::In, KeyEase::Out, KeyEase::InOut}) {
        EXPECT_FLOAT_EQ(keyEase(e, 0), 0);
        EXPECT_FLOAT_EQ(keyEase(e, 1), 1);
    }
    EXPECT_FLOAT_EQ(keyEase(KeyEase::In, 0.5f), 0.125f);
    EXPECT_FLOAT_EQ(keyEase(KeyEase::Out, 0.5f), 0.875f);
    EXPECT_FLOAT_EQ(keyEase(KeyEase::InOut, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(keyEase(KeyEase::InOut, 0.25f), 0.0625f);
}

}  // namespace
}  // namespace qm
