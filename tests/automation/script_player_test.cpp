// Scripts played on a small scene in-process: timing of every command to the frame, node
// references, the trace they leave and the picture a `shot` takes.
#include <gtest/gtest.h>

#include "engine/actions/action.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/menu.h"
#include "engine/core/runner.h"
#include "engine/core/sprite.h"
#include "engine/input/events.h"
#include "engine/platform/headless/offscreen_renderer.h"
#include "tests/automation/fixture.h"

namespace qm::test {
namespace {

using Status = automation::ScriptPlayer::Status;

// Each part of the scene has its own colour, so one sampled pixel tells which part was drawn there
// and in which state.
const Color3B kCream{255, 246, 233}, kSky{143, 211, 255}, kMint{127, 224, 196},
    kLilac{180, 156, 255}, kPink{255, 126, 182};

class TestScreen : public Layer {
public:
    // `until screen` compares its argument with this name, and the trace's scene event reports it,
    // so the two screens must return different names.
    const char* className() const override { return "TestScreen"; }
};
class OtherScreen : public Layer {
public:
    const char* className() const override { return "OtherScreen"; }
};

class ScriptPlayerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir_ = tempDir();
        engine().renderer = &offscreen_;
    }
    // The runner lets its scene go while the renderer is still installed. The engine holds only a
    // pointer to offscreen_, a member of this fixture, so the pointer is cleared before the
    // fixture is destroyed.
    void TearDown() override {
        runner().reset();
        engine().renderer = nullptr;
        EngineTest::TearDown();
    }

    // Cream backdrop; a mint menu button "button" at (480, 140) that turns the backdrop sky
    // blue; a pink box "box" at (760, 320) that follows the finger.
    void buildScene() {
        auto scene = Scene::create();
        auto screen = std::make_shared<TestScreen>();
        scene->addChild(screen);
        auto backdrop = ColourBox::create(Size(960, 640), kCream);
        backdrop->setName("backdrop");
        // At z -1 the backdrop is drawn under the button and the box, so it shows only where
        // neither covers it.
        screen->addChild(backdrop, -1);
        auto item = std::make_shared<MenuItemImage>();
        item->setName("button");
        item->setNormalImage(Sprite::create(writePicture(dir_, "normal", 120, 80, kMint)));
        item->setSelectedImage(Sprite::create(writePicture(dir_, "pressed", 120, 80, kLilac)));
        // The callback borrows the backdrop by plain pointer. The backdrop and the button hang
        // under the same screen, which keeps both alive.
        ColourBox* bd = backdrop.get();
        item->setCallback([bd](Node*) {
            // The message becomes a log event stamped with the game time, which is how a test
            // learns on which frame the button fired.
            qm::log("pressed");
            bd->setColor(kSky);
        });
        item->setPosition(480, 140);
        auto menu = Menu::create({item});
        menu->setName("menu");
        screen->addChild(menu, 1);
        auto box = ColourBox::create(Size(80, 80), kPink);
        box->setName("box");
        // With the anchor in the middle, the position is the centre of the box: at (200, 450) it
        // covers 160 to 240 across and 410 to 490 up.
        box->setAnchorPoint(Vec2(0.5f, 0.5f));
        box->setPosition(760, 320);
        screen->addChild(box, 2);
        auto drag = TouchListener::create();
        drag->setSwallowTouches(true);
        ColourBox* b = box.get();
        // Returning true claims the touch, and the moves and the end then come to this listener. A
        // touch outside the box is refused, so a tap on the button does not drag the box along.
        drag->onTouchBegan = [b](Touch* t) {
            return b->getBoundingBox().containsPoint(t->getLocation());
        };
        // The centre goes straight to the finger with no grab offset, so the box ends exactly
        // where a drag ends.
        drag->onTouchMoved = [b](Touch* t) { b->setPosition(t->getLocation()); };
        drag->onTouchEnded = [](Touch*) { qm::log("dropped"); };
        dispatcher().addEventListenerWithSceneGraphPriority(drag, b);
        runner().runWithScene(scene);
    }

