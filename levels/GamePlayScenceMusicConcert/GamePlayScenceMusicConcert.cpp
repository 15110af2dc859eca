#include "levels/GamePlayScenceMusicConcert/GamePlayScenceMusicConcert.h"

#include <string>

#include "engine/actions/action.h"
#include "engine/core/engine.h"
#include "engine/core/runner.h"
#include "engine/timeline/scene_file.h"
#include "screens/GamePlaySceneSnapShot.h"

using namespace qm;

namespace {

// The two name bars on the card, in the card's space.
constexpr Vec2 kNameBarAt[2] = {{249.84f, 338.44f}, {266.58f, 210.82f}};

// Beside the second model's head, pointing at her: higher up it would cover the home button.
constexpr Vec2 kHandAtGirl4{686, 478};

// What the child is told at each step.
std::string cueLine(const char* name) {
    return std::string("sounds/cues/level10/") + name + ".mp3";
}

}  // namespace

ScenePtr GamePlayScenceMusicConcert::createScene() {
    return createLevelSceneOf<GamePlayScenceMusicConcert>("GamePlayScenceMusicConcert");
}

std::shared_ptr<GamePlayScenceMusicConcert> GamePlayScenceMusicConcert::create(
    PhysicsWorld* world) {
    return createLevelScreen<GamePlayScenceMusicConcert>(world);
}

// Looks up each node the later steps use and attaches its timeline. It has to run before
// startLevel, which dereferences these timelines without checking them.
void GamePlayScenceMusicConcert::buildLevel() {
    Node* scene = mainNode();
    // The figures' timelines run without being paused first: they keep their own first frame.
    auto runFigure = [](Node* figure, const std::string& file) {
        auto tl = SceneFile::createTimeline(file);
        figure->runAction(tl);
        return tl;
    };
    // Node and file numbers part at the last entry: node "girl4" runs "Girl5.csb".
    const char* girlFiles[4] = {"Girl1.csb", "Girl2.csb", "Girl3.csb", "Girl5.csb"};
    for (int i = 0; i < 4; ++i) {
        girls_[i] = need(scene, "girl" + std::to_string(i + 1));
        girlTimelines_[i] = runFigure(girls_[i], girlFiles[i]);
        // The fourth model's eyes follow the finger more gently.
        addLens(girls_[i], i == 3 ? 1.5f : 3.0f);
    }
    boy_ = need(scene, "Boy");
    boyTimeline_ = runFigure(boy_, "Boy.csb");
    addLens(boy_);

    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i + 1);
        popUps_[i] = need(scene, "Pop" + n);
        popUpTimelines_[i] = runTimeline(popUps_[i], "MusicePop" + n + ".csb");
        buttons_[i] = need(scene, "btn" + n);
    }
    light_ = need(scene, "Light");
    lightTimeline_ = runTimeline(light_, "MusicLight.csb");
    lightTimeline_->play("MusiclightAni", true);

    cardPanel_ = need(scene, "Crad");
    cardTimeline_ = runTimeline(cardPanel_, "MusicCard.csb");
    // The card starts fully transparent; the FadeIn in levelTouchBegan brings it in when the card
    // button is touched.
    cardPanel_->setOpacity(0);
    card_ = need(cardPanel_, "card");
    pencil_ = need(cardPanel_, "pencil");
    for (int i = 0; i < 2; ++i) {
        auto bar = ProgressBar::create(
            Sprite::create("ShoesDesigning/Name1/" + std::to_string(i + 1) + ".png"));
        bar->setName("nameBar" + std::to_string(i + 1));
        // A midpoint at the left edge and a change rate of (1, 0) let the bar grow in width only,
        // so the name appears from left to right as if being written.
        bar->setMidpoint(Vec2(0, 0));
        bar->setBarChangeRate(Vec2(1, 0));
        bar->setPercentage(0);
        bar->setPosition(kNameBarAt[i]);
        card_->addChild(bar, 6);
        // Only a raw pointer is kept: the bar stays alive as a child of card_.
        nameBars_[i] = bar.get();
    }
}

