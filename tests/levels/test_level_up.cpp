// The level-up overlay on a level: dead buttons before showLevel, one or two stars, the level's
// number, home, refresh and next, and no next after the last level.
#include <set>

#include "app/LevelOrder.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/texture.h"
#include "engine/input/events.h"
#include "engine/particles/particle_system.h"
#include "levels/GamePlayScenceBusinessTime/GamePlayScenceBusinessTime.h"
#include "screens/GamePlaySceneSelection.h"
#include "screens/LevelUp.h"
#include "tests/levels/frame_fixture.h"
#include "tests/levels/level_fixture.h"

namespace qm::test {
namespace {

// Drives the overlay with taps and frames, and judges it by the nodes in the scene and by the
// event trace. A test starts a fresh host, adds the overlay by hand or lets levelEnd bring it, and
// has showLevel run before it expects a button to answer. A mark taken before the action bounds
// each trace search, so events from the host's own start are not counted. The star count is
// random, so the tests about stars reseed and start again over a range of seeds.
class LevelUpTest : public LevelTest {
protected:
    // The overlay as a level adds it, without showLevel yet.
    LevelUp* addOverlay(LevelFrame* host, int level) {
        // The host's child list keeps the overlay alive once this local pointer is gone, so the
        // raw pointer returned is good only as long as the host holds it. A failed creation is
        // recorded as a failure and gives null.
        auto overlay = LevelUp::createLevelUp(nullptr, host, level);
        EXPECT_TRUE(overlay);
        if (!overlay) return nullptr;
        host->addChild(overlay, 20);
        return overlay.get();
    }
    // Resetting the runner first lets a loop call this once per case and begin each pass on a new
    // host. Pointers to an earlier host or its overlay must not be used after the call.
    FrameFixture* fixture(unsigned level = 2) {
        runner().reset();
        start(FrameFixture::scene(level));
        wait(0.5);
        return screen<FrameFixture>();
    }
    static Node* button(LevelUp* o, const char* name) {
        return o->panel()->findNode(std::string("bg/") + name);
    }
    // Null means either that the node is missing or that it is not a particle system, so one
    // ASSERT_TRUE covers both. The index starts at 1, as in the node names.
    static ParticleSystem* star(LevelUp* o, int i) {
        return dynamic_cast<ParticleSystem*>(
            o->panel()->findNode("bg/particleStar" + std::to_string(i)));
    }
};

TEST_F(LevelUpTest, ButtonsDoNothingUntilTheStarsHaveStarted) {
    FrameFixture* host = fixture();
    LevelUp* o = addOverlay(host, 2);
    ASSERT_TRUE(o);
    EXPECT_FALSE(o->isTouchEnabled());
    size_t from = mark();
    for (const char* b : {"home", "refresh", "next"}) tap(button(o, b));
    wait(1);
    EXPECT_FALSE(traced(from, {"\"ev\":\"scene\""}));

    o->showLevel();
    // The new mark is set after showLevel has returned, so the sound and the enter animation found
    // below come from a later frame, not from the call itself.
    from = mark();
    tap(button(o, "home"));  // its touch comes before the overlay's first step
    EXPECT_FALSE(traced(from, {"\"ev\":\"scene\""}));
    EXPECT_TRUE(traced(from, {"\"ev\":\"effect\"", "congradulation.mp3"}));
    EXPECT_TRUE(
        traced(from, {"\"ev\":\"anim\"", "\"node\":\"levelUpMenu\"", "\"anim\":\"enter\""}));
    EXPECT_TRUE(o->isTouchEnabled());
    tap(button(o, "home"));
    // The mark need not move: the first tap was shown to leave no scene event after it, so the one
    // found here belongs to the second tap.
    EXPECT_TRUE(traced(from, {"\"ev\":\"scene\"", "GamePlaySceneSelection", "\"fade\":0.5"}));
    wait(0.6);
    EXPECT_TRUE(screen<GamePlaySceneSelection>());
}

TEST_F(LevelUpTest, OneOrTwoStarsAtRandomNeverThree) {
    std::set<int> seen;
    for (uint32_t seed = 0; seed < 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        FrameFixture* host = fixture();
        // Seeding comes after the host has started, so random numbers drawn during its start
        // cannot shift the overlay's draw.
        seedRandom(seed);
        LevelUp* o = addOverlay(host, 2);
        ASSERT_TRUE(o);
        for (int i = 1; i <= 3; ++i) ASSERT_TRUE(star(o, i));
        const size_t from = mark();
        o->showLevel();
        frames(4);
        const int s = o->starCount();
        seen.insert(s);
        ASSERT_TRUE(s == 1 || s == 2) << s;
        EXPECT_TRUE(
            traced(from, {"\"ev\":\"anim\"", "\"anim\":\"star" + std::to_string(s) + "\""}));
        EXPECT_TRUE(star(o, 1)->isActive());
        // Star systems light up in order: a count of 1 gives on, off, off and a count of 2 gives
        // on, on, off.
        EXPECT_EQ(star(o, 2)->isActive(), s == 2);
        EXPECT_FALSE(star(o, 3)->isActive());
        EXPECT_FALSE(traced(from, {"\"anim\":\"star3\""}));
    }
    // Without this check an overlay that gave the same count for every seed would pass the loop.
    EXPECT_EQ(seen, (std::set<int>{1, 2}));
}

// One star must not look like half a score: it is one big star in the middle; two are two.
TEST_F(LevelUpTest, OneStarIsOneBigStarTwoAreTwo) {
    std::set<int> seen;
    // Stops as soon as both layouts have been seen, since each pass waits out the whole star
    // animation; ten seeds are the upper bound.
    for (uint32_t seed = 0; seed < 10 && seen.size() < 2; ++seed) {
        FrameFixture* host = fixture();
        seedRandom(seed);
        LevelUp* o = addOverlay(host, 2);
        ASSERT_TRUE(o);
        o->showLevel();
        wait(2.2);  // the star animation has ended
        const int s = o->starCount();
        seen.insert(s);
        SCOPED_TRACE(std::to_string(s) + " star(s)");
        Node* one = o->panel()->findNode("bg/star1");
        Node* two = o->panel()->findNode("bg/star2");
        ASSERT_TRUE(one && two);
        if (s == 1) {
            // The pair stands at 240 and 360, 60 to each side of 300, so a single star belongs at
            // 300. The unused second star is scaled to 0 and not merely left in its place.
            EXPECT_NEAR(one->getPositionX(), 300, 0.01);
            EXPECT_GE(one->getScaleX(), 1.4f);
            EXPECT_EQ(two->getScaleX(), 0);
        } else {
            EXPECT_NEAR(one->getPositionX(), 240, 0.01);
            EXPECT_NEAR(two->getPositionX(), 360, 0.01);
            EXPECT_NEAR(one->getScaleX(), 1, 0.01);
            EXPECT_NEAR(two->getScaleX(), 1, 0.01);
        }
    }
    EXPECT_EQ(seen, (std::set<int>{1, 2}));
}

TEST_F(LevelUpTest, ShowsTheLevelsNumberAndHasNoNextAfterTheLastLevel) {
    // The host stays on level 2 throughout, so the picture and the missing next button must follow
    // the number given to the overlay. For 4 the texture is starsPop/levelupNumebrs/4.png, spelled
    // as the asset folder is.
    for (int n : {1, 4, 9, 10}) {
        SCOPED_TRACE("level " + std::to_string(n));
        FrameFixture* host = fixture();
        LevelUp* o = addOverlay(host, n);
        ASSERT_TRUE(o);
        auto* number = dynamic_cast<Sprite*>(button(o, "levelNo"));
        ASSERT_TRUE(number && number->getTexture());
        EXPECT_EQ(number->getTexture()->name(),
                  "starsPop/levelupNumebrs/" + std::to_string(n) + ".png");
        EXPECT_FLOAT_EQ(button(o, "next")->getScaleX(), n == 10 ? 0 : 1);
        EXPECT_EQ(o->getLocalZOrder(), 20);
        EXPECT_EQ(o->panel()->getGlobalZOrder(), 10);
        EXPECT_EQ(o->panel()->getLocalZOrder(), 15);
    }
    // On level 10, a touch where next would be leaves everything as it is.
    FrameFixture* host = fixture();
    LevelUp* o = addOverlay(host, 10);
    o->showLevel();
    frames(3);
    const size_t from = mark();
    // An unchanged listener count shows that the tap and the second after it neither added nor
    // removed anything that listens for input, which the scene trace alone would not tell.
    const size_t listeners = dispatcher().listenerCount();
    tap(button(o, "next"));
    wait(1);
    EXPECT_FALSE(traced(from, {"\"ev\":\"scene\""}));
    EXPECT_EQ(dispatcher().listenerCount(), listeners);
    // Called directly, past the hidden button, with the numbers just outside the order's 1 to 10:
    // both must be ignored without a scene change.
    o->runSceneNumber(11);
    o->runSceneNumber(0);
    frames(2);
    EXPECT_FALSE(traced(from, {"\"ev\":\"scene\""}));
}

// Left alone for a few seconds, the panel shows which button goes on: next, with our hand
// above the panel and its line; after the last level, home, silent.
TEST_F(LevelUpTest, APanelLeftAloneShowsTheButtonThatGoesOn) {
    struct Case {
        unsigned level;
        const char* button;
        bool line;
    };
    // Here the host's own level matters, because levelEnd creates the overlay.
    for (const Case& k : {Case{2, "next", true}, Case{10, "home", false}}) {
        SCOPED_TRACE(k.button);
        FrameFixture* host = fixture(k.level);
        wait(7);  // past the loading overlay
        const size_t from = mark();
        host->levelEnd();
        // Together the two waits bracket the delay: no hint by 4.5 s after levelEnd, and one by
        // 5.1 s.
        wait(4.5);
        EXPECT_FALSE(traced(from, {"\"ev\":\"hint\""}));
        wait(0.6);
        EXPECT_TRUE(
            traced(from, {"\"ev\":\"hint\"", std::string("\"node\":\"") + k.button + "\""}));
        // Compared for equality, so the sound must be present for next and absent for home.
        EXPECT_EQ(traced(from, {"\"ev\":\"effect\"", "sounds/cues/next-level.mp3"}), k.line);
        LevelUp* overlay = nullptr;
        for (const auto& child : host->getChildren())
            if (auto* o = dynamic_cast<LevelUp*>(child.get())) overlay = o;
        ASSERT_TRUE(overlay);
        CueNode* c = host->cueOn(button(overlay, k.button));
        ASSERT_TRUE(c);
        EXPECT_TRUE(c->hand()->isVisible());
        EXPECT_GT(c->getLocalZOrder(), overlay->getLocalZOrder());
    }
}

TEST_F(LevelUpTest, TheOverlayNeverTakesTheTouchFromTheLevel) {
    FrameFixture* host = fixture();
    LevelUp* o = addOverlay(host, 2);
    o->showLevel();
    frames(3);
    // The counter is compared with its earlier value because the host may have counted touches
    // before. One tap must add exactly one, even with the overlay shown and touch enabled.
    const int before = host->began;
    tap(Vec2(480, 320));  // on the panel, between the buttons
    EXPECT_EQ(host->began, before + 1);
}

TEST_F(LevelUpTest, RefreshPlaysTheSameLevelAgainFromItsStart) {
    ASSERT_TRUE(isLevelBuilt(1)) << "level 1 is not in the level order (app/LevelOrder.cpp)";
    start(GamePlayScenceBusinessTime::createScene());
    auto* level = screen<GamePlayScenceBusinessTime>();
    ASSERT_TRUE(level);
    wait(3);
    level->levelEnd();
    frames(3);
    LevelUp* o = nullptr;
    for (auto& c : level->getChildren())
        if (auto* l = dynamic_cast<LevelUp*>(c.get())) o = l;
    ASSERT_TRUE(o);
    const size_t from = mark();
    tap(button(o, "refresh"));
    const double asked =
        timeOf(from, {"\"ev\":\"scene\"", "GamePlayScenceBusinessTime", "\"fade\":0.5"});
    // A negative time stands for an event that was not found; checking it here keeps the
    // difference below from being taken against a missing event.
    ASSERT_GE(asked, 0);
    EXPECT_TRUE(traced(from, {"\"ev\":\"layer\"", "\"class\":\"loading\""}));
    wait(0.6);
    auto* again = screen<GamePlayScenceBusinessTime>();
    ASSERT_TRUE(again);
    EXPECT_NE(again, level);
    const double entered = timeOf(from, {"\"ev\":\"entered\"", "GamePlayScenceBusinessTime"});
    EXPECT_NEAR(entered - asked, 0.5, 1e-6);
    // Exact equality is meant: the start sound is traced at the very moment the new level enters.
    // A missing sound fails too, since its time would be negative.
    EXPECT_EQ(timeOf(from, {"\"ev\":\"effect\"", "sounds/Businessstart.mp3"}), entered);
    // With the 0.6 s above this makes 2.1 s since the tap, just past the 0.5 s fade plus the 1.5 s
    // before girlComing.
    wait(1.5);
    EXPECT_NEAR(timeOf(from, {"\"anim\":\"girlComing\""}) - entered, 1.5, 1e-6);
    EXPECT_FALSE(again->bookReady);
}

TEST_F(LevelUpTest, NextOpensTheFollowingLevel) {
    ASSERT_TRUE(isLevelBuilt(1)) << "level 1 is not in the level order (app/LevelOrder.cpp)";
    FrameFixture* host = fixture();
    // The host is level 2, so opening level 1 also proves that next counts from the overlay's
    // number, 0 + 1, and not from the host's, which would give 3.
    LevelUp* o = addOverlay(host, 0);  // so that its next is level 1, the level this build has
    o->showLevel();
    frames(3);
    const size_t from = mark();
    tap(button(o, "next"));
    EXPECT_TRUE(traced(from, {"\"ev\":\"scene\"", "GamePlayScenceBusinessTime", "\"fade\":0.5"}));
    wait(0.6);
    EXPECT_TRUE(screen<GamePlayScenceBusinessTime>());
}

}  // namespace
}  // namespace qm::test
