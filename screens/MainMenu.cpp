/*
 * Builds the title screen from timeline scene files, animates it and turns touches into eye
 * movement, a store link or the change to the level map. init() assembles the node tree and holds
 * the main timeline on its first frame, onEnter() starts the sound and the promotion panel, and
 * onEnterTransitionDidFinish() sets everything moving. The characters sit in characters_ in the
 * order of kCharacters, and the idle loops, the finger following and the resting of the eyes share
 * that array. Children missing from the scene file stay null and are skipped wherever they are
 * used.
 */
#include "screens/MainMenu.h"

#include <string>

#include "app/Keys.h"
#include "engine/actions/action.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/runner.h"
#include "engine/core/settings.h"
#include "engine/core/sprite.h"
#include "engine/core/texture.h"
#include "engine/input/events.h"
#include "engine/timeline/scene_file.h"
#include "framework/ScreenFactory.h"
#include "promo/NDKHelper.h"
#include "promo/mainAd.h"
#include "screens/GamePlaySceneSelection.h"

using namespace qm;

namespace {

// The characters in the order the screen keeps them: child name and its timeline file.
constexpr struct {
    const char* child;
    const char* file;
} kCharacters[] = {
    {"girl1", "Girl1.csb"}, {"girl2", "Girl2.csb"}, {"girl3", "Girl3.csb"},
    {"girl4", "Girl4.csb"}, {"boy", "Boy.csb"},
};
// Index of the boy in kCharacters and so in characters_; it must change with the order of that
// table.
constexpr int kBoy = 4;

// Idle loops, each repeated for ever on its character: wait, then play the animation (and
// the sound, if any); a last step without an animation only waits.
struct IdleStep {
    double wait;
    const char* anim;
    const char* sound;
};
struct IdleLoop {
    int character;
    // Unfilled steps are zero, and startIdleLoops() skips a step whose wait is 0. The loop of
    // character 3 has only three steps and relies on this.
    IdleStep steps[4];
};
// clang-format off
constexpr IdleLoop kIdleLoops[] = {
    {kBoy, {{0.5, "Breath", nullptr},    {2.2, "headAni", nullptr},     {4.3, "HandAni", nullptr}, {5, nullptr, nullptr}}},
    {0,    {{0.5, "Breath", nullptr},    {2.3, "HeadAni", nullptr},     {3, "HandAni", nullptr},   {6, nullptr, nullptr}}},
    {1,    {{1, "Breath", nullptr},      {2.3, "HeadAni", nullptr},     {4.2, "MainAni", nullptr}, {6, nullptr, nullptr}}},
    {2,    {{1.5, "Breath", nullptr},    {2.3, "HeadAni", nullptr},     {3.2, "HandAni", nullptr}, {5, nullptr, nullptr}}},
    {3,    {{1.5, "BreathAni", nullptr}, {2.3, "MainEyeMoment", "sounds/at-main-book-reading.mp3"},
            {10, nullptr, nullptr}}},
};
// clang-format on

constexpr float kEyeFactor = 3.0f;

// Walks down one named child at a time, Main, faceBone, lenBone, len, and gives null as soon as a
// level is missing, so callers must check the result.
Node* lensOf(Node* character) {
    Node* n = character;
    for (const char* name : {"Main", "faceBone", "lenBone", "len"}) {
        if (!n) return nullptr;
        n = n->getChildByName(name);
    }
    return n;
}

}  // namespace

// The scene needs physics because init() gives the edge node a physics body.
ScenePtr MainMenu::createScene() {
    return createSceneWith<MainMenu>(Scene::createWithPhysics(), "MainMenu");
}

std::shared_ptr<MainMenu> MainMenu::create() { return createScreen<MainMenu>(); }

