// Level 10's way out and the snapshot screen it leads to: the camera at any moment, a photo
// that fails, the photo fitted over the whole design area whatever the window's shape, a save
// that fails, and the gallery's answer shown on the save button.
#include <cmath>
#include <string>
#include <vector>

#include "engine/bridge/bridge.h"
#include "engine/bridge/json.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/menu.h"
#include "engine/core/sprite.h"
#include "engine/core/texture.h"
#include "levels/GamePlayScenceMusicConcert/GamePlayScenceMusicConcert.h"
#include "screens/GamePlaySceneSelection.h"
#include "screens/GamePlaySceneSnapShot.h"
#include "tests/levels/level_fixture.h"

namespace qm::test {
namespace {

class MusicConcertTest : public LevelTest {
protected:
    GamePlayScenceMusicConcert* startLevel() {
        start(GamePlayScenceMusicConcert::createScene());
        return screen<GamePlayScenceMusicConcert>();
    }
    // A capture as a window of w x h pixels would have made it.
    void writePhoto(int w, int h) {
        std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4, 200);
        ASSERT_TRUE(encodePng(files().getWritablePath() + "/GalleryImageName.png", rgba, w, h));
    }
};

TEST_F(MusicConcertTest, TheCameraAtOnceStillLeadsToTheSnapshot) {
    GamePlayScenceMusicConcert* level = startLevel();
    ASSERT_TRUE(level);
    auto keep = level->shared();  // to look at it after the scene has gone
    const size_t from = mark();
    tap(level->cameraButton());
    EXPECT_TRUE(traced(from, {"\"ev\":\"capture\"", "GalleryImageName.png", "\"ok\":true"}));
    EXPECT_TRUE(traced(from, {"\"ev\":\"scene\"", "GamePlaySceneSnapShot", "\"fade\":0.8"}));
    // The opening's steps were cancelled with the screen's actions.
    wait(12);
    EXPECT_FALSE(traced(from, {"sounds/muspop1.mp3"}));
    EXPECT_FALSE(level->girl3Callable);
    auto* snap = screen<GamePlaySceneSnapShot>();
    ASSERT_TRUE(snap);
    EXPECT_TRUE(snap->menu()->isVisible());
    EXPECT_FALSE(snap->replayItem()->isVisible());
}

// The level's own hand for each model lies beside her and clear of the "Fashion Show" sign
// (its box in the background picture) through the whole of its swing.
TEST_F(MusicConcertTest, TheHandForEachModelKeepsOffTheShowsSign) {
    const Rect sign(314, 640 - 104, 328, 59);
    GamePlayScenceMusicConcert* level = startLevel();
    ASSERT_TRUE(level);
    for (int i = 0; i < 60 * 20 && !level->girl3Callable; ++i) frames(1);
    ASSERT_TRUE(level->girl3Callable);
    Node* model = level->mainNode()->findNode("girl3");
    ASSERT_TRUE(model);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "Ruby" : "Sunny");
        Sprite* hand = level->handHint();
        ASSERT_TRUE(hand->isVisible());
        for (int i = 0; i < 40; ++i) {  // more than a swing there and back
            frames(1);
            const Rect box = hand->getWorldBoundingBox();
            EXPECT_FALSE(box.intersectsRect(sign)) << "hand at " << box.midX() << "," << box.midY();
            EXPECT_LT(std::fabs(box.midX() - centreOf(model).x), 140);
        }
        if (round == 1) break;
        tap(model);
        for (int i = 0; i < 60 * 10 && !level->girl4Callable; ++i) frames(1);
        ASSERT_TRUE(level->girl4Callable);
        model = level->mainNode()->findNode("girl4");
        ASSERT_TRUE(model);
    }
}

TEST_F(MusicConcertTest, AFailedPhotoGivesTouchHomeAndTheCameraBack) {
    GamePlayScenceMusicConcert* level = startLevel();
    ASSERT_TRUE(level);
    wait(0.5);
    engine().renderer = nullptr;  // no picture can be made
    const size_t from = mark();
    tap(level->cameraButton());
    EXPECT_TRUE(traced(from, {"\"ev\":\"capture\"", "\"ok\":false"}));
    EXPECT_FALSE(traced(from, {"\"ev\":\"scene\""}));
    EXPECT_TRUE(level->isSceneTouchEnable());
    EXPECT_TRUE(level->homeButton()->isVisible());
    EXPECT_TRUE(level->cameraButton()->isVisible());
    EXPECT_FALSE(level->photoFrame()->isVisible());
    // The show goes on: the opening talks and arms the first model, who answers a tap.
    wait(10);
    EXPECT_TRUE(traced(from, {"sounds/muspop1.mp3"}));
    EXPECT_TRUE(level->girl3Callable);
    // Touch reaches the screen again: home goes to the map.
    tap(level->homeButton());
    EXPECT_TRUE(traced(from, {"\"ev\":\"scene\"", "GamePlaySceneSelection"}));
}

