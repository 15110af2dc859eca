// The shared level frame on a small fixture screen: the per-level table, the touch prologue,
// eye lenses, home and next, the item grid, the camera route, the level end and timed chains.
#include <algorithm>
#include <cmath>

#include "app/Keys.h"
#include "app/LevelOrder.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/menu.h"
#include "engine/core/settings.h"
#include "engine/core/texture.h"
#include "engine/input/events.h"
#include "engine/timeline/scene_file.h"
#include "screens/GamePlaySceneSelection.h"
#include "screens/LevelUp.h"
#include "tests/levels/frame_fixture.h"
#include "tests/levels/level_fixture.h"

namespace qm::test {
namespace {

class LevelFrameTest : public LevelTest {
protected:
    FrameFixture* startLevel(const LevelSetup& row) {
        runner().reset();
        start(FrameFixture::scene(row));
        return screen<FrameFixture>();
    }
    FrameFixture* startLevel(unsigned level) { return startLevel(levelSetup(level)); }
    // Runs frames until the level's loading overlay has gone (a minute at most); the game time
    // of the frame it went on, as the trace gives it.
    double untilOverlayGone(const LevelFrame* level) {
        double t = now();
        for (int i = 0; i < 60 * 60 && level->loadingOverlay(); ++i) {
            t = now();
            frames(1);
        }
        EXPECT_FALSE(level->loadingOverlay());
        return t;
    }
    // The level with its loading overlay gone (its bar filled), where cues show as asked.
    FrameFixture* startPastOverlay(unsigned level) {
        FrameFixture* f = startLevel(level);
        untilOverlayGone(f);
        return f;
    }
};

::testing::AssertionResult at(const Node* n, float x, float y, float tolerance = 1e-3f) {
    if (!n) return ::testing::AssertionFailure() << "no node";
    const Vec2 p = n->getPosition();
    if (std::fabs(p.x - x) < tolerance && std::fabs(p.y - y) < tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "at (" << p.x << ", " << p.y << "), expected (" << x << ", " << y << ")";
}

TEST_F(LevelFrameTest, EveryLevelIsLaidOutByItsRowOfTheTable) {
    const std::string ownBookPicture =
        dynamic_cast<Sprite*>(SceneFile::createNode("Book.csb")->getChildByName("book"))
            ->getTexture()
            ->name();
    for (unsigned n = 1; n <= 10; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        const LevelSetup& row = levelSetup(n);
        EXPECT_EQ(row.level, n);
        const size_t from = mark();
        FrameFixture* f = startLevel(n);
        ASSERT_TRUE(f);

        // HUD row at y = 580: home, next (not on level 10), camera where the level has one.
        EXPECT_TRUE(at(f->homeButton(), row.homeX, 580));
        EXPECT_EQ(f->homeButton()->getLocalZOrder(), 1);
        if (n == 10) {
            EXPECT_EQ(f->nextButton(), nullptr);
            EXPECT_TRUE(at(f->cameraButton(), 890, 580));
        } else {
            EXPECT_TRUE(at(f->nextButton(), row.nextX, 580));
        }
        const bool hasCamera = n == 3 || n == 5 || n == 6 || n == 7 || n == 10;
        EXPECT_EQ(f->cameraButton() != nullptr, hasCamera);
        if (hasCamera) {
            EXPECT_TRUE(at(f->cameraButton(), row.cameraX, 580));
        }
        ASSERT_TRUE(f->soundItem());
        EXPECT_TRUE(at(f->soundItem(), row.soundX, 580));
        EXPECT_EQ(f->soundMenu()->getParent(), f);
        EXPECT_EQ(f->soundMenu()->getLocalZOrder(), 2);

        // Effects, all stopped at once; the photo frame hidden; the strip above the design.
        ASSERT_TRUE(f->burstEffect() && f->trailEffect() && f->dressBurstEffect());
        EXPECT_TRUE(at(f->burstEffect(), 480, 320));
        EXPECT_TRUE(at(f->trailEffect(), 480, 320));
        EXPECT_TRUE(at(f->dressBurstEffect(), 510, 50));
        EXPECT_EQ(f->burstEffect()->getLocalZOrder(), 5);
        EXPECT_EQ(f->trailEffect()->getLocalZOrder(), 6);
        EXPECT_EQ(f->dressBurstEffect()->getLocalZOrder(), 6);
        EXPECT_FALSE(f->burstEffect()->isActive());
        EXPECT_FALSE(f->trailEffect()->isActive());
        EXPECT_FALSE(f->dressBurstEffect()->isActive());
        EXPECT_FALSE(f->photoFrame()->isVisible());
        EXPECT_EQ(f->photoFrame()->getLocalZOrder(), 20);
        Node* strip = f->getChildByName("blackStrip");
        ASSERT_TRUE(strip);
        EXPECT_TRUE(at(strip, 0, 640));
        EXPECT_FLOAT_EQ(strip->getScaleX(), 9.8f);
        EXPECT_FLOAT_EQ(strip->getScaleY(), 10);
        EXPECT_EQ(strip->getLocalZOrder(), 20);

        // The tick book: the level's page, or Book.csb's own picture on level 1.
        ASSERT_TRUE(f->tickBook());
        EXPECT_EQ(f->tickBook()->getLocalZOrder(), 10);
        EXPECT_TRUE(at(f->tickBook(), 0, 0));
        auto* page = dynamic_cast<Sprite*>(f->tickBook()->getChildByName("book"));
        ASSERT_TRUE(page && page->getTexture());
        EXPECT_EQ(page->getTexture()->name(),
                  row.tickBookPicture ? row.tickBookPicture : ownBookPicture);
        EXPECT_FALSE(f->tickBookTimeline()->isPlaying());
        EXPECT_EQ(f->tickBookTimeline()->getCurrentFrame(), 0);

        // The main scene, paused at frame 0; levelUp.csb loaded but not shown.
        EXPECT_TRUE(at(f->mainNode(), 480, 320));
        EXPECT_EQ(f->mainNode()->getLocalZOrder(), 0);
        EXPECT_FALSE(f->mainTimeline()->isPlaying());
        ASSERT_TRUE(f->levelUpFile());
        EXPECT_EQ(f->levelUpFile()->getParent(), nullptr);

        // The physics stand-in: an edge box of the visible size, border 3, at the centre.
        Node* edge = f->getChildByName("edgeBox");
        ASSERT_TRUE(edge && edge->getPhysicsBody());
        EXPECT_TRUE(at(edge, 480, 320));
        EXPECT_EQ(edge->getPhysicsBody()->size(), Size(960, 640));
        EXPECT_FLOAT_EQ(edge->getPhysicsBody()->borderWidth(), 3);
        EXPECT_EQ(f->physicsWorld(), runner().getRunningScene()->getPhysicsWorld());

        // The loading overlay is up over the level; one random expression sound was played.
        ASSERT_TRUE(f->loadingOverlay());
        EXPECT_EQ(f->loadingOverlay()->getLocalZOrder(), 9);
        EXPECT_TRUE(traced(from, {"\"ev\":\"layer\"", "\"class\":\"loading\""}));
        auto expressions =
            find(from, {"\"ev\":\"effect\"", "sounds/expressions/", "\"loop\":false"});
        EXPECT_EQ(expressions.size(), 1u);

        // The hand hint: hidden, z 3, at the level's place and turn, swinging by its offset.
        Sprite* hand = f->handHint();
        ASSERT_TRUE(hand);
        EXPECT_FALSE(hand->isVisible());
        EXPECT_EQ(hand->getLocalZOrder(), 3);
        EXPECT_FLOAT_EQ(hand->getRotation(), row.handRotation);
        // Out by the swing in 0.3 s and back in 0.3 s, along the swing only.
        float far = 0, near = 1e9f;
        for (int i = 0; i < 40; ++i) {
            frames(1);
            const Vec2 d = hand->getPosition() - row.handAt;
            const float along =
                (d.x * row.handSwing.x + d.y * row.handSwing.y) / row.handSwing.length();
            EXPECT_NEAR(d.x * row.handSwing.y - d.y * row.handSwing.x, 0, 1e-3);
            far = std::max(far, along);
            near = std::min(near, along);
        }
        EXPECT_NEAR(far, row.handSwing.length(), 1e-3);
        EXPECT_NEAR(near, 0, 1e-3);
    }
    // The turned hands are the two levels whose hint lies on its side.
    EXPECT_FLOAT_EQ(levelSetup(4).handRotation, -87.15f);
    EXPECT_FLOAT_EQ(levelSetup(10).handRotation, 86.61f);
    EXPECT_EQ(levelSetup(4).handSwing, Vec2(10, 0));
    EXPECT_EQ(levelSetup(10).handSwing, Vec2(10, 0));
    EXPECT_FALSE(levelSetup(5).nextClicks);
}

TEST_F(LevelFrameTest, ATouchBegunWhileTouchIsOffIsIgnoredForItsWholeGesture) {
    FrameFixture* f = startLevel(1);
    const size_t from = mark();
    f->disableSceneTouch();
    down(Vec2(900, 100));
    f->enableSceneTouch();
    move(Vec2(100, 100));
    up(Vec2(100, 100));
    EXPECT_EQ(f->began + f->moved + f->ended, 0);
    EXPECT_FALSE(traced(from, {"tinyExp.plist"}));
    for (const auto& l : f->lenses()) EXPECT_EQ(l.node->getPosition(), l.rest);

    down(Vec2(900, 100));
    move(Vec2(100, 100));
    up(Vec2(100, 100));
    EXPECT_EQ(f->began, 1);
    EXPECT_EQ(f->moved, 1);
    EXPECT_EQ(f->ended, 1);
}

TEST_F(LevelFrameTest, LensesFollowTheFingerAndGoBackExactlyToRest) {
    FrameFixture* f = startLevel(1);
    wait(1.2);  // the girls have walked in
    ASSERT_EQ(f->lenses().size(), 2u);
    for (bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "ended");
        down(Vec2(950, 630));
        for (const auto& l : f->lenses()) EXPECT_NE(l.node->getPosition(), l.rest);
        for (int i = 0; i < 20; ++i) move(Vec2(30.0f * i, 600.0f - 25 * i));
        if (cancel) {
            runner().beginFrame();
            dispatcher().touchCancelled(Vec2(10, 10));
            runner().endFrame();
        } else {
            up(Vec2(10, 10));
        }
        for (const auto& l : f->lenses()) EXPECT_EQ(l.node->getPosition(), l.rest);
    }
}

TEST_F(LevelFrameTest, EyeTrackingUsesEachLensFactor) {
    FrameFixture* f = startLevel(1);
    wait(1.2);
    // Both lenses at rest, so their world position is known before the touch.
    std::vector<Vec2> world;
    for (const auto& l : f->lenses())
        world.push_back(l.node->getParent()->convertToWorldSpace(l.rest));
    const Vec2 touch(900, 600);
    down(touch);
    for (size_t i = 0; i < f->lenses().size(); ++i) {
        const auto& l = f->lenses()[i];
        const Vec2 w = world[i];
        const Vec2 want(l.rest.x + l.factor * (touch.x - w.x) / (960 - w.x),
                        l.rest.y + l.factor * (touch.y - w.y) / (640 - w.y));
        EXPECT_NEAR(l.node->getPosition().x, want.x, 1e-4) << i;
        EXPECT_NEAR(l.node->getPosition().y, want.y, 1e-4) << i;
    }
    EXPECT_FLOAT_EQ(f->lenses()[0].factor, 3.0f);
    EXPECT_FLOAT_EQ(f->lenses()[1].factor, 1.5f);
    up(touch);
}

TEST_F(LevelFrameTest, HomeCancelsAPendingStepAndGoesToTheMap) {
    FrameFixture* f = startLevel(1);
    auto keep = f->shared();  // to look at it after the scene has gone
    wait(1.8);                // its step is due 2 s after the start
    const size_t from = mark();
    tap(f->homeButton());
    auto set = find(from, {"\"ev\":\"set\"", "\"key\":\"touchState\"", "\"value\":false"});
    EXPECT_EQ(set.size(), 1u);
    const double t = timeOf(from, {"\"ev\":\"stop-effects\""});
    EXPECT_GE(t, 0);
    EXPECT_EQ(timeOf(from, {"\"ev\":\"effect\"", "sounds/selection.mp3"}), t);
    EXPECT_EQ(timeOf(from, {"\"ev\":\"scene\"", "GamePlaySceneSelection", "\"fade\":0.5"}), t);
    wait(1.5);
    EXPECT_FALSE(f->pendingStepRan);
    EXPECT_TRUE(traced(from, {"\"ev\":\"entered\"", "GamePlaySceneSelection"}));
    EXPECT_TRUE(screen<GamePlaySceneSelection>());
}

TEST_F(LevelFrameTest, NextOfALevelNotInThisBuildDoesNothing) {
    LevelSetup row = levelSetup(9);
    row.level = 10;  // there is no level 11
    FrameFixture* f = startLevel(row);
    const size_t from = mark();
    tap(f->nextButton());
    wait(1);
    EXPECT_FALSE(traced(from, {"\"ev\":\"scene\""}));
    EXPECT_FALSE(traced(from, {"\"ev\":\"effect\""}));
    EXPECT_FALSE(traced(from, {"\"ev\":\"stop-effects\""}));
    EXPECT_TRUE(f->isSceneTouchEnable());
    const int before = f->began;
    tap(Vec2(480, 200));
    EXPECT_EQ(f->began, before + 1);
}

TEST_F(LevelFrameTest, NextCutsItsClickAndOpensTheFollowingLevel) {
    ASSERT_TRUE(isLevelBuilt(1)) << "level 1 is not in the level order (app/LevelOrder.cpp)";
    for (unsigned shape : {1u, 5u}) {
        SCOPED_TRACE("next as on level " + std::to_string(shape));
        LevelSetup row = levelSetup(shape);
        row.level = 0;  // so that next opens level 1, the level this build has
        FrameFixture* f = startLevel(row);
        wait(0.5);
        const size_t from = mark();
        tap(f->nextButton());
        // The click (not on level 5) and, on the same frame, straight after it, all sounds cut.
        std::vector<std::string> sound;
        for (size_t i = from; i < lines().size(); ++i)
            if (lines()[i].find("\"ev\":\"effect\"") != std::string::npos ||
                lines()[i].find("\"ev\":\"stop-effects\"") != std::string::npos)
                sound.push_back(lines()[i]);
        ASSERT_GE(sound.size(), shape == 5 ? 1u : 2u);
        size_t cut = 0;
        if (shape != 5) {
            EXPECT_NE(sound[0].find("sounds/selection.mp3"), std::string::npos) << sound[0];
            cut = 1;
        }
        EXPECT_NE(sound[cut].find("stop-effects"), std::string::npos) << sound[cut];
        const double t = timeOf(from, {"\"ev\":\"stop-effects\""});
        EXPECT_EQ(timeOf(from, {"\"ev\":\"set\"", "touchState", "\"value\":false"}), t);
        EXPECT_EQ(timeOf(from, {"\"ev\":\"scene\"", "GamePlayScenceBusinessTime", "\"fade\":0.5"}),
                  t);
        wait(0.6);
        EXPECT_TRUE(traced(from, {"\"ev\":\"entered\"", "GamePlayScenceBusinessTime"}));
        // The next level starts with its own loading overlay and touch enabled.
        EXPECT_TRUE(traced(from, {"\"ev\":\"layer\"", "\"class\":\"loading\""}));
        auto* next = screen<LevelFrame>();
        ASSERT_TRUE(next);
        EXPECT_EQ(next->setup().level, 1u);
        EXPECT_TRUE(next->isSceneTouchEnable());
    }
}

// Home and next work under the loading overlay; the flag that says it is up must not outlive
// the screen that showed it, while the next level's own overlay keeps it raised.
TEST_F(LevelFrameTest, LeavingUnderTheLoadingOverlayTakesItsFlagDown) {
    ASSERT_TRUE(isLevelBuilt(1));
    FrameFixture* f = startLevel(1);
    ASSERT_TRUE(f->loadingOverlay());
    EXPECT_TRUE(settings().getBoolForKey(keys::isOnLoading, false));
    tap(f->homeButton());
    wait(0.6);
    ASSERT_TRUE(screen<GamePlaySceneSelection>());
    EXPECT_FALSE(settings().getBoolForKey(keys::isOnLoading, true));

    LevelSetup row = levelSetup(1);
    row.level = 0;  // next opens level 1, with an overlay of its own
    f = startLevel(row);
    tap(f->nextButton());
    wait(0.6);
    auto* next = screen<LevelFrame>();
    ASSERT_TRUE(next && next->loadingOverlay());
    EXPECT_TRUE(settings().getBoolForKey(keys::isOnLoading, false));
    wait(7);  // the overlay's bar fills in 5 s after 1 s
    EXPECT_FALSE(next->loadingOverlay());
    EXPECT_FALSE(settings().getBoolForKey(keys::isOnLoading, true));
}

TEST_F(LevelFrameTest, TheItemGridShowsOnePageOfOneCategory) {
    FrameFixture* f = startLevel(3);
    for (int c = 0; c < 2; ++c)
        for (int p = 0; p < 2; ++p) {
            SCOPED_TRACE("category " + std::to_string(c) + " page " + std::to_string(p));
            const size_t from = mark();
            f->showGridPage(c, p);
            for (int cc = 0; cc < 2; ++cc)
                for (int pp = 0; pp < 2; ++pp)
                    for (int s = 0; s < 3; ++s)
                        EXPECT_EQ(f->item(cc, pp, s)->isVisible(), cc == c && pp == p)
                            << cc << pp << s;
            // The sounds are stopped once for each slot shown.
            EXPECT_EQ(find(from, {"\"ev\":\"stop-effects\""}).size(), 3u);
        }
    f->gridFunOut();
    for (int c = 0; c < 2; ++c)
        for (int p = 0; p < 2; ++p)
            for (int s = 0; s < 3; ++s) EXPECT_FALSE(f->item(c, p, s)->isVisible());
    EXPECT_FALSE(f->gridPanel()->isVisible());
    EXPECT_EQ(LevelFrame::gridIndex(19, 9, 9), 1999u);
    EXPECT_EQ(LevelFrame::gridIndex(2, 3, 4), 234u);
}

TEST_F(LevelFrameTest, TheCameraTakesThePictureAndBringsTheButtonsBack) {
    FrameFixture* f = startLevel(3);
    wait(0.5);
    f->showGridPage(0, 0);
    const size_t from = mark();
    down(centreOf(f->cameraButton()));
    EXPECT_TRUE(traced(from, {"\"ev\":\"effect\"", "sounds/camera.mp3"}));
    frames(1);  // the file is written while the next frame runs
    EXPECT_TRUE(traced(from, {"\"ev\":\"capture\"", "GalleryImageName.png", "\"ok\":true"}));
    EXPECT_TRUE(Files::isFile(files().getWritablePath() + "/GalleryImageName.png"));
    // The completion has run: buttons back, frame away, photo taken, the gallery asked.
    EXPECT_TRUE(f->homeButton()->isVisible());
    EXPECT_TRUE(f->nextButton()->isVisible());
    EXPECT_TRUE(f->cameraButton()->isVisible());
    EXPECT_TRUE(f->tool->isVisible());
    EXPECT_FALSE(f->photoFrame()->isVisible());
    EXPECT_FALSE(f->gridPanel()->isVisible());
    EXPECT_TRUE(f->photoTaken());
    EXPECT_TRUE(traced(from, {"\"ev\":\"bridge-out\"", "savePhoto"}));
    up(centreOf(f->cameraButton()));
    EXPECT_EQ(f->began, 0);
}

TEST_F(LevelFrameTest, ThePictureIsTakenWithTheHudHiddenAndTheFrameShown) {
    FrameFixture* f = startLevel(7);
    wait(0.5);
    // Called between frames, the capture waits for the end of the next frame: look at the
    // screen as the capture will see it.
    f->forwardButtonTapped();
    EXPECT_FALSE(f->homeButton()->isVisible());
    EXPECT_FALSE(f->nextButton()->isVisible());
    EXPECT_FALSE(f->cameraButton()->isVisible());
    EXPECT_FALSE(f->tool->isVisible());
    EXPECT_TRUE(f->photoFrame()->isVisible());
    EXPECT_FALSE(f->gridPanel()->isVisible());
    frames(2);  // the capture's frame, then the one that finds its file written
    EXPECT_TRUE(f->homeButton()->isVisible());
    EXPECT_TRUE(f->photoTaken());
}

TEST_F(LevelFrameTest, AFailedPictureGivesTheButtonsBackAndSendsNothing) {
    FrameFixture* f = startLevel(3);
    wait(0.5);
    engine().renderer = nullptr;  // no picture can be made
    const size_t from = mark();
    tap(f->cameraButton());
    EXPECT_TRUE(traced(from, {"\"ev\":\"capture\"", "GalleryImageName.png", "\"ok\":false"}));
    EXPECT_TRUE(f->homeButton()->isVisible());
    EXPECT_TRUE(f->nextButton()->isVisible());
    EXPECT_TRUE(f->cameraButton()->isVisible());
    EXPECT_TRUE(f->tool->isVisible());
    EXPECT_FALSE(f->photoFrame()->isVisible());
    EXPECT_FALSE(f->photoTaken());
    EXPECT_FALSE(traced(from, {"savePhoto"}));
    // The buttons work again: home goes to the map.
    tap(f->homeButton());
    EXPECT_TRUE(traced(from, {"\"ev\":\"scene\"", "GamePlaySceneSelection"}));
}

// A tap anywhere on a drawn HUD button reaches that button and no other, on every level's row
// (some rows put the buttons only 60 points apart).
TEST_F(LevelFrameTest, EveryDrawnHudButtonTakesItsOwnTaps) {
    enum Button { Home, Next, Camera, Sound };
    const char* names[] = {"home", "next", "camera", "sound"};
    // What a tap set off, from the trace since `from`.
    auto reached = [this](size_t from) {
        std::vector<Button> r;
        if (traced(from, {"\"ev\":\"scene\"", "GamePlaySceneSelection"})) r.push_back(Home);
        if (traced(from, {"\"ev\":\"scene\"", "GamePlayScenceBusinessTime"})) r.push_back(Next);
        if (traced(from, {"\"ev\":\"capture\""})) r.push_back(Camera);
        if (traced(from, {"\"ev\":\"set\"", "soundState"})) r.push_back(Sound);
        return r;
    };
    for (unsigned n = 1; n <= 10; ++n) {
        LevelSetup row = levelSetup(n);
        row.level = 0;  // next opens level 1, which this build has
        for (Button b : {Home, Next, Camera, Sound}) {
            FrameFixture* f = startLevel(row);
            Node* button = b == Home     ? static_cast<Node*>(f->homeButton())
                           : b == Next   ? static_cast<Node*>(f->nextButton())
                           : b == Camera ? static_cast<Node*>(f->cameraButton())
                                         : static_cast<Node*>(f->soundItem());
            if (!button) continue;
            const Rect box = button->getBoundingBox();
            const float midX = box.midX(), midY = box.midY();
            const Vec2 points[] = {{midX, midY},
                                   {box.minX() + 1, midY},
                                   {box.maxX() - 1, midY},
                                   {midX, box.minY() + 1},
                                   {midX, box.maxY() - 1}};
            for (Vec2 p : points) {
                SCOPED_TRACE("level " + std::to_string(n) + " " + names[b] + " at (" +
                             std::to_string(p.x) + ", " + std::to_string(p.y) + ")");
                if (b == Home || b == Next) f = startLevel(row);
                const size_t from = mark();
                tap(p);
                EXPECT_EQ(reached(from), std::vector<Button>{b});
                wait(0.6);  // a scene change ends its fade before the next start
            }
        }
    }
}

TEST_F(LevelFrameTest, TheCameraWaitsForTheLevelsGate) {
    FrameFixture* f = startLevel(5);
    wait(0.5);
    f->cameraAllowed = false;
    const size_t from = mark();
    tap(f->cameraButton());
    EXPECT_FALSE(traced(from, {"sounds/camera.mp3"}));
    EXPECT_FALSE(traced(from, {"\"ev\":\"capture\""}));
    EXPECT_TRUE(f->homeButton()->isVisible());
    EXPECT_EQ(f->began, 0);  // the camera's touch is not the level's
}

TEST_F(LevelFrameTest, TheLevelEndCutsTheTickSoundAndShowsTheLevelUpOverlay) {
    FrameFixture* f = startLevel(4);
    wait(0.5);
    size_t from = mark();
    f->playTickBook();
    EXPECT_TRUE(traced(from, {"\"ev\":\"anim\"", "\"node\":\"tickBook\"", "\"anim\":\"TickAni\"",
                              "\"loop\":false"}));
    EXPECT_TRUE(traced(from, {"\"ev\":\"effect\"", "sounds/tick-sound.mp3", "\"loop\":true"}));
    wait(1);
    from = mark();
    f->levelEnd();
    EXPECT_TRUE(traced(from, {"\"ev\":\"stop-effects\""}));
    EXPECT_FLOAT_EQ(f->homeButton()->getScaleX(), 0);
    EXPECT_FLOAT_EQ(f->nextButton()->getScaleY(), 0);
    LevelUp* overlay = nullptr;
    for (auto& c : f->getChildren())
        if (auto* l = dynamic_cast<LevelUp*>(c.get())) overlay = l;
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->getLocalZOrder(), 20);
    EXPECT_EQ(overlay->level(), 4);
    EXPECT_TRUE(traced(from, {"\"ev\":\"layer\"", "\"class\":\"LevelUp\""}));
    frames(3);
    EXPECT_TRUE(traced(from, {"\"ev\":\"effect\"", "congradulation.mp3"}));
    EXPECT_TRUE(overlay->isTouchEnabled());
}

// Timed chains fire to the frame: at() from the chain's start, after() from the step before.
TEST_F(LevelTest, TimedChainsFireToTheFrame) {
    start(Scene::create());
    auto node = Node::create();
    runner().getRunningScene()->addChild(node);
    std::vector<std::pair<int, uint64_t>> fired;
    auto mark = [&fired](int step) { fired.push_back({step, runner().currentFrame()}); };
    const uint64_t f0 = runner().currentFrame();
    chain(*node)
        .at(1.5, [&] { mark(1); })
        .at(3.0, [&] { mark(2); })
        .after(0.5, [&] { mark(3); })
        .then([&] { mark(4); })
        .at(17.6, [&] { mark(5); });
    wait(18);
    ASSERT_EQ(fired.size(), 5u);
    EXPECT_EQ(fired[0].second - f0, 90u);
    EXPECT_EQ(fired[1].second - f0, 180u);
    EXPECT_EQ(fired[2].second - f0, 210u);
    EXPECT_EQ(fired[3].second - f0, 210u);
    EXPECT_EQ(fired[4].second - f0, 1056u);

    int rounds = 0;
    chain(*node).after(0.5, [&rounds] { ++rounds; }).wait(0.5).forever();
    wait(3.1);
    EXPECT_EQ(rounds, 3);
    node->stopAllActions();
    wait(2);
    EXPECT_EQ(rounds, 3);
}

// One HUD button size on every level: the largest that the tightest row (60 points apart)
// allows with its 4-point gap, for the sound button too.
TEST_F(LevelFrameTest, HudButtonsAreOneSizeOnEveryLevel) {
    for (unsigned n = 1; n <= 10; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        FrameFixture* f = startLevel(levelSetup(n));
        for (Node* b :
             {static_cast<Node*>(f->homeButton()), static_cast<Node*>(f->nextButton()),
              static_cast<Node*>(f->cameraButton()), static_cast<Node*>(f->soundItem())}) {
            if (!b) continue;
            EXPECT_NEAR(b->getBoundingBox().size.width, 56, 0.01) << b->getName();
            EXPECT_NEAR(b->getBoundingBox().size.height, 56, 0.01) << b->getName();
        }
    }
}

// A cue: shown on the frame it is asked for (hint, line, glow behind the target, our hand on
// it), the target bobs, and withdrawing it puts everything back and cuts the line.
TEST_F(LevelFrameTest, ACueShowsAtOnceAndIsWithdrawnCleanly) {
    FrameFixture* f = startPastOverlay(1);
    Sprite* tool = f->tool;
    const Vec2 rest = tool->getPosition();
    const size_t from = mark();
    f->cue(tool, Gesture::Tap, "sounds/businessPop1.mp3");
    EXPECT_TRUE(traced(from, {"\"ev\":\"hint\"", "\"node\":\"tool\"", "\"gesture\":\"tap\""}));
    EXPECT_TRUE(traced(from, {"\"ev\":\"effect\"", "businessPop1.mp3"}));
    Node* glow = tool->getChildByName("cueGlow");
    ASSERT_TRUE(glow);
    EXPECT_LT(glow->getLocalZOrder(), 0);
    wait(0.45);  // half a bob: clearly above its place, with the hand at it
    EXPECT_NEAR(tool->getPositionX(), rest.x, 1e-3f);
    EXPECT_GT(tool->getPositionY(), rest.y + 5);
    CueNode* c = f->cueOn(tool);
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->hand()->isVisible());
    EXPECT_LT((c->hand()->getPosition() - tool->getPosition()).length(), 60);