    // Records every touch phase with the frame it arrived on.
    struct Seen {
        char phase;
        Vec2 p;
        // This is the runner's running count, not one that starts with the script; tests take the
        // count before play away from it.
        uint64_t frame;
    };
    void recordTouches() {
        auto l = TouchListener::create();
        l->onTouchBegan = [this](Touch* t) {
            seen_.push_back({'b', t->getLocation(), runner().frameCount()});
            // Each touch must be claimed here, or its moves and its end would not be recorded.
            return true;
        };
        l->onTouchMoved = [this](Touch* t) {
            seen_.push_back({'m', t->getLocation(), runner().frameCount()});
        };
        l->onTouchEnded = [this](Touch* t) {
            seen_.push_back({'e', t->getLocation(), runner().frameCount()});
        };
        dispatcher().addEventListenerWithFixedPriority(l, 1);
        listeners_.push_back(l);
    }

    std::string dir_;
    OffscreenRenderer offscreen_;
    std::vector<Seen> seen_;
    std::vector<std::shared_ptr<EventListener>> listeners_;
};

TEST_F(ScriptPlayerTest, TapDragAndShotLeaveTheirTraceAndPicture) {
    buildScene();
    std::string error;
    const Status s = play(
        "wait 0.1\n"
        "tap @button\n"
        "drag @box 200 450 0.25\n"
        "probe @box\n"
        "shot scene\n",
        dir_ + "/shots", &error);
    ASSERT_EQ(s, Status::Finished) << error;

    // wait: frames 0-5; tap: down on 6, up on 7; drag: down on 8, moves on 9-23, up on 24;
    // probe and shot on frame 25.
    const auto logs = events("log");
    ASSERT_EQ(logs.size(), 2u);
    // The button fires on the release, not the press: frame 7 at 60 frames a second is 7 / 60 =
    // 0.117 s. The drop on frame 24 gives 0.400 in the same way.
    EXPECT_EQ(logs[0], "{\"t\":0.117,\"ev\":\"log\",\"text\":\"pressed\"}");
    EXPECT_EQ(logs[1], "{\"t\":0.400,\"ev\":\"log\",\"text\":\"dropped\"}");
    const auto probes = events("probe");
    ASSERT_EQ(probes.size(), 1u);
    // Frame 25 gives 25 / 60 = 0.417 s. The "box" entry is the left and bottom edge and then the
    // size, so its corner is 40 points below and left of "pos".
    EXPECT_EQ(probes[0],
              "{\"t\":0.417,\"ev\":\"probe\",\"node\":\"box\",\"visible\":true,\"opacity\":255,"
              "\"pos\":[200,450],\"box\":[160,410,80,80],\"scale\":[1,1]}");

    Picture pic;
    ASSERT_TRUE(pic.load(dir_ + "/shots/scene.png"));
    EXPECT_EQ(pic.w, 960);
    EXPECT_EQ(pic.h, 640);
    EXPECT_TRUE(near(pic.atDesign(200, 450), kPink));  // the box where it was dropped
    EXPECT_TRUE(near(pic.atDesign(760, 320), kSky));   // where it was, the tapped backdrop
    // Mint rather than lilac shows that the button went back to its normal picture after the tap.
    EXPECT_TRUE(near(pic.atDesign(480, 140), kMint));  // the button, released
    EXPECT_TRUE(near(pic.atDesign(20, 620), kSky));
}

TEST_F(ScriptPlayerTest, ShotFollowsTheWindowSize) {
    // The size is set before the scene is built and run, so the shot's frame is drawn at 1280 x
    // 720.
    runner().setWindowSize(1280, 720);
    buildScene();
    std::string error;
    ASSERT_EQ(play("shot wide\n", dir_, &error), Status::Finished) << error;
    Picture pic;
    ASSERT_TRUE(pic.load(dir_ + "/wide.png"));
    EXPECT_EQ(pic.w, 1280);
    EXPECT_EQ(pic.h, 720);
    // The design is stretched on each axis: the box's corners land at 4/3 and 9/8 of theirs.
    EXPECT_TRUE(near(pic.atDesign(722, 282), kPink));
    // The box covers 720 to 800 across and 280 to 360 up. The pink samples lie 2 points inside
    // opposite corners and the cream ones 4 points outside the left and top edges, so a stretch
    // that is wrong on either axis shows.
    EXPECT_TRUE(near(pic.atDesign(798, 358), kPink));
    EXPECT_TRUE(near(pic.atDesign(716, 320), kCream));
    EXPECT_TRUE(near(pic.atDesign(760, 364), kCream));
}