void GamePlayScenceMusicConcert::startLevel() {
    Timeline& scene = *mainTimeline();
    Timeline& pop1 = *popUpTimelines_[0];
    Sprite* hand = handHint();

    // clang-format off
    playEffect("sounds/Musicstart.mp3");
    chain(*this)
        .after(3.0, [&scene] { scene.play("PopUpComing", false); })
        .after(1.0, [this, &pop1] { talk(pop1, "sounds/muspop1.mp3", "lipAni"); })
        .after(2.0, [&pop1, &scene] { endTalk(pop1, 60); scene.play("PoUpOut", false); })
        .after(2.5, [&scene] { scene.play("GirlOut", false); })
        .after(1.2, [this, hand] { burst(); hand->setVisible(true); girl3Callable = true; cue(girls_[2], Gesture::Tap, cueLine("girl3"), CueOptions().levelHand()); });
    // clang-format on

    // Idle loops on the boy and the two girls who open the show, until the screen goes.
    Timeline& boy = *boyTimeline_;
    idleLoop(*boy_, boy, {{0.5, "Breath"}, {2.2, "headAni"}, {4.3, "HandAni"}, {5.0, nullptr}});
    idleLoop(*girls_[0], *girlTimelines_[0], kGirl1Idle);
    idleLoop(*girls_[1], *girlTimelines_[1], kGirl2Idle);
}

void GamePlayScenceMusicConcert::levelTouchBegan(Vec2 p) {
    trailAt(p);
    if (girl3Callable && hits(girls_[2], p)) {
        girl3Callable = false;
        withdrawCue(girls_[2]);
        callModel(3);
    } else if (girl4Callable && hits(girls_[3], p)) {
        girl4Callable = false;
        withdrawCue(girls_[3]);
        callModel(4);
    } else if (cardButtonEnabled && hits(buttons_[0], p)) {
        cardButtonEnabled = false;
        withdrawCue(buttons_[0]);
        playEffect("sounds/selection.mp3");
        Timeline& scene = *mainTimeline();
        scene.stop();
        scene.gotoFrameAndPause(760);
        cardPanel_->runAction(FadeIn::create(1.0));
        scene.play("CardbtnOut", false);
        chain(*this)
            .after(1.5, [&scene] { scene.play("PencilbtnComing", false); })
            .after(1.0, [this, &scene] {
                scene.play("PencilbtnAni", true);
                pencilButtonEnabled = true;
                cue(buttons_[1], Gesture::Tap, cueLine("pencilButton"));
            });
    } else if (pencilButtonEnabled && hits(buttons_[1], p)) {
        pencilButtonEnabled = false;
        withdrawCue(buttons_[1]);
        writeFirstName();
    } else if (magazineButtonEnabled && hits(buttons_[2], p)) {
        magazineButtonEnabled = false;
        withdrawCue(buttons_[2]);
        openMagazine();
    } else if (pencilEnabled && hits(pencil_, p)) {
        pencilEnabled = false;
        withdrawCue(pencil_);
        writeSecondName();
    }
}

// Model 3 walks on first; model 4 follows, and after her the boy announces the card.
void GamePlayScenceMusicConcert::callModel(int model) {
    Timeline& scene = *mainTimeline();
    Timeline& figure = *girlTimelines_[model - 1];
    Sprite* hand = handHint();
    playEffect("sounds/selection.mp3");
    hand->setVisible(false);
    unsigned steps = 0;
    if (model == 3) {
        hand->setPosition(kHandAtGirl4);
        steps = playEffect("sounds/taking-step.mp3");
        scene.play("GirlComing1", false);
    } else {
        scene.play("GirlComing2", false);
        steps = playEffect("sounds/taking-step.mp3");
    }
    // The footsteps end with her walk; stopping every sound here cut her "Hello, everyone!",
    // begun half a second before, after its first word.
    chain(*this).after(1.0, [this, steps] { stopEffect(steps); });
    chain(*this).after(0.5, [this, &figure] {
        playEffect("sounds/in-fashion-show-helo.mp3");
        figure.play("HandAni", false);
    });
    if (model == 3) {
        chain(*this).after(4.5, [this, hand] {
            burst();
            hand->setVisible(true);
            girl4Callable = true;
            cue(girls_[3], Gesture::Tap, cueLine("girl4"), CueOptions().levelHand());
        });
    } else {
        announceCard();
    }
}

// Times from the touch on the second model.
void GamePlayScenceMusicConcert::announceCard() {
    Timeline& scene = *mainTimeline();
    Timeline& pop2 = *popUpTimelines_[1];
    // clang-format off
    chain(*this)
        .at(4.5,  [this, &scene] { burst(); playEffect("sounds/fashion-show-finish.mp3"); scene.play("girlOutAgain", false); })
        .at(10.5, [this, &scene] { stopAllEffect(); scene.play("boyPopUpComig", false); })
        .at(11.5, [this, &pop2] { talk(pop2, "sounds/muspop2.mp3", "lipAni"); })
        .at(16.5, [&pop2, &scene] { endTalk(pop2, 60); scene.play("boyPopUpOut", false); })
        .at(18.0, [&scene] { scene.play("CardbtnComing", false); })
        .at(19.2, [this, &scene] { playEffect("sounds/new-contract.mp3"); burst(); scene.play("CardbtnAni", true); cardButtonEnabled = true; cue(buttons_[0], Gesture::Tap, cueLine("card")); });
    // clang-format on
}