    f->withdrawCue(tool);
    EXPECT_TRUE(at(tool, rest.x, rest.y));
    EXPECT_FALSE(tool->getChildByName("cueGlow"));
    EXPECT_FALSE(f->cueOn(tool));
    EXPECT_TRUE(traced(from, {"\"ev\":\"hint-end\"", "\"node\":\"tool\""}));
    EXPECT_TRUE(traced(from, {"\"ev\":\"stop-effect\""}));
    wait(12);
    EXPECT_EQ(find(from, {"\"ev\":\"hint\""}).size(), 1u);
}

// While the step waits the cue comes back, with the shorter line; the level's own hand and
// its own line are not doubled; a drag names the end of its path.
TEST_F(LevelFrameTest, ACueRepeatsUntilTheStepIsTaken) {
    FrameFixture* f = startPastOverlay(1);
    const size_t from = mark();
    f->cue(f->tool, Gesture::Drag, "sounds/businessPop1.mp3",
           CueOptions()
               .dragToPoint(Vec2(700, 300))
               .every(2)
               .saidAlready()
               .levelHand()
               .thenSay("sounds/businessPop2.mp3"));
    EXPECT_TRUE(traced(from, {"\"ev\":\"hint\"", "\"gesture\":\"drag\"", "\"to\":[700,300]"}));
    wait(4.1);
    EXPECT_EQ(find(from, {"\"ev\":\"hint\""}).size(), 3u);
    EXPECT_TRUE(find(from, {"businessPop1.mp3"}).empty());
    EXPECT_EQ(find(from, {"\"ev\":\"effect\"", "businessPop2.mp3"}).size(), 2u);
    EXPECT_FALSE(f->cueOn(f->tool)->hand()->isVisible());
}