TEST_F(ScriptPlayerTest, TouchPhasesArriveOnTheirFrames) {
    stage();
    recordTouches();
    // Frames may have run before this point, so all expected frames are counted from here.
    const uint64_t f0 = runner().frameCount();
    std::string error;
    ASSERT_EQ(play("down 100 100\n"
                   "jiggle 100 100 3\n"
                   "move 50 60\n"
                   "up 50 60\n"
                   "drag 0 0 30 60 0.05\n"
                   "tap 5 6\n"
                   "wait 0\n"
                   "key back\n",
                   dir_, &error),
              Status::Finished)
        << error;
    struct Want {
        char phase;
        float x, y;
        uint64_t frame;
    };
    // The finger goes down on frame 0, and the jiggle gives one move a frame, 6 points left, right
    // and left of 100. The drag's 0.05 s is 3 frames, so it moves by thirds, (10, 20) at a time,
    // between its down on 6 and its up on 10. `wait 0` takes no frame.
    const Want want[] = {
        {'b', 100, 100, 0}, {'m', 94, 100, 1}, {'m', 106, 100, 2}, {'m', 94, 100, 3},
        {'m', 50, 60, 4},   {'e', 50, 60, 5},  {'b', 0, 0, 6},     {'m', 10, 20, 7},
        {'m', 20, 40, 8},   {'m', 30, 60, 9},  {'e', 30, 60, 10},  {'b', 5, 6, 11},
        {'e', 5, 6, 12},
    };
    // An assert, because the loop below uses the index of seen_ to read want and must not run past
    // its end.
    ASSERT_EQ(seen_.size(), std::size(want));
    for (size_t i = 0; i < seen_.size(); ++i) {
        EXPECT_EQ(seen_[i].phase, want[i].phase) << i;
        EXPECT_NEAR(seen_[i].p.x, want[i].x, 1e-4) << i;
        EXPECT_NEAR(seen_[i].p.y, want[i].y, 1e-4) << i;
        EXPECT_EQ(seen_[i].frame - f0, want[i].frame) << i;
    }
    // `key back` took frame 13 and the script ended before another frame began.
    EXPECT_EQ(runner().frameCount() - f0, 14u);
}

TEST_F(ScriptPlayerTest, KeyBackIsPressedAndReleasedOnOneFrame) {
    stage();
    std::vector<std::pair<char, int>> keys;
    auto l = KeyListener::create();
    l->onKeyPressed = [&](KeyCode k) { keys.push_back({'p', int(k)}); };
    l->onKeyReleased = [&](KeyCode k) { keys.push_back({'r', int(k)}); };
    dispatcher().addEventListenerWithFixedPriority(l, 1);
    ASSERT_EQ(play("key back\n", dir_), Status::Finished);
    // Both callbacks get the same key code, 6 as a number, and the press comes before the release.
    // Comparing the whole list also rules out a repeated press.
    EXPECT_EQ(keys, (std::vector<std::pair<char, int>>{{'p', 6}, {'r', 6}}));
}

