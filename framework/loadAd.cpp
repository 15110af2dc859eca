/*
 * Covers the start of a level with a loading overlay, requests an interstitial through the message
 * bridge and takes the overlay down again. loadInterAd stores the host layer and menu, then
 * showImage builds the overlay and starts the timed actions. Those run showRequest, which
 * registers for the close reply, and end in finishOverlay; onCloseReturn gets there sooner when
 * the reply arrives first. Meanwhile the stored flag isOnLoading is up, and the static
 * loadingOwner_ ties it to one screen at a time.
 */
#include "framework/loadAd.h"

#include "app/Keys.h"
#include "engine/actions/action.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/runner.h"
#include "engine/core/settings.h"
#include "engine/core/trace.h"
#include "engine/particles/particle_system.h"
#include "promo/NDKHelper.h"
#include "promo/PromoLists.h"

using namespace qm;

const loadAd* loadAd::loadingOwner_ = nullptr;

loadAd::~loadAd() {
    if (loadingOwner_ != this) return;
    loadingOwner_ = nullptr;
    // The engine or its settings may already be gone when a screen is destroyed, so both are
    // checked here, which setLoading does not do.
    EngineServices* e = engineOrNull();
    if (e && e->settings) e->settings->setBoolForKey(keys::isOnLoading, false);
}

void loadAd::setLoading(bool up) {
    // Only the screen whose overlay is up takes the flag down.
    if (!up && loadingOwner_ && loadingOwner_ != this) return;
    // Raising the flag takes ownership even from another screen. If B raises it while A owns it,
    // A's later setLoading(false) returns early and the flag stays true.
    loadingOwner_ = up ? this : nullptr;
    settings().setBoolForKey(keys::isOnLoading, up);
}

void loadAd::loadInterAd(Node* layer, Menu* menu) {
    hostLayer_ = layer;
    hostMenu_ = menu;
    showImage();
}

