/*
 * Runs level 1 as a fixed chain of taps: the book, three page ticks, the phone button and three
 * digits. buildLevel looks up the nodes and starts their timelines, and startLevel plays the
 * opening talk and arms the book. From then on levelTouchBegan accepts a tap only if its step's
 * flag is up, clears that flag and starts a timed chain that raises the next one. The third digit
 * starts closingSequence, which ends the level.
 */
#include "levels/GamePlayScenceBusinessTime/GamePlayScenceBusinessTime.h"

#include <string>

using namespace qm;

namespace {

// What the child is told to do at each step.
constexpr const char* kBookCue = "sounds/cues/level1/book.mp3";
constexpr const char* kTickCue = "sounds/cues/level1/tick.mp3";
constexpr const char* kPhoneCue = "sounds/cues/level1/phone.mp3";
constexpr const char* kKeysCue = "sounds/cues/level1/keys.mp3";

}  // namespace

ScenePtr GamePlayScenceBusinessTime::createScene() {
    return createLevelSceneOf<GamePlayScenceBusinessTime>("GamePlayScenceBusinessTime");
}

std::shared_ptr<GamePlayScenceBusinessTime> GamePlayScenceBusinessTime::create(
    PhysicsWorld* world) {
    return createLevelScreen<GamePlayScenceBusinessTime>(world);
}

void GamePlayScenceBusinessTime::buildLevel() {
    Node* scene = mainNode();
    book_ = need(scene, "book");
    phoneButton_ = need(scene, "PhoneButton");
    // "book" and "Book" differ only in case: the first is the closed book that is tapped, the
    // second the open one that replaces it.
    openBook_ = need(scene, "Book");
    bookTimeline_ = runTimeline(openBook_, "BusinessBookAni.csb");
    tick_ = need(openBook_, "tick");
    // Node names count from 1 and the arrays from 0, so pages_[0] is "page1".
    for (int i = 0; i < 3; ++i) pages_[i] = need(openBook_, "page" + std::to_string(i + 1));
    for (int i = 0; i < 2; ++i) {
        const std::string n = std::to_string(i + 1);
        girls_[i] = need(scene, "girl" + n);
        girlTimelines_[i] = runTimeline(girls_[i], "Girl" + n + ".csb");
        addLens(girls_[i]);
    }
    phone_ = need(scene, "Phone");
    phoneTimeline_ = runTimeline(phone_, "BusinessMobile.csb");
    mobile_ = need(phone_, "Mobile");
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i + 1);
        digits_[i] = need(mobile_, "No" + n);
        popUps_[i] = need(scene, "girlpop" + n);
        // The spelling "Businees" is part of the file name looked up at run time.
        popUpTimelines_[i] = runTimeline(popUps_[i], "BusineesGirlPopUp" + n + ".csb");
    }
}

void GamePlayScenceBusinessTime::startLevel() {
    Timeline& scene = *mainTimeline();
    Timeline& pop1 = *popUpTimelines_[0];
    Timeline& pop2 = *popUpTimelines_[1];

    // clang-format off
    playEffect("sounds/Businessstart.mp3");
    // Times given to at() count from the start of the chain, so each pop-up talks for 4 s (4.5 to
    // 8.5 and 11.3 to 15.3). The book is armed last, at 16.8 s; until then a touch only leaves a
    // trail.
    chain(*this)
        .at(1.5,  [&scene] { scene.play("girlComing", false); })
        .at(3.0,  [&scene] { scene.play("ComingPop1", false); })
        .at(4.5,  [this, &pop1] { talk(pop1, "sounds/businessPop1.mp3", "lipAni"); })
        .at(8.5,  [this, &pop1, &scene] { endTalk(pop1, 60); burst(); scene.play("OutPop1", false); })
        .at(10.0, [&scene] { scene.play("ComingPop2", false); })
        .at(11.3, [this, &pop2] { talk(pop2, "sounds/businessPop2.mp3", "lipAni"); })
        .at(15.3, [this, &pop2, &scene] { endTalk(pop2, 60); burst(); scene.play("OutPop2", false); })
        .at(16.8, [this, &pop2, &scene] { pop2.play("ChangeText", false); scene.play("bookAni", true); bookReady = true; cue(book_, Gesture::Tap, kBookCue); });
    // clang-format on

    // Idle loops on the girls, until the screen goes.
    idleLoop(*girls_[0], *girlTimelines_[0], kGirl1Idle);
    idleLoop(*girls_[1], *girlTimelines_[1], kGirl2Idle);
}

