// The front-end screens in-process: the level order, Policy's start values, the splash's
// one-way move on, the main menu's buttons and the map's level buttons.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/ContentPaths.h"
#include "app/Keys.h"
#include "app/LevelOrder.h"
#include "engine/bridge/bridge.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/runner.h"
#include "engine/core/settings.h"
#include "engine/input/events.h"
#include "engine/timeline/widget.h"
#include "screens/GamePlaySceneSelection.h"
#include "screens/MainMenu.h"
#include "screens/Policy.h"
#include "screens/Splash.h"
#include "tests/framework/trace_lines.h"
#include "tests/support/test_support.h"

using namespace qm;
using namespace qm::test;

namespace {

// Fixture for the front-end screens. It runs them on the built content rather than on fixture
// files, so node names, positions and sounds are the real ones. Tests put a screen's scene on the
// runner, step the virtual clock, send touches through the dispatcher and then judge the result
// from the captured trace and the settings.
class FrontScreens : public EngineTest {
protected:
    void SetUp() override {
        // The base set-up comes first, as it makes the fresh engine that files() and settings()
        // below work on.
        EngineTest::SetUp();
        bridge::clearSelectors();
        // The content the build made (QM_CONTENT_DIR points elsewhere when it is built apart).
        const char* env = std::getenv("QM_CONTENT_DIR");
        // A variable that is set but empty counts as unset, so the build's own content is used
        // then.
        const std::string content = env && *env ? env : builtContent();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against an
        // empty content root.
        ASSERT_FALSE(content.empty()) << "the screens need the built content";
        files().setContentRoot(content);
        addContentSearchPaths();
        // As the first screen leaves them on every launch.
        settings().setBoolForKey(keys::soundState, true);
        settings().setBoolForKey(keys::effectState, true);
    }
    void TearDown() override {
        bridge::clearSelectors();
        EngineTest::TearDown();
    }
    // A frame runs after the press and another after the release, so whatever the release sets off
    // has had one frame before the caller checks it.
    void tap(Vec2 p) {
        dispatcher().touchBegan(p);
        frames(1);
        dispatcher().touchEnded(p);
        frames(1);
    }
    // The screen is the scene's first child. Gives null for a null scene, a scene without children
    // or a first child of another type, so callers can assert on it. The pointer does not own the
    // screen.
    template <class T>
    T* screenOf(Scene* scene) {
        return scene && !scene->getChildren().empty()
                   ? dynamic_cast<T*>(scene->getChildren()[0].get())
                   : nullptr;
    }
    size_t count(std::initializer_list<std::string> pieces) {
        return linesWith(lines(), pieces).size();
    }
    void expectNoMissing() {
        // gtest evaluates the streamed text only when the check fails, and then at least one line
        // matched, so index 0 exists.
        EXPECT_EQ(count({event("missing")}), 0u) << linesWith(lines(), {event("missing")})[0];
    }
};

TEST_F(FrontScreens, LevelOrderNamesTheTenLevelsAndOpensOnlyBuiltOnes) {
    // Listed in level order, level n at index n - 1. The names are compared letter for letter, so
    // these spellings have to match the table's exactly.
    const char* names[] = {"GamePlayScenceBusinessTime",   "GamePlayScenceConstruction",
                           "GamePlayScenceInvitationCard", "GamePlayScenceInagurationSpa",
                           "GamePlayScenceMakeUp",         "GamePlayScenceDressUp",
                           "GamePlayScenceDesigning",      "GamePlayScenceShoesDesigning",
                           "GamePlayScenceRoomCleaning",   "GamePlayScenceMusicConcert"};
    for (unsigned n = 1; n <= 10; ++n) {
        const LevelEntry* e = levelEntry(n);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->level, n);
        EXPECT_STREQ(e->className, names[n - 1]);
        // A level counts as built exactly when its entry has a factory. An entry without one is
        // still valid, and asking for its scene gives null.
        EXPECT_EQ(isLevelBuilt(n), e->createScene != nullptr);
        if (!e->createScene) {
            EXPECT_EQ(createLevelScene(n), nullptr);
        }
    }
    // 0 and 11 lie just outside the range 1 to 10 at either end; all three functions must cope
    // with them without a prior check by the caller.
    for (unsigned n : {0u, 11u, 100u}) {
        EXPECT_EQ(levelEntry(n), nullptr);
        EXPECT_FALSE(isLevelBuilt(n));
        EXPECT_EQ(createLevelScene(n), nullptr);
    }
}