// Two cues with our hand: only the newest shows it; when that one goes, the older one's hand
// comes back.
TEST_F(LevelFrameTest, OneHandIsOnScreenAtATime) {
    FrameFixture* f = startPastOverlay(1);
    Node* girl = f->mainNode()->getChildByName("girl1");
    ASSERT_TRUE(girl);
    f->cue(f->tool, Gesture::Tap, "");
    f->cue(girl, Gesture::Rub, "");
    wait(0.2);
    EXPECT_FALSE(f->cueOn(f->tool)->hand()->isVisible());
    EXPECT_TRUE(f->cueOn(girl)->hand()->isVisible());
    f->withdrawCue(girl);
    wait(0.2);
    EXPECT_TRUE(f->cueOn(f->tool)->hand()->isVisible());
}

// Wherever the thing to act on lies, the whole hand stays on screen through every round of
// the gesture: near the bottom edge it points down from above; elsewhere it is upright.
TEST_F(LevelFrameTest, TheHandStaysOnScreenNearTheBottomEdge) {
    struct Case {
        Vec2 at;
        Gesture gesture;
        bool upright;
    };
    for (const Case& k :
         {Case{{480, 30}, Gesture::Tap, false}, Case{{200, 60}, Gesture::Rub, false},
          Case{{480, 320}, Gesture::Tap, true}}) {
        SCOPED_TRACE(std::to_string(k.at.x) + "," + std::to_string(k.at.y));
        FrameFixture* f = startPastOverlay(1);
        f->tool->setPosition(k.at);
        f->cue(f->tool, k.gesture, "");
        CueNode* c = f->cueOn(f->tool);
        float low = 1e9f, high = -1e9f;
        for (int i = 0; i < 90; ++i) {  // 1.5 s: a whole tap and more than one rub
            frames(1);
            ASSERT_TRUE(c->hand()->isVisible());
            const Rect box = c->hand()->getWorldBoundingBox();
            low = std::min(low, box.minY());
            high = std::max(high, box.maxY());
        }
        EXPECT_GE(low, -0.5f);
        EXPECT_LE(high, 640.5f);
        EXPECT_EQ(c->hand()->getRotation() == 0, k.upright);
    }
}