bool MainMenu::init() {
    textures().removeAllTextures();
    settings().setBoolForKey(keys::bannerAllowed, true);

    // The physics world is not used; the edge box only keeps the screen like the levels.
    const Size v = runner().getVisibleSize();
    auto edge = Node::create();
    edge->setPosition(v.width / 2, v.height / 2);
    // The box is centred and 200 taller than the visible area, so it reaches 100 beyond the screen
    // at the top and at the bottom.
    edge->setPhysicsBody(PhysicsBody::createEdgeBox(Size(v.width, v.height + 200), 3));
    addChild(edge);

    setAccelerometerEnabled(true);
    dispatcher().addEventListenerWithSceneGraphPriority(
        AccelerationListener::create([](const Acceleration&) {}), this);
    auto touch = TouchListener::create();
    touch->setSwallowTouches(true);
    touch->onTouchBegan = [this](Touch* t) { return onTouchBegan(t); };
    touch->onTouchMoved = [this](Touch* t) { onTouchMoved(t); };
    touch->onTouchEnded = [this](Touch* t) { onTouchEnded(t); };
    // A cancelled touch ends like a lifted one; otherwise the eyes would stay turned to where the
    // finger was last.
    touch->onTouchCancelled = [this](Touch* t) { onTouchEnded(t); };
    dispatcher().addEventListenerWithSceneGraphPriority(touch, this);

    auto main = SceneFile::createNode("MainMenu.csb");
    mainTimeline_ = SceneFile::createTimeline("MainMenu.csb");
    main->setAnchorPoint(Vec2(0.5f, 0.5f));
    main->setPosition(480, 320);
    addChild(main, 0);
    main->runAction(mainTimeline_);
    // Held at the first frame until onEnterTransitionDidFinish() plays the looping animation.
    mainTimeline_->gotoFrameAndPause(0);
    main_ = main.get();

    moreFun_ = main_->getChildByName("moreFun");
    if (moreFun_) {
        moreFunTimeline_ = SceneFile::createTimeline("MoreFun.csb");
        moreFun_->runAction(moreFunTimeline_);
        moreFunTimeline_->play("MoreFunAni", true);
        moreFun_->setPosition(790, 100);
    }
    title_ = main_->getChildByName("Title");
    if (title_) {
        titleTimeline_ = SceneFile::createTimeline("MainTitle.csb");
        title_->runAction(titleTimeline_);
    }
    play_ = main_->getChildByName("Play");
    if (play_) {
        playTimeline_ = SceneFile::createTimeline("MainPlay.csb");
        play_->runAction(playTimeline_);
    }

    // The same index reads both arrays, so they need the same length and order. A character that
    // is not found keeps a null timeline too, which is why later code tests its node first.
    for (size_t i = 0; i < characters_.size(); ++i) {
        Character& c = characters_[i];
        c.node = main_->getChildByName(kCharacters[i].child);
        if (!c.node) continue;
        c.timeline = SceneFile::createTimeline(kCharacters[i].file);
        c.node->runAction(c.timeline);
        c.lens = lensOf(c.node);
        // Taken once, before a touch can move the lens; followFinger() and restEyes() both start
        // from this position, so the eyes do not drift over many touches.
        if (c.lens) c.lensRest = c.lens->getPosition();
    }

    // The remainder picks one of the files 0.mp3 to 7.mp3: a draw of 13 plays 5.mp3.
    playEffect("sounds/expressions/" + std::to_string(randomInt() % 8) + ".mp3");

    // Covers what a banner squeeze would uncover above the screen.
    auto strip = Sprite::create("black.png");
    strip->setAnchorPoint(Vec2(0, 0));
    strip->setScale(9.8f, 10);
    strip->setPosition(0, 640);
    addChild(strip, 20);
    return true;
}

void MainMenu::onEnter() {
    // Already playing when we come back from the map: the music is not restarted.
    playbackGroundMusic("sounds/bg.mp3");
    playEffect("sounds/welcome.mp3");
    addSoundButton(650, 60, this);
    NodePtr panel = mainAd::createmainAd(nullptr, this);
    // Stays true until the play button's sequence clears it.
    settings().setBoolForKey(keys::isOnMain, true);
    SendMessageWithParams("hideAd", nullptr);
    setScaleY(1);  // no banner squeeze on the main menu
    // The panel may be null. When there is one it goes above the black strip, which is at z 20.
    if (panel) {
        promoPanel_ = panel.get();
        addChild(panel, 30);
    }
    loadAd::onEnter();
}

