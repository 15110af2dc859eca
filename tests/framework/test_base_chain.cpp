// The base screen chain's helpers that screens lean on: quadrants, the eye-following move,
// the banner squeeze, the scene change, and the sound toggle's touch gate.
#include <gtest/gtest.h>

#include "app/ContentPaths.h"
#include "app/Keys.h"
#include "engine/actions/action.h"
#include "engine/bridge/bridge.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/menu.h"
#include "engine/core/runner.h"
#include "engine/core/settings.h"
#include "engine/core/texture.h"
#include "framework/loadAd.h"
#include "tests/framework/trace_lines.h"
#include "tests/support/test_support.h"

using namespace qm;
using namespace qm::test;

namespace {

// Drives the helpers of the loadAd chain through a bare subclass, so no game screen's own logic
// mixes into the results. The fixture builds that screen on the first screen() call and runs one
// frame, which lets a test store settings or a window size beforehand. A test then calls a helper
// and checks node state together with the trace lines it left. clearTrace() marks where the
// observed stretch begins, so counts of lines depend on calling it after the screen has started.
class Screen : public loadAd {
public:
    const char* className() const override { return "Screen"; }
};

class BaseChain : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Selectors are registered through free functions, outside the fixture, so they are
        // cleared before and after each test. A callback left by one test could otherwise be found
        // by the next.
        bridge::clearSelectors();
        const std::string content = builtContent();
        // The built content is optional. Without it no search paths are added, so checks on
        // picture names have to be guarded, as the sound toggle test does.
        if (!content.empty()) {
            files().setContentRoot(content);
            addContentSearchPaths();
        }
    }
    void TearDown() override {
        bridge::clearSelectors();
        EngineTest::TearDown();
    }
    // A screen in a running scene.
    Screen* screen() {
        if (!screen_) {
            auto scene = Scene::create();
            auto s = std::make_shared<Screen>();
            scene->addChild(s);
            screen_ = s.get();
            runner().runWithScene(scene);
            frames(1);
        }
        return screen_;
    }
    // Not owning: the scene holds the screen through a shared pointer. It has to go back to null
    // whenever the runner is reset, or screen() would hand out the old screen.
    Screen* screen_ = nullptr;
};