// A cue asked for while the loading overlay still covers the level shows nothing (no hint, no
// line, no glow, no hand, no bob) until the overlay goes, then all of it at once, its repeats
// counted from then; a cue due after the overlay has gone keeps its time.
TEST_F(LevelFrameTest, ACueWaitsForTheLoadingOverlay) {
    FrameFixture* f = startLevel(1);
    wait(0.5);
    ASSERT_TRUE(f->loadingOverlay());
    Sprite* tool = f->tool;
    Node* girl = f->mainNode()->getChildByName("girl1");
    const Vec2 rest = tool->getPosition();
    const size_t from = mark();
    const double asked = now();
    f->cue(tool, Gesture::Tap, "sounds/businessPop1.mp3", CueOptions().every(10));
    f->cue(girl, Gesture::Tap, "", CueOptions().pause(8));
    wait(2);
    EXPECT_FALSE(traced(from, {"\"ev\":\"hint\""}));
    EXPECT_FALSE(traced(from, {"businessPop1.mp3"}));
    EXPECT_FALSE(tool->getChildByName("cueGlow"));
    EXPECT_FALSE(f->cueOn(tool)->hand()->isVisible());
    EXPECT_TRUE(at(tool, rest.x, rest.y));

    const double gone = untilOverlayGone(f);
    EXPECT_NEAR(gone, asked + 5.7, 0.02);  // the bar's 1 s wait, 5 s fill and 0.2 s
    const double shown = timeOf(from, {"\"ev\":\"hint\"", "\"node\":\"tool\""});
    EXPECT_GE(shown, gone - 1e-6);
    EXPECT_LE(shown, gone + 1.0 / 60 + 1e-6);
    EXPECT_TRUE(traced(from, {"\"ev\":\"effect\"", "businessPop1.mp3"}));
    EXPECT_TRUE(tool->getChildByName("cueGlow"));
    frames(1);
    EXPECT_TRUE(f->cueOn(tool)->hand()->isVisible());

    // The girl's cue was due after the overlay: on its own time, not moved by the wait.
    wait(asked + 8 - now() + 0.1);
    EXPECT_NEAR(timeOf(from, {"\"ev\":\"hint\"", "\"node\":\"girl1\""}), asked + 8,
                1.0 / 60 + 1e-6);
    wait(shown + 9.9 - now());
    EXPECT_EQ(find(from, {"\"ev\":\"hint\"", "\"node\":\"tool\""}).size(), 1u);
    wait(0.2);
    EXPECT_EQ(find(from, {"\"ev\":\"hint\"", "\"node\":\"tool\""}).size(), 2u);
}