void GamePlayScenceBusinessTime::levelTouchBegan(Vec2 p) {
    trailAt(p);
    Timeline& scene = *mainTimeline();
    Sprite* hand = handHint();

    // At most one step flag is up at a time. Each branch lowers its own before starting its chain,
    // so a second tap during the wait finds nothing armed and cannot start the chain twice.
    if (bookReady && hits(book_, p)) {
        bookReady = false;
        withdrawCue(book_);
        playEffect("sounds/selection.mp3");
        // The book's animation loops, so it is stopped before the scene is held at frame 250.
        scene.stop();
        scene.gotoFrameAndPause(250);
        book_->setVisible(false);
        openBook_->setVisible(true);
        chain(*this).after(1.0, [this, hand] {
            burst();
            hand->setVisible(true);
            page1Ready = true;
            cue(tick_, Gesture::Tap, "sounds/choose-best-building.mp3",
                CueOptions().levelHand().thenSay(kTickCue));
        });
    } else if (page1Ready && hits(tick_, p)) {
        page1Ready = false;
        turnPage(1);
    } else if (page2Ready && hits(tick_, p)) {
        page2Ready = false;
        turnPage(2);
    } else if (page3Ready && hits(tick_, p)) {
        page3Ready = false;
        withdrawCue(tick_);
        // From now on the hint slides right and back instead of bobbing.
        hand->setVisible(false);
        // The old motion has to end before the hand is placed, or both would move it. The new
        // slide is relative to this position, so it swings between x 442 and 554.
        hand->stopAllActions();
        hand->setPosition(442, 311);
        shakeNode(hand, 112, 0, 1.0f);
        playEffect("sounds/page-turn.mp3");
        bookTimeline_->play("page3", false);
        // Times given to after() count from the step before, so the phone button is armed 4.5 s
        // after the tick (0.5 + 2 + 2). The closed book is visible again by then, but bookReady
        // stays false and it cannot be reopened.
        chain(*this)
            .after(0.5, [this] { burst(); })
            .after(2.0,
                   [this, &scene] {
                       openBook_->setVisible(false);
                       book_->setVisible(true);
                       scene.play("PhoneButtonComeing", false);
                   })
            .after(2.0, [this, &scene] {
                scene.play("PhoneButtonAni", true);
                phoneButtonReady = true;
                cue(phoneButton_, Gesture::Tap, kPhoneCue);
            });
    } else if (phoneButtonReady && hits(phoneButton_, p)) {
        phoneButtonReady = false;
        withdrawCue(phoneButton_);
        playEffect("sounds/selection.mp3");
        scene.stop();
        scene.gotoFrameAndPause(330);
        phoneButton_->setVisible(false);
        phone_->setVisible(true);
        chain(*this).after(1.0, [this, hand] {
            playEffect("sounds/cell-phone-calling.mp3");
            hand->setVisible(true);  // now sliding over the keypad
            digit1Ready = true;
            cue(mobile_, Gesture::Tap, kKeysCue, CueOptions().levelHand());
        });
    } else if (digit1Ready && hits(mobile_, p)) {
        // All three digits are dialled by tapping anywhere on mobile_. Only the flags tell the
        // taps apart, and the 0.5 s pause before the next flag keeps one quick double tap from
        // counting as two digits.
        digit1Ready = false;
        playEffect("sounds/selection.mp3");
        digits_[0]->setVisible(true);
        withdrawCue(mobile_);
        chain(*this).after(0.5, [this] {
            digit2Ready = true;
            // The first digit's cue already carried this line, so the second and third are marked
            // saidAlready.
            cue(mobile_, Gesture::Tap, kKeysCue, CueOptions().levelHand().saidAlready());
        });
    } else if (digit2Ready && hits(mobile_, p)) {
        digit2Ready = false;
        playEffect("sounds/selection.mp3");
        digits_[1]->setVisible(true);
        withdrawCue(mobile_);
        chain(*this).after(0.5, [this] {
            digit3Ready = true;
            cue(mobile_, Gesture::Tap, kKeysCue, CueOptions().levelHand().saidAlready());
        });
    } else if (digit3Ready && hits(mobile_, p)) {
        digit3Ready = false;
        withdrawCue(mobile_);
        playEffect("sounds/selection.mp3");
        hand->setVisible(false);
        digits_[2]->setVisible(true);
        // No flag is raised after this, so further touches only leave a trail.
        closingSequence();
    }
}

// Pages 1 and 2: the next page is lifted above the one being turned.
void GamePlayScenceBusinessTime::turnPage(int page) {
    Sprite* hand = handHint();
    hand->setVisible(false);
    withdrawCue(tick_);
    // page counts from 1 and pages_ from 0, so pages_[page] is the next page: turnPage(1) lifts
    // "page2" to order 4 and turnPage(2) lifts "page3" to order 5. A value of 3 would index past
    // the array, which is why the third tick has its own branch.
    pages_[page]->setLocalZOrder(page + 3);
    playEffect("sounds/page-turn.mp3");
    bookTimeline_->play("page" + std::to_string(page), false);
    chain(*this).after(1.5, [this, hand, page] {
        burst();
        if (page == 1)
            page2Ready = true;
        else
            page3Ready = true;
        // The hand was hidden while the page turned and returns together with the next flag.
        hand->setVisible(true);
        cue(tick_, Gesture::Tap, kTickCue, CueOptions().levelHand());
    });
}

// Times from the third digit.
void GamePlayScenceBusinessTime::closingSequence() {
    Timeline& scene = *mainTimeline();
    // The second pop-up speaks again here. startLevel has already played its "ChangeText", so this
    // talk uses "LipAni1" and ends with 160 instead of 60.
    Timeline& pop2 = *popUpTimelines_[1];
    // This pop-up talks from 7.5 to 11.5 s. The phone is hidden as the tick book starts at 13.5 s,
    // and levelEnd follows 4.1 s later.
    Timeline& pop3 = *popUpTimelines_[2];
    // clang-format off
    chain(*this)
        .at(0.5,  [this] { burst(); playEffect("sounds/call-going.mp3"); phoneTimeline_->play("MobileVibration", false); })
        .at(1.5,  [&scene] { scene.play("girlPopCome", false); })
        .at(2.5,  [this, &pop2] { talk(pop2, "sounds/businessPop3.mp3", "LipAni1"); })
        .at(6.5,  [&pop2, &scene] { endTalk(pop2, 160); scene.play("BoyPopUpcome", false); })
        .at(7.5,  [this, &pop3] { talk(pop3, "sounds/businessPop4.mp3", "lipAni"); })
        .at(11.5, [this, &pop3] { endTalk(pop3, 60); burst(); })
        .at(12.5, [&scene] { scene.play("PopUpOutAll", false); })
        .at(13.5, [this] { phone_->setVisible(false); playTickBook(); })
        .at(17.6, [this] { levelEnd(); });
    // clang-format on
}