void GamePlayScenceMusicConcert::writeFirstName() {
    Timeline& scene = *mainTimeline();
    playEffect("sounds/selection.mp3");
    scene.stop();
    scene.gotoFrameAndPause(900);
    buttons_[1]->setVisible(false);
    scene.play("PeniclbtnOut", false);
    cardTimeline_->play("PencilWri1", false);
    playEffect("sounds/PencilSounds.mp3", true);
    fillNameBar(1, 0);
    chain(*this).after(1.5, [this] { stopAllEffect(); });
    chain(*this).after(2.5, [this] {
        cardTimeline_->play("PencilAni", true);
        pencilEnabled = true;
        // The green button has gone: the second name is written with the pencil on the card.
        cue(pencil_, Gesture::Tap, cueLine("pencil"));
    });
}

void GamePlayScenceMusicConcert::writeSecondName() {
    Timeline& scene = *mainTimeline();
    cardTimeline_->stop();
    cardTimeline_->gotoFrameAndPause(170);
    cardTimeline_->play("PencilWri2", false);
    playEffect("sounds/PencilSounds.mp3", true);
    fillNameBar(2, 0.3333f);
    chain(*this).after(2.0, [this] { stopAllEffect(); });
    chain(*this)
        .after(4.0,
               [this] {
                   playEffect("sounds/new-contract.mp3");
                   burst();
               })
        .after(1.0, [this] { cardTimeline_->play("CardOut", false); })
        .after(1.0, [&scene] { scene.play("MaginzeComing", false); })
        .after(1.0, [this, &scene] {
            scene.play("MaginzeAni", true);
            magazineButtonEnabled = true;
            cue(buttons_[2], Gesture::Tap, cueLine("magazine"));
        });
}

void GamePlayScenceMusicConcert::openMagazine() {
    Timeline& scene = *mainTimeline();
    Timeline& pop3 = *popUpTimelines_[2];
    playEffect("sounds/selection.mp3");
    scene.stop();
    scene.gotoFrameAndPause(1020);
    buttons_[2]->setVisible(false);
    playEffect("sounds/magazine-see.mp3");
    cardTimeline_->play("bookComing", false);
    // clang-format off
    chain(*this)
        .after(3.0, [this] { cardPanel_->runAction(FadeOut::create(1.0)); })
        .after(1.5, [&scene] { scene.play("PopUplastComing", false); })
        .after(1.0, [this, &pop3] { talk(pop3, "sounds/muspop3.mp3", "lipAni"); })
        .after(5.0, [&pop3, &scene] { endTalk(pop3, 60); scene.play("PopUplastout", false); })
        .after(1.1, [this] { shakeNodeEase(cameraButton(), 10, 0, 0.3f); cueCamera(); })
        .wait(4.1);
    // clang-format on
}

// Fills name bar `n`, counted from 1, from empty to full in 2 s after `delay` seconds.
void GamePlayScenceMusicConcert::fillNameBar(int n, float delay) {
    nameBars_[n - 1]->runAction(
        Sequence::create(DelayTime::create(delay), ProgressFromTo::create(2.0, 0, 100)));
}

// The last line has asked for the photo. The camera shakes by itself: its cue does not bob it.
void GamePlayScenceMusicConcert::cueCamera() {
    cameraCued_ = true;
    cue(cameraButton(), Gesture::Tap, "",
        CueOptions().saidAlready().thenSay(cueLine("camera")).noBob());
}

// The camera is the way out at any moment. The show's pending steps are stopped only once the
// photo has worked: a failed one leaves the show to go on.
void GamePlayScenceMusicConcert::cameraTapped() {
    withdrawCue(cameraButton());
    disableSceneTouch();
    stopAllEffect();
    dispatcher().removeEventListenersForTarget(this, true);
    forwardButtonTapped();
}

void GamePlayScenceMusicConcert::onScreenShot(bool succeeded, const std::string&) {
    if (succeeded) {
        stopAllActions();
        runner().replaceScene(GamePlaySceneSnapShot::createScene(), 0.8f);
        return;
    }
    // A failed photo gives the child touch, home and the camera back, to try again or leave.
    LevelFrame::onScreenShot(false, "");
    addTouchListener();
    enableSceneTouch();
    if (cameraCued_) cueCamera();
}
