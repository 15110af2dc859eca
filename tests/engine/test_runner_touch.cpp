/*
 * Checks the runner and the touch dispatcher by writing down what happens and comparing the list.
 * The first half moves from scene to scene and logs each stage of a screen's life with its frame
 * number, which pins both order and timing. The second half registers listeners that log what they
 * hear, then sends touches straight to the dispatcher. The logs are reached through plain
 * pointers, so they must outlive whatever writes to them; the tests that keep a journal reset the
 * runner before it goes out of scope.
 */
#include <gtest/gtest.h>

#include "engine/actions/action.h"
#include "engine/core/menu.h"
#include "engine/input/events.h"
#include "tests/support/test_support.h"

namespace qm {
namespace {

using test::EngineTest;

// A screen that writes down when each stage of its life happens, by frame number.
struct Journal {
    std::vector<std::string> lines;
    // The frame number is read at the moment of the call, so a line such as "A enter @0" says when
    // as well as what.
    void add(const std::string& who, const char* what) {
        lines.push_back(who + " " + what + " @" + std::to_string(runner().frameCount()));
    }
};

struct Screen : Layer {
    // Not owned. The destructor writes through it too, so the journal has to live longer than the
    // screen.
    Journal* j;
    std::string who;
    Screen(Journal* jj, std::string w) : j(jj), who(std::move(w)) { j->add(who, "built"); }
    ~Screen() override { j->add(who, "destroyed"); }
    // The base class goes first here and in onEnterTransitionDidFinish, while onExit writes its
    // line before the base class runs, so each line is written while the layer is fully on stage.
    void onEnter() override {
        Layer::onEnter();
        j->add(who, "enter");
    }
    void onEnterTransitionDidFinish() override {
        Layer::onEnterTransitionDidFinish();
        j->add(who, "entered");
    }
    void onExit() override {
        j->add(who, "exit");
        Layer::onExit();
    }
};

// The screen is the scene's single child, and tests below reach it as getChildren()[0]. The name
// given to the scene is the one that appears in its "scene" event.
ScenePtr screen(Journal& j, const std::string& who) {
    auto s = Scene::create();
    s->setScreenName(who);
    s->addChild(std::make_shared<Screen>(&j, who));
    return s;
}

TEST_F(EngineTest, FadeTiming) {
    Journal j;
    runner().runWithScene(screen(j, "A"));
    frames(10);  // frames 0 .. 9
    // Asked for between frames 9 and 10: the new screen is built and enters at once; the old
    // one leaves 0.5 s (30 frames) later, is destroyed, and only then the new one hears it has
    // fully arrived.
    runner().replaceScene(screen(j, "B"), 0.5f);
    EXPECT_TRUE(runner().isInTransition());
    frames(40);
    // Frames 10 to 39 are the 30 frames of the fade, counting the one it starts on, so A leaves at
    // 39 and not at 40. B hears "entered" on that same frame, after A is gone.
    const std::vector<std::string> want{"A built @0",      "A enter @0",   "A entered @0",
                                        "B built @10",     "B enter @10",  "A exit @39",
                                        "A destroyed @39", "B entered @39"};
    EXPECT_EQ(j.lines, want);
    ASSERT_EQ(events("scene").size(), 2u);
    EXPECT_NE(events("scene")[1].find("\"screen\":\"B\",\"fade\":0.5"), std::string::npos);
    ASSERT_EQ(events("entered").size(), 2u);
    // Frame 39 at 60 frames a second is 0.650 s. The first 12 characters hold just the time, so
    // the rest of the line may change freely.
    EXPECT_EQ(events("entered")[1].substr(0, 12), "{\"t\":0.650,\"");
    runner().reset();  // the screens write to the journal on their way out
}

TEST_F(EngineTest, ActionsOfBothScenesRunDuringAFadeAndTouchesAreHeld) {
    Journal j;
    runner().runWithScene(screen(j, "A"));
    frames(1);
    auto oldNode = runner().getRunningScene()->getChildren()[0];
    int oldTicks = 0, newTicks = 0;
    // A delay of one frame repeated for ever gives one tick a frame, so the count equals the
    // frames on which the node's actions ran.
    oldNode->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(1.0 / 60), CallFunc::create([&] { ++oldTicks; }))));
    auto b = screen(j, "B");
    // Attached before b is on stage; the action waits and starts counting when the fade brings the
    // scene in.
    b->getChildren()[0]->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(1.0 / 60), CallFunc::create([&] { ++newTicks; }))));
    int touches = 0;
    auto l = TouchListener::create();
    l->onTouchBegan = [&](Touch*) {
        ++touches;
        return true;
    };
    dispatcher().addEventListenerWithSceneGraphPriority(l, b->getChildren()[0].get());
    // A fade of 60 frames: the first touch, after 10, falls inside it.
    runner().replaceScene(b, 1.0f);
    frames(10);
    dispatcher().touchBegan({10, 10});
    dispatcher().touchEnded({10, 10});
    EXPECT_EQ(touches, 0);
    EXPECT_EQ(oldTicks, 10);
    EXPECT_EQ(newTicks, 10);
    // 70 frames in all, past the end of the fade.
    frames(60);
    dispatcher().touchBegan({10, 10});
    // Exactly one: the touch sent during the fade was dropped, not saved up for later.
    EXPECT_EQ(touches, 1);
    runner().reset();
}