TEST_F(FrontScreens, PolicyWritesTheSameStartValuesWhateverWasStored) {
    // Each value stored here differs from the one expected below, for example 99 coins against 20,
    // so a Policy that only filled in absent keys would fail.
    settings().setBoolForKey(keys::soundState, false);
    settings().setBoolForKey(keys::effectState, false);
    settings().setIntegerForKey(keys::totalCoins, 99);
    settings().setIntegerForKey(keys::currentLevel, 7);
    settings().setBoolForKey(keys::scaleY, true);
    settings().setIntegerForKey(keys::adData, 120);
    settings().setBoolForKey(keys::bannerAllowed, true);
    settings().setIntegerForKey(keys::useCase, 3);
    settings().setBoolForKey(keys::isOnLoading, true);  // a run that ended under an overlay
    // Creating the scene is enough: it is never run and no frame passes before the values are
    // read.
    ScenePtr scene = Policy::createScene();
    ASSERT_NE(screenOf<Policy>(scene.get()), nullptr);
    // The fallback given to each getter is never the expected value, so a key that was not written
    // fails too instead of passing by default.
    EXPECT_TRUE(settings().getBoolForKey(keys::soundState, false));
    EXPECT_TRUE(settings().getBoolForKey(keys::effectState, false));
    EXPECT_TRUE(settings().getBoolForKey(keys::touchState, false));
    EXPECT_EQ(settings().getIntegerForKey(keys::totalCoins, -1), 20);
    EXPECT_EQ(settings().getIntegerForKey(keys::currentLevel, -1), 0);
    EXPECT_FALSE(settings().getBoolForKey(keys::scaleY, true));
    EXPECT_EQ(settings().getIntegerForKey(keys::adData, -1), 0);
    EXPECT_FALSE(settings().getBoolForKey(keys::bannerAllowed, true));
    EXPECT_EQ(settings().getIntegerForKey(keys::useCase, -1), 2);
    EXPECT_EQ(settings().getIntegerForKey(keys::load, -1), 5);
    EXPECT_EQ(settings().getIntegerForKey(keys::show, -1), 1);
    EXPECT_FALSE(settings().getBoolForKey(keys::isOnLoading, true));
}

TEST_F(FrontScreens, PolicyCannotBeTouched) {
    runner().runWithScene(Policy::createScene());
    frames(1);
    // No touch, key or other listener at all.
    EXPECT_EQ(dispatcher().listenerCount(), 0u);
}

TEST_F(FrontScreens, SplashMovesOnOnlyOnce) {
    runner().runWithScene(Splash::createScene());
    frames(1);
    Splash* splash = screenOf<Splash>(runner().getRunningScene());
    ASSERT_NE(splash, nullptr);
    wait(1);
    // The second call comes before the first one's change has happened, and the splash's own timer
    // would fire later still. All three together may give one log line and one scene change.
    splash->loadNextScene();
    splash->loadNextScene();
    wait(6);  // past the splash's own 5 s timer
    EXPECT_EQ(count({event("log"), piece("text", "load next scene crash")}), 1u);
    const auto changes = linesWith(lines(), {event("scene"), piece("screen", "MainMenu")});
    ASSERT_EQ(changes.size(), 1u);
    // The tolerance is slightly more than one frame of 1/60 s (about 0.0167 s).
    EXPECT_NEAR(timeOf(changes[0]), 1.0 + 1.0, 0.02);  // 1 s after the first call
    expectNoMissing();
}

TEST_F(FrontScreens, MoreFunOpensTheStoreEachTimeAndStays) {
    runner().runWithScene(MainMenu::createScene());
    frames(1);
    MainMenu* menu = screenOf<MainMenu>(runner().getRunningScene());
    ASSERT_NE(menu, nullptr);
    wait(1);
    Node* moreFun = menu->findNode("moreFun");
    ASSERT_NE(moreFun, nullptr);
    const Vec2 p = moreFun->getWorldBoundingBox().center();
    // Pins the button's centre on the stage to within one unit, so a layout change shows up here
    // and not as a tap that misses.
    EXPECT_NEAR(p.x, 790, 1);
    EXPECT_NEAR(p.y, 100, 1);
    // Unlike Play, this button leaves its listeners in place, so two taps give two sounds and two
    // store requests.
    tap(p);
    tap(p);
    EXPECT_EQ(count({event("url"), piece("url", "market://search?q=pub:Tarn+Works")}), 2u);
    EXPECT_EQ(count({event("effect"), piece("file", "sounds/selection.mp3")}), 2u);
    EXPECT_EQ(runner().getRunningScene()->screenName(), "MainMenu");
    EXPECT_EQ(count({event("scene"), piece("screen", "GamePlaySceneSelection")}), 0u);

    // With the gate closed the screen hears nothing.
    menu->disableSceneTouch();
    tap(p);
    // The count covers the whole trace, so it stays at 2 only if the third tap opened nothing.
    EXPECT_EQ(count({event("url")}), 2u);
    expectNoMissing();
}