// An interstitial closed early takes the overlay away at once, and the cue comes with it.
TEST_F(LevelFrameTest, ACueComesWhenTheInterstitialIsClosedEarly) {
    FrameFixture* f = startLevel(1);
    wait(0.5);
    const size_t from = mark();
    f->cue(f->tool, Gesture::Tap, "sounds/businessPop1.mp3");
    wait(1);
    EXPECT_FALSE(traced(from, {"\"ev\":\"hint\""}));
    f->onCloseReturn(f, {});
    frames(1);
    EXPECT_FALSE(f->loadingOverlay());
    EXPECT_TRUE(traced(from, {"\"ev\":\"hint\"", "\"node\":\"tool\""}));
    EXPECT_TRUE(traced(from, {"\"ev\":\"effect\"", "businessPop1.mp3"}));
}

// On every level, however long the loading overlay stays, no cue is shown or said under it;
// the first one comes once it has gone.
TEST_F(LevelFrameTest, NoLevelCuesUnderItsLoadingOverlay) {
    settings().setIntegerForKey(keys::load, 30);
    for (unsigned n = 1; n <= 10; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        runner().reset();
        const size_t from = mark();
        const double started = now();
        start(createLevelScene(n));
        auto* level = screen<LevelFrame>();
        ASSERT_TRUE(level);
        const double gone = untilOverlayGone(level);
        EXPECT_NEAR(gone - started, 31.2, 0.02);
        const double first = timeOf(from, {"\"ev\":\"hint\""});
        EXPECT_TRUE(first < 0 || first >= gone - 1e-6) << "a hint at " << first;
        const double line = timeOf(from, {"\"ev\":\"effect\"", "sounds/cues/"});
        EXPECT_TRUE(line < 0 || line >= gone - 1e-6) << "a cue line at " << line;
        wait(1);
        EXPECT_TRUE(traced(from, {"\"ev\":\"hint\""}));
    }
}

