/*
 * Builds the level map from scene files and starts a level or returns to the main menu. init
 * stacks the map, clouds, hand, menu, strip and exit menu by local order 1, 2, 3, 4, 20 and 100,
 * and keeps a timeline for each animated part. The map and tree animations wait for
 * onEnterTransitionDidFinish, while clouds and birds move from the start. A level button leads to
 * levelButtonTouched, which uses levelChosen_ to accept one choice, and the menu items lead to
 * eventHandler. Both take this layer's listeners away before another scene is run.
 */
#include "screens/GamePlaySceneSelection.h"

#include <string>

#include "app/LevelOrder.h"
#include "engine/actions/action.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/texture.h"
#include "engine/input/events.h"
#include "engine/timeline/scene_file.h"
#include "engine/timeline/widget.h"
#include "framework/ScreenFactory.h"
#include "promo/exitMenu.h"
#include "screens/MainMenu.h"

using namespace qm;

ScenePtr GamePlaySceneSelection::createScene() {
    return createSceneWith<GamePlaySceneSelection>(Scene::create(), "GamePlaySceneSelection");
}

std::shared_ptr<GamePlaySceneSelection> GamePlaySceneSelection::create() {
    return createScreen<GamePlaySceneSelection>();
}

bool GamePlaySceneSelection::init() {
    // Comes before anything of this screen is loaded, so the cache loses the earlier screens'
    // pictures and not the ones used below.
    textures().removeAllTextures();
    setAccelerometerEnabled(true);
    dispatcher().addEventListenerWithSceneGraphPriority(
        AccelerationListener::create([](const Acceleration&) {}), this);
    selectedIndex_ = 0;
    levelChosen_ = false;

    auto home = MenuItemImage::create("home.png", "home.png", [this](Node* s) { eventHandler(s); });
    home->setName("home");
    home->setPosition(780, 60);
    // The members are plain pointers. The menu keeps the items alive and this layer keeps the
    // menu, so they hold as long as the nodes stay attached.
    homeItem_ = home.get();
    auto next = MenuItemImage::create("next.png", "next.png", [this](Node* s) { eventHandler(s); });
    next->setName("next");
    next->setPosition(880, 60);
    next->setVisible(false);  // never shown
    nextItem_ = next.get();
    addSoundButton(900, 60, this);
    auto menu = Menu::create({home, next});
    menu->setPosition(0, 0);
    addChild(menu, 4);
    menu_ = menu.get();

    auto map = SceneFile::createNode("SelectionScence.csb");
    map->setAnchorPoint(Vec2(0.5f, 0.5f));
    map->setPosition(480, 320);
    addChild(map, 1);
    map_ = map.get();
    mapTimeline_ = SceneFile::createTimeline("SelectionScence.csb");
    map_->runAction(mapTimeline_);
    // Holds the map on its first frame until the entry sequence plays an animation.
    mapTimeline_->gotoFrameAndPause(0);

    auto clouds = SceneFile::createNode("SelectionCloud.csb");
    clouds->setAnchorPoint(Vec2(0, 0));
    clouds->setPosition(0, 0);
    addChild(clouds, 2);
    clouds_ = clouds.get();
    cloudsTimeline_ = SceneFile::createTimeline("SelectionCloud.csb");
    clouds_->runAction(cloudsTimeline_);
    cloudsTimeline_->gotoFrameAndPause(0);
    cloudsTimeline_->play("CloudAni", true);

    // Names count from 1 and slots from 0: "Bird2" goes with "Selectionbird2.csb" and slot 1. A
    // bird not found is skipped and its slot stays null.
    for (int i = 1; i <= 2; ++i) {
        Node* bird = clouds_->getChildByName("Bird" + std::to_string(i));
        if (!bird) continue;
        TimelinePtr tl = SceneFile::createTimeline("Selectionbird" + std::to_string(i) + ".csb");
        bird->runAction(tl);
        tl->play("flying", true);
        birdTimelines_[i - 1] = tl;
    }

    // Without "bg" neither the tree loop nor the button loop below runs, since both test it in
    // their condition.
    Node* bg = map_->getChildByName("bg");
    for (int i = 1; i <= 4 && bg; ++i) {
        Node* tree = bg->getChildByName("AniTree" + std::to_string(i));
        if (!tree) continue;
        TimelinePtr tl = SceneFile::createTimeline("SelectionTree" + std::to_string(i) + ".csb");
        tree->runAction(tl);  // stays still until "TreeAni" is played
        // A tree not found leaves a null slot, which is why the entry sequence tests each one
        // before playing.
        treeTimelines_[i - 1] = tl;
    }

    auto hand = Sprite::create("hand-XS.png");
    hand->setPosition(517, 240);
    addChild(hand, 3);
    handHint_ = hand.get();
    shakeNodeEase(handHint_, 0, 5, 0.3f);

    for (int k = 1; k <= 10 && bg; ++k) {
        auto* button = dynamic_cast<Widget*>(bg->getChildByName("btn" + std::to_string(k)));
        if (!button) continue;
        // Copied into the callback by value, so each button keeps its own number: "btn1" gives
        // index 0, which is level 1.
        const int index = k - 1;
        // The event type is ignored, so the first event a button sends makes the choice, and
        // levelChosen_ turns away the ones that follow for the same press.
        button->addTouchEventListener([this, index](Widget* sender, Widget::TouchEventType) {
            levelButtonTouched(sender, index);
        });
    }

    // The exit menu may not be created, in which case exitMenu_ stays null. It is given the menu
    // built above, so this has to come after it.
    if (NodePtr exit = exitMenu::createExitMenu(menu_, this)) {
        exitMenu_ = exit.get();
        addChild(exit, 100);
    }

    auto strip = Sprite::create("black.png");
    // Anchored at its lower left corner, the strip starts at y 640 and grows upwards. Order 20
    // puts it over the map, clouds, hand and menu but under the exit menu.
    strip->setAnchorPoint(Vec2(0, 0));
    strip->setScale(9.8f, 10);
    strip->setPosition(0, 640);
    addChild(strip, 20);
    return true;
}