TEST_F(BaseChain, QuadrantOfAPointSeenFromAnother) {
    struct Case {
        Vec2 a, b;
        int q;
    };
    // y grows upward, and two points that share an x or a y give 0. The rows around (480, 320)
    // show that the difference decides, not the signs of the coordinates: (10, 20) is positive but
    // lies 470 to the left and 300 below, which is quadrant 3.
    const Case cases[] = {
        {{0, 0}, {1, 1}, 1},         {{0, 0}, {-1, 1}, 2},        {{0, 0}, {-1, -1}, 3},
        {{0, 0}, {1, -1}, 4},        {{0, 0}, {1, 0}, 0},         {{0, 0}, {-1, 0}, 0},
        {{0, 0}, {0, 1}, 0},         {{0, 0}, {0, -1}, 0},        {{0, 0}, {0, 0}, 0},
        {{480, 320}, {900, 600}, 1}, {{480, 320}, {10, 600}, 2},  {{480, 320}, {10, 20}, 3},
        {{480, 320}, {900, 20}, 4},  {{480, 320}, {900, 320}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(screen()->getQuardent(c.a, c.b), c.q)
            << "a (" << c.a.x << ", " << c.a.y << "), b (" << c.b.x << ", " << c.b.y << ")";
}

TEST_F(BaseChain, EyeMoverFollowsTheTouchFromTheNodesWorldPosition) {
    Screen* s = screen();
    auto parent = Node::create();
    parent->setPosition(100, 50);
    // The scale makes the world position 100 + 2 * 10 = 120 and 50 + 2 * 10 = 70. Adding the
    // positions without it would give (110, 60), so a conversion that ignores the scale is
    // noticed.
    parent->setScale(2);
    s->addChild(parent);
    auto lens = Node::create();
    lens->setPosition(10, 10);  // world (120, 70)
    parent->addChild(lens);
    const Vec2 base(10, 10);

    // The touch is 180 right of and 130 above the node in world units. The offsets are 3 * 180 /
    // 840 = 0.643 and 3 * 130 / 570 = 0.684, added to the base without dividing by the parent's
    // scale.
    s->iMover(3, lens.get(), base, Vec2(300, 200));  // up and right: quadrant 1
    EXPECT_NEAR(lens->getPositionX(), 10 + 3 * 180.0 / 840, 1e-4);
    EXPECT_NEAR(lens->getPositionY(), 10 + 3 * 130.0 / 570, 1e-4);

    // Each call starts from the base again, because the mover works from the node's current world
    // position. Otherwise the three log lines counted below would not all read 120, 70.
    lens->setPosition(base);
    s->iMover(3, lens.get(), base, Vec2(20, 20));  // down and left: quadrant 3, negative offsets
    EXPECT_NEAR(lens->getPositionX(), 10 + 3 * -100.0 / 840, 1e-4);
    EXPECT_NEAR(lens->getPositionY(), 10 + 3 * -50.0 / 570, 1e-4);

    // Level with the node: the node goes to its world position, not back to its base.
    lens->setPosition(base);
    s->iMover(3, lens.get(), base, Vec2(300, 70));
    EXPECT_EQ(lens->getPosition(), Vec2(120, 70));

    const auto logs = linesWith(lines(), {event("log"), "eye position  = 120.000000,70.000000"});
    EXPECT_EQ(logs.size(), 3u);
    // These are the quadrants of the third and the second call. The first argument was 3 in all
    // three calls, so a single line with 3 cannot be that argument.
    EXPECT_EQ(linesWith(lines(), {event("log"), piece("text", "0")}).size(), 1u);
    EXPECT_EQ(linesWith(lines(), {event("log"), piece("text", "3")}).size(), 1u);
}

TEST_F(BaseChain, EyeMoverStopsTheNodesActions) {
    Screen* s = screen();
    auto lens = Node::create();
    s->addChild(lens);
    s->shakeNode(lens.get(), 5, 0, 0.3f);
    // Makes sure the shake is really running; without it the zero below would prove nothing.
    ASSERT_EQ(lens->getNumberOfRunningActions(), 1u);
    s->iMover(3, lens.get(), Vec2(), Vec2(600, 600));
    EXPECT_EQ(lens->getNumberOfRunningActions(), 0u);
}

// The banner squeeze of a screen once a banner height is known.
struct SqueezeCase {
    // The banner is measured in the same pixels as the window height, and scale is 1 - banner /
    // window_h.
    int window_w, window_h, banner;
    float scale;
    const char* heightLog;
};
// Googletest finds this by argument-dependent lookup and uses it to name the case in failure
// messages instead of dumping its bytes.
void PrintTo(const SqueezeCase& c, std::ostream* os) {
    *os << c.window_w << "x" << c.window_h << " banner " << c.banner;
}
class BannerSqueeze : public BaseChain, public ::testing::WithParamInterface<SqueezeCase> {};

TEST_P(BannerSqueeze, LeavesTheBannerHeightFreeAtTheTop) {
    const SqueezeCase c = GetParam();
    runner().setWindowSize(c.window_w, c.window_h);
    settings().setBoolForKey(keys::scaleY, true);
    settings().setIntegerForKey(keys::adData, c.banner);
    Screen* s = screen();
    // Starting the screen leaves trace lines too; they are dropped so that the counts below belong
    // to setSceneScale alone.
    clearTrace();
    s->setSceneScale(s);
    EXPECT_NEAR(s->getScaleY(), c.scale, 1e-5);
    EXPECT_FLOAT_EQ(s->getScaleX(), 1);
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0, 0));  // the bottom stays in place
    EXPECT_EQ(timesOf(lines(), {bridgeOut(R"({"calling_method_name":"showAd"})")}).size(), 1u);
    EXPECT_EQ(linesWith(lines(), {event("log"), piece("text", c.heightLog)}).size(), 1u);
    // With keys::scaleY stored as true the existing banner is shown and no new one is requested.
    EXPECT_TRUE(
        linesWith(
            lines(),
            {bridgeOut(
                R"({"calling_method_name":"loadAdMobBanner","calling_method_params":{"bundleid":"loadADMob"}})")})
            .empty());
}

// 100 of 640 gives 0.84375. 100 of 720 and 150 of 1080 both give 0.8611, so for those two the
// logged height is what tells the cases apart.
INSTANTIATE_TEST_SUITE_P(
    Windows, BannerSqueeze,
    ::testing::Values(
        // No height reported: not squeezed, but the banner is still shown.
        SqueezeCase{960, 640, 0, 1.0f, "device scene height 640"},
        SqueezeCase{960, 640, 100, 1.0f - 100.0f / 640, "device scene height 640"},
        // The window's own pixel height is the device height (a 16:9 window).
        SqueezeCase{1280, 720, 100, 1.0f - 100.0f / 720, "device scene height 720"},
        SqueezeCase{1920, 1080, 150, 1.0f - 150.0f / 1080, "device scene height 1080"}));