TEST_F(EngineTest, ZeroFadeSwapsAtOnceAndBackgroundStopsTheLoop) {
    Journal j;
    runner().runWithScene(screen(j, "A"));
    frames(2);
    runner().replaceScene(screen(j, "B"), 0);
    // No frame is run between the call and these checks, so the swap happens inside replaceScene
    // itself.
    EXPECT_FALSE(runner().isInTransition());
    EXPECT_EQ(runner().getRunningScene()->screenName(), "B");
    int ticks = 0;
    runner().getRunningScene()->getChildren()[0]->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.1), CallFunc::create([&] { ++ticks; }))));
    runner().stopAnimation();
    frames(60);
    EXPECT_EQ(ticks, 0);
    runner().startAnimation();
    frames(60);
    // One second at 0.1 s a tick gives 10. Had the stopped second been counted as well, it would
    // be caught up here and give more.
    EXPECT_EQ(ticks, 10);
    runner().reset();
}

TEST_F(EngineTest, WindowPixelsMapToDesignOnEachAxis) {
    runner().setWindowSize(1920, 1080);  // 16:9: stretched, no bars
    // The design is 960 x 640. Across, 1920 pixels map to 960; down, window y grows downwards and
    // design y upwards, so the middle row 540 gives 320 and the top row 0 gives 640.
    const Vec2 right = runner().windowToDesign(1920, 540);
    EXPECT_FLOAT_EQ(right.x, 960);
    EXPECT_FLOAT_EQ(right.y, 320);
    const Vec2 topLeft = runner().windowToDesign(0, 0);
    EXPECT_FLOAT_EQ(topLeft.y, 640);
    // The axes scale apart: 1080 / 640 = 1.6875 upwards, against 1920 / 960 = 2 across.
    EXPECT_FLOAT_EQ(runner().getScaleY(), 1080.0f / 640);
}

// ---------------------------------------------------------------- touch

class Touches : public EngineTest {
protected:
    struct Probe {
        std::string name;
        bool claim = true;
        bool swallow = false;
        std::shared_ptr<TouchListener> l;
    };
    // Shared by all listeners of a test, so its order is the order of delivery across them.
    std::vector<std::string> heard;
    // Makes a listener that logs each phase under its name; claim is the answer its began handler
    // gives. The name is copied into the handlers because they run long after this call returns.
    // The caller still has to register the listener.
    std::shared_ptr<TouchListener> listen(const std::string& name, bool claim, bool swallow) {
        auto l = TouchListener::create();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [this, name, claim](Touch*) {
            heard.push_back(name + " began");
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*) { heard.push_back(name + " moved"); };
        l->onTouchEnded = [this, name](Touch*) { heard.push_back(name + " ended"); };
        return l;
    }
    // The stage owns the node, so the plain pointer holds for as long as the node stays there.
    Node* child(int z) {
        auto n = Node::create();
        stage()->addChild(n, z);
        return n.get();
    }
    void gesture() {
        dispatcher().touchBegan({5, 5});
        dispatcher().touchMoved({6, 6});
        dispatcher().touchEnded({6, 6});
    }
};

TEST_F(Touches, TopMostSceneGraphListenerFirstThenFixedByPriority) {
    Node* low = child(1);
    Node* high = child(5);
    // Registered in the reverse of the expected order, so only z order and priority can explain
    // the result. For fixed priorities the lower number goes first. Every listener declines, so
    // nobody hears the move or the end.
    dispatcher().addEventListenerWithFixedPriority(listen("fixed 2", false, false), 2);
    dispatcher().addEventListenerWithFixedPriority(listen("fixed 1", false, false), 1);
    dispatcher().addEventListenerWithSceneGraphPriority(listen("low", false, false), low);
    dispatcher().addEventListenerWithSceneGraphPriority(listen("high", false, false), high);
    gesture();
    EXPECT_EQ(heard, (std::vector<std::string>{"high began", "low began", "fixed 1 began",
                                               "fixed 2 began"}));
}