// A position set by someone else while it bobs (a finger, a timeline) is kept: the bob rides on
// it and taking the cue away does not pull the target back.
TEST_F(LevelFrameTest, ACueBobsOnWhereverTheTargetIsPut) {
    FrameFixture* f = startPastOverlay(1);
    f->cue(f->tool, Gesture::Tap, "");
    wait(0.3);
    f->tool->setPosition(300, 200);
    wait(0.15);
    EXPECT_NEAR(f->tool->getPositionX(), 300, 1e-3f);
    EXPECT_GT(f->tool->getPositionY(), 200);
    f->withdrawCue(f->tool);
    EXPECT_TRUE(at(f->tool, 300, 200));
}

// The level moving on (home) takes every cue away; the camera leaves hand and glow out of the
// picture and gives them back after (on a level the photo does not end).
TEST_F(LevelFrameTest, CuesGoWhenTheLevelMovesOnAndStayOutOfPhotos) {
    FrameFixture* f = startPastOverlay(7);
    Node* girl = f->mainNode()->getChildByName("girl1");
    f->cue(girl, Gesture::Rub, "");
    CueNode* c = f->cueOn(girl);
    wait(0.1);
    EXPECT_TRUE(c->hand()->isVisible());
    // As the capture will see the screen at the end of the next frame.
    f->forwardButtonTapped();
    EXPECT_FALSE(c->hand()->isVisible());
    EXPECT_FALSE(girl->getChildByName("cueGlow")->isVisible());
    frames(2);  // the capture's frame, then the one that finds its file written
    EXPECT_TRUE(f->photoTaken());
    frames(1);
    EXPECT_TRUE(c->hand()->isVisible());
    EXPECT_TRUE(girl->getChildByName("cueGlow")->isVisible());
    const size_t from = mark();
    tap(f->homeButton());
    EXPECT_FALSE(f->cueOn(girl));
    EXPECT_TRUE(traced(from, {"\"ev\":\"hint-end\""}));
}