TEST_F(FrontScreens, PlayIsHeardOnceAndLeadsToTheMap) {
    runner().runWithScene(MainMenu::createScene());
    frames(1);
    MainMenu* menu = screenOf<MainMenu>(runner().getRunningScene());
    wait(5);  // the play button has come in
    // The privacy notice is up at the first start and keeps its touches: OK closes it.
    const Vec2 ok = menu->findNode("modal/btnOk")->getWorldBoundingBox().center();
    // Press and release go in without a frame between them; the wait then gives the notice time to
    // close before Play is touched.
    dispatcher().touchBegan(ok);
    dispatcher().touchEnded(ok);
    wait(0.6);
    Node* play = menu->findNode("Play");
    ASSERT_NE(play, nullptr);
    const Vec2 p = play->getWorldBoundingBox().center();
    dispatcher().touchBegan(p);
    dispatcher().touchEnded(p);
    dispatcher().touchBegan(p);  // a second touch before the change: the listeners are gone
    dispatcher().touchEnded(p);
    frames(2);
    // Counted from the start of the test, so neither the OK button nor the second touch on Play
    // may add a selection sound.
    EXPECT_EQ(count({event("effect"), piece("file", "sounds/selection.mp3")}), 1u);
    EXPECT_EQ(
        count({bridgeOut(
            R"({"calling_method_name":"loadAdMobBanner","calling_method_params":{"bundleid":"loadADMob"}})")}),
        1u);
    EXPECT_EQ(count({event("scene"), piece("screen", "GamePlaySceneSelection")}), 1u);
    EXPECT_FALSE(settings().getBoolForKey(keys::isOnMain, true));
    expectNoMissing();
}

TEST_F(FrontScreens, MapLevelButtonsSitWhereTheyAreTouched) {
    runner().runWithScene(GamePlaySceneSelection::createScene());
    frames(1);
    auto* map = screenOf<GamePlaySceneSelection>(runner().getRunningScene());
    ASSERT_NE(map, nullptr);
    for (int k = 1; k <= 10; ++k) {
        auto* b = dynamic_cast<Widget*>(map->findNode("bg/btn" + std::to_string(k)));
        ASSERT_NE(b, nullptr) << "btn" << k;
        const Rect box = b->getWorldBoundingBox();
        // Every level button must be at least 72 units each way, to stay easy to hit.
        EXPECT_GE(box.size.width, 72) << "btn" << k;
        EXPECT_GE(box.size.height, 72) << "btn" << k;
        // The box in the parent's space is the box on the screen: the parents are aligned.
        const Rect local = b->getBoundingBox();
        EXPECT_NEAR(local.midX(), box.midX(), 0.01) << "btn" << k;
        EXPECT_NEAR(local.midY(), box.midY(), 0.01) << "btn" << k;
        // The whole box, not just its centre, has to lie on the 960 x 640 stage.
        EXPECT_TRUE(box.origin.x >= 0 && box.maxX() <= 960 && box.origin.y >= 0 &&
                    box.maxY() <= 640)
            << "btn" << k;
    }
    expectNoMissing();
}

TEST_F(FrontScreens, AnUnbuiltLevelLeavesTheMapAsItIs) {
    runner().runWithScene(GamePlaySceneSelection::createScene());
    frames(1);
    auto* map = screenOf<GamePlaySceneSelection>(runner().getRunningScene());
    for (int k = 1; k <= 10; ++k) {
        // Built levels are passed over because tapping one would leave the map. If all ten are
        // built, the loop checks nothing and only the home button is tested.
        if (isLevelBuilt(unsigned(k))) continue;
        Node* b = map->findNode("bg/btn" + std::to_string(k));
        ASSERT_NE(b, nullptr);
        tap(b->getWorldBoundingBox().center());
        // The index is zero-based, so button 3 gives 2. The tap is noted without the level being
        // chosen, which keeps the map open for the next button in the loop.
        EXPECT_EQ(map->selectedLevelIndex(), k - 1);
        EXPECT_FALSE(map->isLevelChosen());
    }
    // No change to the main menu so far, so the single one counted at the end must come from the
    // home button.
    EXPECT_EQ(count({event("scene"), piece("screen", "MainMenu")}), 0u);
    EXPECT_EQ(count({event("log"), piece("text", "touch is working")}), 0u);
    // Still usable: home goes back to the main menu.
    Node* home = map->findNode("home");
    ASSERT_NE(home, nullptr);
    tap(home->getWorldBoundingBox().center());
    EXPECT_EQ(count({event("scene"), piece("screen", "MainMenu")}), 1u);
    expectNoMissing();
}

}  // namespace