TEST_F(Touches, OnlyClaimersHearTheRestAndSwallowingHidesIt) {
    struct Case {
        const char* what;
        bool topClaims, topSwallows;
        std::vector<std::string> want;
    };
    // The first case asks for swallowing but declines the touch: swallowing counts only together
    // with a claim, so the listener below still hears everything.
    const Case cases[] = {
        {"top declines", false, true, {"top began", "under began", "under moved", "under ended"}},
        {"top claims, lets through",
         true,
         false,
         {"top began", "under began", "top moved", "under moved", "top ended", "under ended"}},
        {"top claims and swallows", true, true, {"top began", "top moved", "top ended"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Nodes from the previous round are still on the stage; without this their listeners would
        // be heard again in the next case.
        dispatcher().removeAllEventListeners();
        heard.clear();
        Node* under = child(1);
        Node* top = child(2);
        dispatcher().addEventListenerWithSceneGraphPriority(listen("under", true, false), under);
        dispatcher().addEventListenerWithSceneGraphPriority(
            listen("top", c.topClaims, c.topSwallows), top);
        gesture();
        EXPECT_EQ(heard, c.want);
    }
}

TEST_F(Touches, RemovalInMidGestureTakesEffectAtOnce) {
    Node* a = child(2);
    Node* b = child(1);
    auto la = listen("a", true, false);
    dispatcher().addEventListenerWithSceneGraphPriority(la, a);
    dispatcher().addEventListenerWithSceneGraphPriority(listen("b", true, false), b);
    // a's move handler removes every listener: b hears nothing more, not even this move.
    la->onTouchMoved = [this](Touch*) {
        heard.push_back("a moved");
        dispatcher().removeAllEventListeners();
    };
    gesture();
    // a loses its own listener too, so even its "ended" is missing.
    EXPECT_EQ(heard, (std::vector<std::string>{"a began", "b began", "a moved"}));
    heard.clear();
    // Removing one node's listeners during began spares the others.
    Node* c = child(3);
    auto lc = listen("c", false, false);
    // c lies on top and hears the touch first, so b's listener is gone before the same began would
    // reach it. c itself declines and hears no more, while a carries on to the end.
    lc->onTouchBegan = [this, b](Touch*) {
        heard.push_back("c began");
        dispatcher().removeEventListenersForTarget(b);
        return false;
    };
    dispatcher().addEventListenerWithSceneGraphPriority(lc, c);
    dispatcher().addEventListenerWithSceneGraphPriority(listen("b", true, false), b);
    dispatcher().addEventListenerWithSceneGraphPriority(listen("a", true, false), a);
    gesture();
    EXPECT_EQ(heard, (std::vector<std::string>{"c began", "a began", "a moved", "a ended"}));
}

TEST_F(Touches, ListenersOfNodesOffStageOrDestroyedHearNothing) {
    // Held by the test but never added to the stage: its listener stays registered and is passed
    // over.
    auto off = Node::create();
    dispatcher().addEventListenerWithSceneGraphPriority(listen("off", true, false), off.get());
    {
        auto gone = Node::create();
        stage()->addChild(gone);
        dispatcher().addEventListenerWithSceneGraphPriority(listen("gone", true, false),
                                                            gone.get());
        // After this the local pointer is the last reference, so the node is destroyed at the
        // closing brace.
        gone->removeFromParent();
    }
    gesture();
    EXPECT_TRUE(heard.empty());
    // The one left belongs to "off".
    EXPECT_EQ(dispatcher().listenerCount(), 1u);  // the destroyed node's listener went with it
}

TEST_F(Touches, MenuItemFiresWhenTheTouchEndsOnIt) {
    auto item = MenuItemImage::create("", "", nullptr);
    // The item has no pictures to take a size from, so it is set by hand; without it there would
    // be no area to hit.
    item->setContentSize({80, 80});
    item->setPosition(100, 100);
    int fired = 0;
    item->setCallback([&](Node*) { ++fired; });
    auto menu = Menu::create({item});
    stage()->addChild(menu);
    dispatcher().touchBegan({100, 100});
    // The touch moved by 10 on each axis and is still within the 80 x 80 item, so it counts.
    dispatcher().touchEnded({110, 90});
    EXPECT_EQ(fired, 1);
    dispatcher().touchBegan({100, 100});
    dispatcher().touchMoved({300, 300});
    dispatcher().touchEnded({300, 300});  // slid off: no callback
    EXPECT_EQ(fired, 1);
    item->setEnabled(false);
    dispatcher().touchBegan({100, 100});
    dispatcher().touchEnded({100, 100});
    EXPECT_EQ(fired, 1);
    // Enabled again first, so that being hidden is the sole reason the next touch does nothing.
    item->setEnabled(true);
    item->setVisible(false);
    dispatcher().touchBegan({100, 100});
    dispatcher().touchEnded({100, 100});
    EXPECT_EQ(fired, 1);
}

}  // namespace
}  // namespace qm