TEST_F(ScriptPlayerTest, NodeReferencesFollowDrawingOrderAndAncestors) {
    // Drawing order: "inner" at z -1 first, then "outer" (holding mid/inner), then a later
    // plain "inner". "@outer/inner" skips the first and takes the one below "outer".
    Scene* scene = stage();
    // The parent keeps the new box alive, so a plain pointer can be returned. These boxes are
    // placed by their bottom-left corner, so one at (100, 100) has its centre at (105, 105).
    auto addBox = [](Node* parent, const char* name, Vec2 pos, int z) {
        auto b = ColourBox::create(Size(10, 10), Color3B{});
        b->setName(name);
        b->setPosition(pos);
        parent->addChild(b, z);
        return b.get();
    };
    addBox(scene, "inner", Vec2(100, 100), -1);
    Node* outer = addBox(scene, "outer", Vec2(400, 300), 0);
    // The scale makes an offset inside "outer" count double on screen, so a lookup or tap that
    // used local coordinates would miss. The centre of "mid" is at 400 + 2 * (5 + 5) = 420 across.
    outer->setScale(2);
    Node* mid = addBox(outer, "mid", Vec2(5, 5), 0);
    addBox(mid, "inner", Vec2(10, 0), 0);
    addBox(scene, "inner", Vec2(700, 100), 1);
    struct Case {
        const char* ref;
        float cx, cy;
    };
    // An ancestor in a reference need not be the direct parent: "outer/inner" finds the same node
    // as "outer/mid/inner".
    const Case cases[] = {
        {"inner", 105, 105},        // the first in drawing order (z -1)
        {"outer/inner", 440, 320},  // (400 + 2 * (5 + 10 + 5), 300 + 2 * (5 + 0 + 5))
        {"outer/mid/inner", 440, 320},
        {"mid", 420, 320},
    };
    for (const Case& c : cases) {
        Node* n = automation::findNodeRef(c.ref);
        ASSERT_NE(n, nullptr) << c.ref;
        const Vec2 centre = n->getWorldBoundingBox().center();
        EXPECT_NEAR(centre.x, c.cx, 1e-3) << c.ref;
        EXPECT_NEAR(centre.y, c.cy, 1e-3) << c.ref;
    }
    // Both names exist, but "outer" is not below "mid", so the order of the names in a reference
    // matters.
    EXPECT_EQ(automation::findNodeRef("mid/outer"), nullptr);
    EXPECT_EQ(automation::findNodeRef("nothing"), nullptr);

    recordTouches();
    // A tap on a node lands on the centre of its box on screen, with the parents' scale and
    // position counted in.
    ASSERT_EQ(play("tap @outer/inner\n", dir_), Status::Finished);
    ASSERT_EQ(seen_.size(), 2u);
    EXPECT_NEAR(seen_[0].p.x, 440, 1e-3);
    EXPECT_NEAR(seen_[0].p.y, 320, 1e-3);
}

TEST_F(ScriptPlayerTest, RunTimeErrorsStopAtTheirLine) {
    stage();
    struct Case {
        const char* script;
        const char* error;
        uint64_t frames;  // frames run before the failure
    };
    // A command that fails at once adds no frame, so the first case counts just the 3 frames of
    // its 0.05 s wait. The `until` case counts 6 for the wait and 12 for its 0.2 s limit, 18 in
    // all.
    const Case cases[] = {
        {"wait 0.05\ntap @nothing\nwait 1", "test.txt:2: no node \"@nothing\" in the running scene",
         3},
        {"drag 1 1 @gone 0.5", "test.txt:1: no node \"@gone\" in the running scene", 0},
        {"probe @gone", "test.txt:1: no node \"@gone\" in the running scene", 0},
        {"probe 5000 5000", "test.txt:1: no node at 5000 5000", 0},
        {"wait 0.1\nuntil screen Nowhere 0.2",
         "test.txt:2: screen Nowhere did not come within 0.2 s (the running screen is Scene)", 18},
        {"bridge {\"a\":1}", "test.txt:1: no bridge is connected to take \"bridge\"", 0},
    };
    // The hook is shared by the whole program, so it is cleared here to make sure the last case
    // finds no bridge.
    automation::setBridgeHook(nullptr);
    for (const Case& c : cases) {
        // All the cases play on the same scene one after another, so each counts its own frames
        // from a fresh start value.
        const uint64_t f0 = runner().frameCount();
        std::string error;
        EXPECT_EQ(play(c.script, dir_, &error), Status::Failed) << c.script;
        EXPECT_EQ(error, c.error) << c.script;
        EXPECT_EQ(runner().frameCount() - f0, c.frames) << c.script;
    }
}

TEST_F(ScriptPlayerTest, UntilScreenWaitsForTheSceneChange) {
    buildScene();
    Scene* first = runner().getRunningScene();
    // The change is asked for from inside a frame, 0.5 s into the run, while the script is already
    // waiting in its second `until`.
    first->runAction(Sequence::create(DelayTime::create(0.5), CallFunc::create([] {
                                          auto next = Scene::create();
                                          auto screen = std::make_shared<OtherScreen>();
                                          auto marker = ColourBox::create(Size(10, 10), Color3B{});
                                          marker->setName("marker");
                                          screen->addChild(marker);
                                          next->addChild(screen);
                                          runner().replaceScene(next, 0.5f);
                                      })));
    std::string error;
    // A limit of 0 is enough when the screen is already there. The probe then looks for "marker",
    // which exists only in the new scene, so it fails if the script goes on too early.
    ASSERT_EQ(play("until screen TestScreen 0\nuntil screen OtherScreen 2\nprobe @marker\n", dir_,
                   &error),
              Status::Finished)
        << error;
    const auto scenes = events("scene");
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_NE(scenes[1].find("\"screen\":\"OtherScreen\""), std::string::npos);
    // The script goes on with the first frame after the one that asked for the change.
    const auto probes = events("probe");
    ASSERT_EQ(probes.size(), 1u);
    // substr(5) skips the five characters before the time, and stod stops at the comma after it.
    // Times are written to three decimals, so two roundings of up to 0.0005 each explain the
    // tolerance of 0.001.
    EXPECT_NEAR(std::stod(probes[0].substr(5)) - std::stod(scenes[1].substr(5)), 1.0 / 60, 1e-3)
        << scenes[1] << "\n"
        << probes[0];
}