void loadAd::showImage() {
    if (!hostLayer_) return;
    const Size v = runner().getVisibleSize();
    trace().emit("layer", {{"class", "loading"}});

    auto root = Sprite::create("Adloading/bg.png");
    root->setPosition(0, 0);
    root->setAnchorPoint(Vec2(0, 0));
    hostLayer_->addChild(root, 9);
    overlayRoot_ = root.get();
    // The menu stays disabled until finishOverlay enables it again, so each way out of the overlay
    // has to end there.
    if (hostMenu_) hostMenu_->setEnabled(false);

    // The bar's centre lies at 16% of the visible height (50 - 34) and the panel's at 63% (50 +
    // 13).
    barPosition_ = Vec2(v.width * 0.5f, v.height * 0.5f - v.height * 34 / 100);
    panelPosition_ = Vec2(v.width * 0.5f, v.height * 0.5f + v.height * 13 / 100);

    setLoading(true);
    SendMessageWithParams("hideAd", nullptr);
    hostLayer_->setScaleY(1);  // the banner squeeze is undone while the overlay is up

    auto back = Sprite::create("Adloading/bg.png");
    back->setPosition(v.width * 0.5f, v.height * 0.5f);
    if (v.width < v.height) back->setRotation(90);
    root->addChild(back, 1);

    auto panel = Sprite::create("Adloading/textBg.png");
    panel->setPosition(panelPosition_);
    root->addChild(panel, 2);
    textPanel_ = panel.get();
    const Size t = panel->getContentSize();
    // Publisher and title are children of the panel, so their places are fractions of its size:
    // 75.7% and 46.3% of its height.
    publisherPosition_ = Vec2(float(t.width * 0.5), float(t.height * 0.5 + t.height * 25.7 / 100));
    titlePosition_ = Vec2(float(t.width * 0.5), float(t.height * 0.5 - t.height * 3.7 / 100));
    auto pub = Sprite::create("Adloading/pub.png");
    pub->setPosition(publisherPosition_);
    panel->addChild(pub, 2);
    publisher_ = pub.get();
    auto title = Sprite::create("Adloading/title.png");
    title->setPosition(titlePosition_);
    panel->addChild(title, 2);
    title_ = title.get();

    auto strip = Sprite::create("Adloading/strip.png");
    strip->setPosition(barPosition_);
    root->addChild(strip, 3);
    strip_ = strip.get();

    auto bar = ProgressBar::create(Sprite::create("Adloading/bar.png"));
    bar->setPosition(barPosition_);
    // Rate (1, 0) lets only the width change and midpoint x 0 pins the left edge, so the bar fills
    // from left to right.
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setMidpoint(Vec2(0, 0.5f));
    bar->setPercentage(0);
    root->addChild(bar, 2);
    progressBar_ = bar.get();

    auto sparkle = ParticleSystem::create("Adloading/title.plist");
    sparkle->setPosition(panelPosition_);
    root->addChild(sparkle, 2);
    sparkle->resetSystem();
    titleSparkle_ = sparkle.get();

    // Two endless moves run on the title at once, a 2 s bob up and down and a 4.2 s sway sideways.
    // Both are relative, so they add up.
    title->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(1, Vec2(0, 10)), MoveBy::create(1, Vec2(0, -10)))));
    title->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(2.1, Vec2(5, 0)), MoveBy::create(2.1, Vec2(-5, 0)))));

    // The group is emptied first, so an earlier overlay's handlers do not stay registered beside
    // this one. The reply goes to the host layer and does nothing unless that layer is itself a
    // loadAd.
    RemoveSelectorsInGroup("AdSelectors");
    AddSelector(
        "AdSelectors", "returnFromAD",
        [](Node* target, const Dict& data) {
            if (auto* a = dynamic_cast<loadAd*>(target)) a->returnFromAD(target, data);
        },
        hostLayer_);
    Dict params{{"bundleid", "loadADMob"}};
    SendMessageWithParams("requestAdMobInterstitial", &params);

    // Stored by an older build, the rules may still be out of range: the same limits apply.
    const int useCase = promo::useCaseRule(settings().getIntegerForKey(keys::useCase, 2));
    const int load = promo::secondsRule("load", settings().getIntegerForKey(keys::load, 5));
    const int show = promo::secondsRule("show", settings().getIntegerForKey(keys::show, 1));
    // Case 3 skips the bar's run: showRequest comes after 0.2 s, and at 0.4 s a single callback
    // lowers the flag and removes the overlay.
    if (useCase == 3) {
        hostLayer_->runAction(Sequence::create(DelayTime::create(0.2),
                                               CallFunc::create([this] { showRequest(); }),
                                               DelayTime::create(0.2), CallFunc::create([this] {
                                                   setLoading(false);
                                                   SendMessageWithParams("showAd", nullptr);
                                                   setSceneScale(hostLayer_);
                                                   qm::log("i am back form another hell");
                                                   finishOverlay();
                                               })));
        return;
    }
    // With load 5 and show 1, showRequest runs at 2 s, the bar is full at 6 s and the overlay goes
    // at 6.2 s.
    bar->runAction(Sequence::create(
        DelayTime::create(1), ProgressFromTo::create(load, 0, 100), CallFunc::create([this] {
            setLoading(false);
            SendMessageWithParams("showAd", nullptr);
            setSceneScale(hostLayer_);
            qm::log("i am back form hell");
        }),
        DelayTime::create(0.2), CallFunc::create([this] { finishOverlay(); })));
    hostLayer_->runAction(
        Sequence::create(DelayTime::create(show + 1), CallFunc::create([this] { showRequest(); })));
}

void loadAd::showRequest() {
    // From here on the group listens for onCloseReturn instead of returnFromAD.
    RemoveSelectorsInGroup("AdSelectors");
    AddSelector(
        "AdSelectors", "onCloseReturn",
        [](Node* target, const Dict& data) {
            if (auto* a = dynamic_cast<loadAd*>(target)) a->onCloseReturn(target, data);
        },
        hostLayer_);
    Dict params{{"bundleid", "loadADMob"}};
    SendMessageWithParams("loadAdMobInterstitial", &params);
}

void loadAd::finishOverlay() {
    if (overlayRoot_) {
        // The members are cleared before the root is removed, so none points into the destroyed
        // overlay. A second call finds overlayRoot_ null and only enables the menu.
        Sprite* root = overlayRoot_;
        overlayRoot_ = nullptr;
        progressBar_ = nullptr;
        titleSparkle_ = nullptr;
        strip_ = textPanel_ = publisher_ = title_ = nullptr;
        // Removing the root may destroy the bar whose sequence is running this very callback;
        // the action manager keeps it alive until the callback returns.
        root->removeFromParent();
    }
    if (hostMenu_) hostMenu_->setEnabled(true);
}

void loadAd::returnFromAD(Node*, const Dict&) { qm::log("i am called returnFromAD"); }

void loadAd::onCloseReturn(Node*, const Dict&) {
    qm::log("i am called onCloseReturn");
    // Stopping the bar cancels the rest of its sequence, so its "showAd" step and second teardown
    // do not follow. After finishOverlay the pointer is null and this is skipped.
    if (progressBar_) progressBar_->stopAllActions();
    setSceneScale(hostLayer_);
    setLoading(false);
    finishOverlay();
}