// One second after the transition the map plays "NoComing" once and trees 1 and 2 start. Two
// seconds later, at 3 s, "NormalAni" loops and trees 3 and 4 join.
void GamePlaySceneSelection::onEnterTransitionDidFinish() {
    loadAd::onEnterTransitionDidFinish();
    auto playTrees = [this](int from, int to) {
        for (int i = from; i <= to; ++i)
            if (treeTimelines_[i - 1]) treeTimelines_[i - 1]->play("TreeAni", true);
    };
    runAction(Sequence::create(DelayTime::create(1), CallFunc::create([this, playTrees] {
                                   mapTimeline_->play("NoComing", false);
                                   playTrees(1, 2);
                               }),
                               DelayTime::create(2), CallFunc::create([this, playTrees] {
                                   mapTimeline_->play("NormalAni", true);
                                   playTrees(3, 4);
                               })));
}

void GamePlaySceneSelection::levelButtonTouched(Widget* button, int index) {
    // Stored before the checks, so selectedLevelIndex also reports a touch that was refused or a
    // level that is not built.
    selectedIndex_ = index;
    if (levelChosen_ || !isSceneTouchEnable()) return;
    // A level whose screen is not in this build yet leaves the map as it is, still usable.
    const unsigned level = unsigned(index) + 1;
    if (!isLevelBuilt(level)) return;

    qm::log("touch is working");
    // Set only once the level is known to be built; set earlier, a press on an unbuilt level would
    // block all the others.
    levelChosen_ = true;
    menu_->setEnabled(false);
    playEffect("sounds/selection.mp3");
    qm::log("position x = %f, y = %f", double(button->getPositionX()),
            double(button->getPositionY()));
    dispatcher().removeEventListenersForTarget(this, true);
    if (index == 0) handHint_->setVisible(false);
    if (ScenePtr scene = createLevelScene(level)) runScene(scene);
}

void GamePlaySceneSelection::eventHandler(Node* sender) {
    // Also cancels the entry sequence, so leaving within its first 3 s starts no more map or tree
    // animations.
    stopAllActions();
    stopAllEffect();
    if (sender == homeItem_) {
        // Disabled first, so a second press cannot start the scene change again.
        homeItem_->setEnabled(false);
        playEffect("sounds/selection.mp3");
        dispatcher().removeEventListenersForTarget(this, true);
        runScene(MainMenu::createScene());
    } else if (sender == nextItem_) {
        nextItem_->setEnabled(false);
        playEffect("sounds/selection.mp3");
        dispatcher().removeEventListenersForTarget(this, true);
        // Squashes and stretches for 0.2, 0.15 and 0.1 s, ending at normal scale after 0.45 s. No
        // scene change follows.
        nextItem_->runAction(Sequence::create(ScaleTo::create(0.2, 0.9f, 1.1f),
                                              ScaleTo::create(0.15, 1.1f, 0.9f),
                                              ScaleTo::create(0.1, 1, 1)));
    }
}