void MainMenu::onEnterTransitionDidFinish() {
    loadAd::onEnterTransitionDidFinish();
    mainTimeline_->play("MainAni", true);
    // The title and the play button come in after 0.5 s and change to their endless animations at
    // 0.5 + 3.3 = 3.8 s.
    runAction(Sequence::create(DelayTime::create(0.5), CallFunc::create([this] {
                                   if (titleTimeline_) titleTimeline_->play("TextComing", false);
                                   if (playTimeline_) playTimeline_->play("playCome", false);
                               }),
                               DelayTime::create(3.3), CallFunc::create([this] {
                                   if (titleTimeline_) titleTimeline_->play("TextAni", true);
                                   if (playTimeline_) playTimeline_->play("PlayAni", true);
                               })));
    startIdleLoops();
}

// Turns each table row into one endless sequence on its character's node. A wait counts from the
// start of the previous animation, since starting one takes no time in the sequence. The boy
// breathes at 0.5 s, moves his head at 2.7 s and his hand at 7 s, and the loop starts over at 12
// s.
void MainMenu::startIdleLoops() {
    for (const IdleLoop& loop : kIdleLoops) {
        Character& c = characters_[loop.character];
        if (!c.node) continue;
        std::vector<FinitePtr> steps;
        for (const IdleStep& s : loop.steps) {
            if (s.wait <= 0) continue;
            steps.push_back(DelayTime::create(s.wait));
            if (!s.anim) continue;
            // The callback holds its own reference to the timeline; the two strings point into the
            // constant table, so copying the pointers is enough.
            TimelinePtr tl = c.timeline;
            const char* anim = s.anim;
            const char* sound = s.sound;
            steps.push_back(CallFunc::create([this, tl, anim, sound] {
                if (sound) playEffect(sound);
                tl->play(anim, false);
            }));
        }
        c.node->runAction(RepeatForever::create(Sequence::create(steps)));
    }
}

void MainMenu::followFinger(Vec2 p) {
    for (Character& c : characters_)
        if (c.lens) iMover(kEyeFactor, c.lens, c.lensRest, p);
}

void MainMenu::restEyes() {
    for (Character& c : characters_)
        if (c.lens) c.lens->setPosition(c.lensRest);
}

// Returning true claims the touch, so that the move and end handlers get called. A tap on the
// more-fun button opens the link and still claims it. A tap on play returns false, because the
// screen is about to go and its listeners have just been removed.
bool MainMenu::onTouchBegan(Touch* touch) {
    if (!isSceneTouchEnable()) return false;
    const Vec2 p = convertToNodeSpace(touch->getLocation());
    followFinger(p);

    if (moreFun_ && moreFun_->getBoundingBox().containsPoint(p)) {
        stopAllEffect();
        playEffect("sounds/selection.mp3");
        openURL(kMoreFunAddress);
    }
    if (play_ && play_->getBoundingBox().containsPoint(p)) {
        stopAllEffect();
        playEffect("sounds/selection.mp3");
        // Further touches are turned away at the top of this method, so a second tap cannot start
        // the change again.
        disableSceneTouch();
        dispatcher().removeEventListenersForTarget(this, true);
        // The steps run on the play button in this order: banner, flag, ad message, and the scene
        // change last, because it replaces this screen.
        play_->runAction(
            Sequence::create(CallFunc::create([this] {
                                 loadBannerAd(this);
                                 settings().setBoolForKey(keys::isOnMain, false);
                             }),
                             CallFunc::create([] { SendMessageWithParams("showAd", nullptr); }),
                             CallFunc::create([this] {
                                 // Ends the screen's own actions, such as the title sequence if
                                 // play was tapped before its 3.8 s were over.
                                 stopAllActions();
                                 unscheduleUpdate();
                                 runScene(GamePlaySceneSelection::createScene());
                             })));
        return false;
    }
    return true;
}

void MainMenu::onTouchMoved(Touch* touch) {
    followFinger(convertToNodeSpace(touch->getLocation()));
}

void MainMenu::onTouchEnded(Touch*) { restEyes(); }
