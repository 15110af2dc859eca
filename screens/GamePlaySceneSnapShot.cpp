#include "screens/GamePlaySceneSnapShot.h"

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/runner.h"
#include "engine/core/texture.h"
#include "engine/input/events.h"
#include "framework/ScreenFactory.h"
#include "promo/NDKHelper.h"
#include "promo/exitMenu.h"
#include "screens/MainMenu.h"

using namespace qm;

namespace {
// The same name is read in init and given to captureScreen when saving.
constexpr const char* kPhoto = "GalleryImageName.png";
}

ScenePtr GamePlaySceneSnapShot::createScene() {
    return createSceneWith<GamePlaySceneSnapShot>(Scene::create(), "GamePlaySceneSnapShot");
}

std::shared_ptr<GamePlaySceneSnapShot> GamePlaySceneSnapShot::create() {
    return createScreen<GamePlaySceneSnapShot>();
}

bool GamePlaySceneSnapShot::init() {
    auto item = [this](const char* picture, const char* name, float y) {
        auto i = MenuItemImage::create(picture, picture, [this](Node* s) { eventHandler(s); });
        i->setName(name);
        i->setPosition(84, y);
        scaleUpDown(i.get(), 0.3f, 1.1f, 1.0f);
        return i;
    };
    // Up in the corner over the stage's curtain, clear of the faces at the front of the photo.
    auto home = item("home.png", "home", 540);
    auto replay = item("replay.png", "replay", -60);
    auto save = item("save.png", "save", 430);
    replay->setVisible(false);
    home_ = home.get();
    replay_ = replay.get();
    save_ = save.get();
    auto menu = Menu::create({home, replay, save});
    menu->setPosition(0, 0);
    addChild(menu, 5);
    menu_ = menu.get();

    // The capture was just written over any earlier one: read the file anew.
    const std::string path = files().getWritablePath() + "/" + kPhoto;
    textures().removeTextureForKey(path);
    auto photo = Sprite::create(path);
    photo->setName("photo");
    photo->setPosition(0, 0);
    photo->setAnchorPoint(Vec2(0, 0));
    // The capture has the window's size in pixels; it is stretched over the whole design area
    // whatever that size is.
    const Size design = runner().getVisibleSize();
    const Size taken = photo->getContentSize();
    if (taken.width > 0 && taken.height > 0)
        photo->setScale(design.width / taken.width, design.height / taken.height);
    addChild(photo, 0);
    photo_ = photo.get();

    textures().removeUnusedTextures();

    if (NodePtr exit = exitMenu::createExitMenu(menu_, this)) {
        exitMenu_ = exit.get();
        addChild(exit, 100);
    }
    auto strip = Sprite::create("black.png");
    strip->setAnchorPoint(Vec2(0, 0));
    strip->setScale(9.8f, 10);
    strip->setPosition(0, 640);
    addChild(strip, 20);
    return true;
}

void GamePlaySceneSnapShot::eventHandler(Node* sender) {
    stopAllEffect();
    playEffect("sounds/selection.mp3");
    if (sender == home_) {
        home_->setEnabled(false);
        dispatcher().removeEventListenersForTarget(this, true);
        runScene(MainMenu::createScene());
    } else if (sender == replay_) {
        replay_->setEnabled(false);
    } else if (sender == save_) {
        // Saved once a visit: the item stays disabled.
        save_->setEnabled(false);
        // Hidden before the capture so that the buttons are not in the saved picture; onScreenShot
        // shows them again.
        menu_->setVisible(false);
        playEffect("sounds/camera.mp3");
        // The capture finishes later, perhaps after this screen has gone. The callback uses this
        // only if the weak pointer still locks.
        std::weak_ptr<Node> self = weak();
        captureScreen(kPhoto, [self, this](bool ok, const std::string& path) {
            if (self.lock()) onScreenShot(ok, path);
        });
    }
}

void GamePlaySceneSnapShot::onScreenShot(bool succeeded, const std::string&) {
    // A failed capture leaves the screen without buttons; the back key still works.
    if (!succeeded) return;
    // Sent only after a successful capture, so the receiver is not told of a photo that was not
    // written.
    SendMessageWithParams("savePhoto", nullptr);
    menu_->setVisible(true);
}