TEST_F(ScriptPlayerTest, BridgeBackgroundAndForegroundReachTheirHooks) {
    stage();
    std::vector<std::string> calls;
    // The hook holds a reference to the local calls list, so it has to be removed before this test
    // returns.
    automation::setBridgeHook([&](const std::string& json) { calls.push_back("bridge " + json); });
    // These hooks record the call and also stop or start the loop themselves. The script still
    // gets through its wait while the loop is stopped, or "foreground" would not be reached.
    automation::ScriptPlayer::Hooks hooks{[&] {
                                              calls.push_back("background");
                                              runner().stopAnimation();
                                          },
                                          [&] {
                                              calls.push_back("foreground");
                                              runner().startAnimation();
                                          }};
    const Status s = play(
        "bridge {\"CPPFunctionToBeCalled\":\"returnFromAD\"}  \n"
        "background\nwait 0.05\nforeground\nquit\nbridge never\n",
        dir_, nullptr, hooks);
    automation::setBridgeHook(nullptr);
    EXPECT_EQ(s, Status::Finished);
    // The two spaces after the JSON text are passed on unchanged. "bridge never" is missing from
    // the list because `quit` ends the script before it.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"bridge {\"CPPFunctionToBeCalled\":\"returnFromAD\"}  ",
                                        "background", "foreground"}));
    EXPECT_TRUE(runner().isAnimating());
}

TEST_F(ScriptPlayerTest, BackgroundWithoutHooksStopsTheLoop) {
    Scene* scene = stage();
    auto mover = ColourBox::create(Size(1, 1), Color3B{});
    scene->addChild(mover);
    mover->runAction(MoveBy::create(1, Vec2(60, 0)));  // a point a frame
    ASSERT_EQ(play("wait 0.1\n", dir_), Status::Finished);
    const float x = mover->getPositionX();
    // Some movement is needed first; with x still at 0, standing still later would prove nothing.
    EXPECT_GT(x, 0);
    // The loop stays stopped when this script ends, so the next one starts in the background and
    // has to call `foreground` itself.
    ASSERT_EQ(play("background\nwait 0.5\n", dir_), Status::Finished);
    EXPECT_FALSE(runner().isAnimating());
    EXPECT_EQ(mover->getPositionX(), x);  // nothing moves in the background
    ASSERT_EQ(play("foreground\nwait 0.1\n", dir_), Status::Finished);
    EXPECT_TRUE(runner().isAnimating());
    // The 0.1 s after the return is 6 frames at a point each. The 0.5 s spent in the background is
    // not made up for, which would have added another 30 points.
    EXPECT_NEAR(mover->getPositionX(), x + 6, 1e-3);
}

TEST_F(ScriptPlayerTest, ProbeAtAPointNamesTheTopMostNode) {
    buildScene();
    ASSERT_EQ(play("probe 480 140\nprobe 760 320\nprobe 10 10\n", dir_), Status::Finished);
    const auto probes = events("probe");
    ASSERT_EQ(probes.size(), 3u);
    // The topmost node is the picture inside the button. It has no name of its own, so the path
    // shows its class, after the names of the menu and the button.
    EXPECT_NE(probes[0].find("\"node\":\"menu/button/Sprite\""), std::string::npos) << probes[0];
    // The backdrop covers this point too, but the box is drawn above it at z 2 and is the one
    // named.
    EXPECT_NE(probes[1].find("\"node\":\"box\""), std::string::npos) << probes[1];
    EXPECT_NE(probes[2].find("\"node\":\"backdrop\""), std::string::npos) << probes[2];
}

}  // namespace
}  // namespace qm::test