// A photo: the sound button is left out of it with the rest of the HUD, a flash comes after
// it, and on a level that ends with a photo the next arrow is what to tap, with praise.
TEST_F(LevelFrameTest, APhotoFlashesAndShowsTheWayOn) {
    FrameFixture* f = startPastOverlay(3);
    const size_t from = mark();
    // A cue still standing goes with the photo: the arrow is the one thing left to show.
    f->cue(f->tool, Gesture::Tap, "");
    f->forwardButtonTapped();
    EXPECT_FALSE(f->soundMenu()->isVisible());
    frames(2);  // the capture's frame, then the one that finds its file written
    EXPECT_TRUE(f->photoTaken());
    EXPECT_FALSE(f->cueOn(f->tool));
    EXPECT_TRUE(f->soundMenu()->isVisible());
    EXPECT_TRUE(f->getChildByName("flash"));
    EXPECT_TRUE(traced(from, {"\"ev\":\"hint\"", "\"node\":\"next\"", "\"gesture\":\"tap\""}));
    EXPECT_TRUE(traced(from, {"\"ev\":\"effect\"", "sounds/cues/photo-done.mp3"}));
    wait(0.5);
    EXPECT_FALSE(f->getChildByName("flash"));

    // A level that ends with its level-up overlay is not sent on by its photo.
    f = startPastOverlay(7);
    const size_t again = mark();
    f->forwardButtonTapped();
    frames(2);  // the capture's frame, then the one that finds its file written
    EXPECT_TRUE(f->photoTaken());
    EXPECT_FALSE(traced(again, {"\"ev\":\"hint\""}));
}

}  // namespace
}  // namespace qm::test