// The camera works from the first moment, while the loading overlay is still up: the photo is of
// the show, and a failed one gives the overlay back until it goes by itself.
TEST_F(MusicConcertTest, APhotoLeavesTheLoadingOverlayOut) {
    GamePlayScenceMusicConcert* level = startLevel();
    ASSERT_TRUE(level);
    Sprite* overlay = level->loadingOverlay();
    ASSERT_TRUE(overlay);
    level->forwardButtonTapped();
    EXPECT_FALSE(overlay->isVisible()) << "out of the capture made at the end of this frame";
    engine().renderer = nullptr;  // this capture fails
    frames(1);
    ASSERT_EQ(level->loadingOverlay(), overlay);
    EXPECT_TRUE(overlay->isVisible());
}

TEST_F(MusicConcertTest, TheSnapshotFillsTheDesignAreaWhateverTheWindowsShape) {
    struct Case {
        int w, h;
    };
    for (Case window : {Case{960, 640}, Case{1280, 720}, Case{800, 600}, Case{2400, 1080}}) {
        SCOPED_TRACE(std::to_string(window.w) + " x " + std::to_string(window.h));
        writePhoto(window.w, window.h);
        runner().reset();
        start(GamePlaySceneSnapShot::createScene());
        auto* snap = screen<GamePlaySceneSnapShot>();
        ASSERT_TRUE(snap);
        ASSERT_TRUE(snap->photo()->getTexture());
        EXPECT_EQ(snap->photo()->getTexture()->width(),
                  window.w);  // the new file, not a cached one
        const Rect box = snap->photo()->getBoundingBox();
        EXPECT_NEAR(box.minX(), 0, 1e-3);
        EXPECT_NEAR(box.minY(), 0, 1e-3);
        EXPECT_NEAR(box.maxX(), 960, 1e-2);
        EXPECT_NEAR(box.maxY(), 640, 1e-2);
    }
}

TEST_F(MusicConcertTest, AFailedSaveLeavesOnlyTheBackKey) {
    writePhoto(960, 640);
    start(GamePlaySceneSnapShot::createScene());
    auto* snap = screen<GamePlaySceneSnapShot>();
    ASSERT_TRUE(snap);
    frames(30);
    engine().renderer = nullptr;
    const size_t from = mark();
    tap(snap->saveItem());
    EXPECT_TRUE(traced(from, {"\"ev\":\"capture\"", "\"ok\":false"}));
    EXPECT_FALSE(traced(from, {"savePhoto"}));
    EXPECT_FALSE(snap->menu()->isVisible());
    Node* cross = snap->getChildByName("notSaved");
    ASSERT_TRUE(cross) << "the child is shown that the photo was not kept";
    EXPECT_TRUE(cross->isVisible());
    EXPECT_FALSE(snap->getChildByName("saved"));
    tap(Vec2(84, 220));  // where home was
    wait(1);
    EXPECT_FALSE(traced(from, {"\"ev\":\"scene\""}));
}

// The gallery's answer to "savePhoto" puts a tick (kept) or a cross (not kept, e.g. a full
// photos folder) on the save button; the buttons are back either way.
TEST_F(MusicConcertTest, TheGallerysAnswerShowsOnTheSaveButton) {
    for (const bool kept : {true, false}) {
        SCOPED_TRACE(kept ? "kept" : "not kept");
        writePhoto(960, 640);
        runner().reset();
        start(GamePlaySceneSnapShot::createScene());
        auto* snap = screen<GamePlaySceneSnapShot>();
        ASSERT_TRUE(snap);
        frames(30);
        const size_t from = mark();
        tap(snap->saveItem());
        frames(2);
        ASSERT_TRUE(traced(from, {"\"ev\":\"bridge-out\"", "savePhoto"}));
        EXPECT_TRUE(snap->menu()->isVisible());
        EXPECT_FALSE(snap->getChildByName("saved") || snap->getChildByName("notSaved"))
            << "nothing is claimed before the gallery answers";
        bridge::deliverFromJava(
            bridge::encodeMessage(kept ? "onPhotoSaved" : "onPhotoNotSaved", nullptr));
        frames(3);
        Node* badge = snap->getChildByName(kept ? "saved" : "notSaved");
        ASSERT_TRUE(badge);
        EXPECT_FALSE(snap->getChildByName(kept ? "notSaved" : "saved"));
        const Rect save = snap->saveItem()->getBoundingBox(), worn = badge->getBoundingBox();
        EXPECT_GT(worn.midX(), save.midX());
        EXPECT_GT(worn.midY(), save.midY());
        EXPECT_TRUE(save.intersectsRect(worn)) << "worn by the save button";
    }
}

}  // namespace
}  // namespace qm::test