TEST_F(BaseChain, WithoutABannerTheSqueezeAsksForOneOnceAllowed) {
    Screen* s = screen();
    clearTrace();
    s->setSceneScale(s);
    EXPECT_TRUE(linesWith(lines(), {event("bridge-out")}).empty())
        << "nothing before the main menu allowed it";

    // The trace is not cleared again: the check above proved it holds no bridge call, so the one
    // request found next comes from this second call.
    settings().setBoolForKey(keys::bannerAllowed, true);
    s->setSceneScale(s);
    EXPECT_EQ(
        linesWith(
            lines(),
            {bridgeOut(
                R"({"calling_method_name":"loadAdMobBanner","calling_method_params":{"bundleid":"loadADMob"}})")})
            .size(),
        1u);
    const Selector* sel = bridge::findSelector("returnFromBanner");
    ASSERT_NE(sel, nullptr);
    EXPECT_EQ(sel->group, "bannerSel");
    // The target is held weakly, so it has to be locked before it can be compared with the screen.
    EXPECT_EQ(sel->target.lock().get(), s);
    EXPECT_FLOAT_EQ(s->getScaleY(), 1);
}

TEST_F(BaseChain, RunWithInterSceneIsRunScene) {
    // The same change from the same start, once through each, asked for inside a frame as
    // screens do: the traces match line for line, times taken from the change.
    std::vector<std::vector<std::string>> traces;
    for (int way = 0; way < 2; ++way) {
        // Both ways need the same start: a fresh runner and, since the old screen went with it, a
        // new one from screen().
        runner().reset();
        screen_ = nullptr;
        Screen* s = screen();
        clearTrace();
        auto next = Scene::create();
        next->setScreenName("Next");
        next->addChild(std::make_shared<Screen>());
        // The change is requested from an action so that it happens in the middle of a frame. The
        // lambda holds next by shared pointer, which keeps the scene alive until then.
        s->runAction(CallFunc::create(
            [s, next, way] { way == 0 ? s->runScene(next) : s->runWithInterScene(next); }));
        // 40 frames at 60 a second are 0.67 s, enough for the 0.5 s fade to end and the new scene
        // to be entered.
        frames(40);
        EXPECT_EQ(runner().getRunningScene(), next.get());
        ASSERT_FALSE(lines().empty());
        const double t0 = timeOf(lines()[0]);
        std::vector<std::string> relative;
        // Everything before the first comma is the absolute time. It is replaced by the time since
        // the first line, which leaves a number at the front that std::stod can read further down.
        for (const auto& l : lines())
            relative.push_back(std::to_string(timeOf(l) - t0) + l.substr(l.find(',')));
        traces.push_back(relative);
    }
    EXPECT_EQ(traces[0], traces[1]);
    const auto changes =
        linesWith(traces[0], {event("scene"), piece("screen", "Next"), "\"fade\":0.5"});
    ASSERT_EQ(changes.size(), 1u);
    const auto entered = linesWith(traces[0], {event("entered"), piece("screen", "Next")});
    ASSERT_EQ(entered.size(), 1u);
    EXPECT_NEAR(std::stod(entered[0]) - std::stod(changes[0]), 0.5, 0.001);
}

TEST_F(BaseChain, SoundToggleDoesNothingWhileTouchIsDisabled) {
    settings().setBoolForKey(keys::soundState, true);
    settings().setBoolForKey(keys::effectState, true);
    Screen* s = screen();
    s->addSoundButton(900, 60, s);
    ASSERT_NE(s->soundItem(), nullptr);
    auto picture = [s] {
        auto* img = s->soundItem()->getNormalImage();
        return img && img->getTexture() ? img->getTexture()->name() : std::string("(none)");
    };
    // Without built content this may be "(none)", so the unchanged picture is compared with itself
    // here and real names are checked only at the end.
    const std::string on = picture();

    s->disableSceneTouch();
    clearTrace();
    s->toggleSound();
    EXPECT_TRUE(s->isMusicOn());
    EXPECT_TRUE(linesWith(lines(), {piece("key", "soundState")}).empty());
    EXPECT_TRUE(linesWith(lines(), {event("music-volume")}).empty());
    EXPECT_EQ(picture(), on);

    // The same call now takes effect, which shows that the silence before came from the touch gate
    // and not from a button that was never wired up.
    s->enableSceneTouch();
    s->toggleSound();
    EXPECT_FALSE(s->isMusicOn());
    EXPECT_EQ(
        linesWith(lines(), {event("set"), piece("key", "soundState"), "\"value\":false"}).size(),
        1u);
    EXPECT_EQ(linesWith(lines(), {event("music-volume"), "\"volume\":0"}).size(), 1u);
    if (!builtContent().empty()) {
        EXPECT_EQ(on, "soundOn.png");
        EXPECT_EQ(picture(), "soundOff.png");
    }
}

}  // namespace
