/*
 * Builds the promotion panel from a scene file, fills it from lists and pictures already stored on
 * the device, and routes touches and the back key between its layers. init caches the download
 * flags, then starts two independent paths: one ends in onHttpRequestCompleted or loadDefault, the
 * other in onHttpRequestCompleted2 or loadDefault2. noticeOpen_, exitOpen_, the privacy button's
 * visibility and the picture's opacity together decide what a touch or key does. Scene touch is a
 * stored setting: closing the picture or the notice turns it off, and a delayed action turns it
 * back on.
 */
#include "promo/mainAd.h"

#include "app/Keys.h"
#include "engine/actions/action.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/settings.h"
#include "engine/core/trace.h"
#include "engine/timeline/scene_file.h"
#include "promo/BridgeMessages.h"
#include "promo/NDKHelper.h"
#include "promo/Outside.h"
#include "promo/Promotion.h"

using namespace qm;

namespace {

constexpr float kCyclerStep = 0.7f;
constexpr int kTile = 150;
// Tile of each cycler index in the thumbnail sheet; the sheet's tile 2 is shown first.
const Vec2 kTiles[4] = {{0, 0}, {150, 0}, {0, 150}, {150, 150}};
constexpr int kFirstTile = 2;

bool isBackKey(KeyCode k) { return k == KeyCode::Back || k == KeyCode::Escape; }
// This panel writes the setting but does not read it, so its own onTouchBegan keeps working while
// scene touch is off.
void setSceneTouch(bool on) { settings().setBoolForKey(keys::touchState, on); }

// Accepts a null parent, so lookups can be chained: if "modal" is absent, its children come back
// null too, each leaving a trace. Users of the result must check it for null.
Node* child(Node* parent, const char* name) {
    Node* n = parent ? parent->getChildByName(name) : nullptr;
    if (!n) trace().emit("missing", {{"what", "node"}, {"name", name}});
    return n;
}

// The node's box holds the design-space point (tested in the node's parent's space).
bool hits(Node* n, Vec2 point) {
    if (!n || !n->getParent()) return false;
    return n->getBoundingBox().containsPoint(n->getParent()->convertToNodeSpace(point));
}

bool shownAndHit(Node* n, Vec2 point) { return n && n->isVisible() && hits(n, point); }

// A picture the downloader put on disk: its flag, its stored path and the file itself.
std::string pictureOnDisk(const char* flag, const char* pathKey) {
    // An empty result means there is nothing to show. The flag alone is not enough, since the file
    // may have gone after it was set.
    if (!settings().getBoolForKey(flag, false)) return "";
    const std::string path = settings().getStringForKey(pathKey, "");
    if (path.empty() || path == keys::kNothing || !Files::isFile(path)) return "";
    return path;
}

}  // namespace

mainAd::~mainAd() {
    // Listening can start before the panel enters a scene, and then onExit may not have run. The
    // listener's callback holds a bare pointer to this panel, so it must not outlive it.
    if (keys_) dispatcher().removeEventListener(keys_.get());
}

std::shared_ptr<mainAd> mainAd::createmainAd(Menu* menu, Node* screen) {
    auto panel = std::make_shared<mainAd>();
    if (!panel->init(menu, screen)) return nullptr;
    return panel;
}

bool mainAd::init(Menu* menu, Node* screen) {
    if (!screen) return false;
    trace().emit("layer", {{"class", "mainAd"}});
    menu_ = menu;
    host_ = screen;
    onMain_ = settings().getBoolForKey(keys::isOnMain, false);
    // The three flags are read once here; a download that finishes later does not change them for
    // this panel.
    exitImageReady_ = settings().getBoolForKey(keys::downloadExitImageComplete, false);
    adImageReady_ = settings().getBoolForKey(keys::downloadAdImageComplete, false);
    thumbReady_ = settings().getBoolForKey(keys::downloadThumbImageComplete, false);
    auto touch = TouchListener::create();
    // A touch on the privacy notice is the notice's: it must not reach the play button under it.
    touch->setSwallowTouches(true);
    touch->onTouchBegan = [this](Touch* t) { return onTouchBegan(t); };
    dispatcher().addEventListenerWithSceneGraphPriority(touch, this);

    NodePtr panel = SceneFile::createNode("mainAd.csb");
    panel->setPosition(480, 320);
    panel->setAnchorPoint(Vec2(0.5f, 0.5f));
    panel->setGlobalZOrder(20);
    addChild(panel, 0);
    panel_ = panel.get();
    timeline_ = SceneFile::createTimeline("mainAd.csb");
    panel_->runAction(timeline_);
    timeline_->gotoFrameAndPause(0);
    ad_ = dynamic_cast<Sprite*>(child(panel_, "ad"));
    adCross_ = child(ad_, "cross");
    newImg_ = dynamic_cast<Sprite*>(child(panel_, "newImg"));
    newAppImages_ = child(newImg_, "newAppImages");
    privacyBtn_ = child(panel_, "privacyBtn");
    modal_ = child(panel_, "modal");
    noticePanel_ = child(modal_, "panel");
    modalCross_ = child(modal_, "cross");
    btnOk_ = child(modal_, "btnOk");
    link_ = child(modal_, "link");
    // With opacity 0 the picture also fails pictureFullyShown, so touches and the back key pass it
    // by.
    if (ad_ && !adImageReady_) {
        ad_->setVisible(false);
        ad_->setOpacity(0);
    }
    if (newImg_ && !thumbReady_) {
        newImg_->setVisible(false);
        newImg_->setOpacity(0);
    }

    later(1, [] { setSceneTouch(true); });

    // A reply can arrive after the panel is gone; the weak reference turns it into a no-op then.
    std::weak_ptr<Node> self = weak();
    const std::string rules = settings().getStringForKey(keys::rulesMetaResponce, keys::kNothing);
    if (rules == keys::kNothing) {
        loadDefault();
    } else {
        promo::getList(promo::kPromotionListPath, [self](const net::Response& r) {
            if (auto n = self.lock()) static_cast<mainAd*>(n.get())->onHttpRequestCompleted(r);
        });
    }
    // Does not wait for the promotion list: the two replies may come in either order, and they
    // fill separate state.
    if (!exitImageReady_) {
        loadDefault2();
    } else {
        promo::getList(promo::kExitListPath, [self](const net::Response& r) {
            if (auto n = self.lock()) static_cast<mainAd*>(n.get())->onHttpRequestCompleted2(r);
        });
    }
    return true;
}

void mainAd::onExit() {
    if (keys_) {
        dispatcher().removeEventListener(keys_.get());
        keys_.reset();
    }
    Layer::onExit();
}

void mainAd::later(float seconds, std::function<void()> f) {
    runAction(Sequence::create(DelayTime::create(seconds), CallFunc::create(std::move(f))));
}

void mainAd::touchAndMenuBack(float seconds) {
    later(seconds, [this] {
        setSceneTouch(true);
        if (menu_) menu_->setEnabled(true);
    });
}

void mainAd::play(const char* anim) {
    if (timeline_) timeline_->play(anim, false);
}

void mainAd::applyPrivacyRule() {
    // Hides the button for one combination only, switch1 off with switch2 on; the other three show
    // it.
    if (privacyBtn_) privacyBtn_->setVisible(!(!list_.switch1 && list_.switch2));
}

bool mainAd::pictureFullyShown() const {
    // A picture still fading, say at opacity 200, does not count as shown, so it cannot be tapped
    // or closed yet.
    return ad_ && ad_->isVisible() && ad_->getOpacity() >= 251;
}

// Goes by the flags cached in init and does not look at the files.
bool mainAd::anyPictureOnDisk() const { return exitImageReady_ || adImageReady_ || thumbReady_; }

void mainAd::loadDefault() {
    // The notice's cross, OK button and link respond only while this button is hidden, so it has
    // to go before the notice comes in.
    if (privacyBtn_) privacyBtn_->setVisible(false);
    setSceneTouch(true);
    setScaleY(1);
    // Set ahead of the delayed animation, so a back key within that 0.1 s already finds the notice
    // open.
    noticeOpen_ = true;
    later(0.1f, [this] { play("policyInComing"); });
}

void mainAd::showDefaultsForNoList() {
    loadDefault();
    if (newImg_) newImg_->setOpacity(0);
}

void mainAd::onHttpRequestCompleted(const net::Response& response) {
    if (response.status != 200) {
        showDefaultsForNoList();
        return;
    }
    // The list the downloader stored is read, not the body that just came.
    const std::string stored = settings().getStringForKey(keys::rulesMetaResponce, "");
    promo::PromotionList list = promo::parsePromotionList(stored);
    if (stored.empty() || stored == keys::kNothing || !list.ok) {
        showDefaultsForNoList();
        return;
    }
    // Stored before the cycler starts, because a tap on the cycler takes its store id from this
    // list. A list that fails to parse never gets here.
    list_ = list;
    const std::string sheet = pictureOnDisk(keys::downloadThumbImageComplete, keys::newImagePath);
    if (newImg_ && !sheet.empty()) {
        newImg_->setTexture(sheet);
        newImg_->setTextureRect(Rect(kTiles[kFirstTile].x, kTiles[kFirstTile].y, kTile, kTile));
        newImg_->setVisible(true);
        newImg_->setOpacity(255);
        if (newAppImages_) {
            newAppImages_->setPosition(75.9f, 85.76f);
            newAppImages_->setVisible(true);
            newAppImages_->setOpacity(255);
        }
        animateNewApps();
    }
    // With both switches on the rule would show the button; skipping it leaves the button as it
    // is.
    if (!(list_.switch1 && list_.switch2)) applyPrivacyRule();
    const std::string picture = pictureOnDisk(keys::downloadAdImageComplete, keys::adImagePath);
    if (ad_ && !picture.empty()) {
        ad_->setTexture(picture);
        setSceneTouch(true);
        later(0.1f, [this] {
            // switch2 off brings in the large picture; switch2 on with switch1 off brings in the
            // notice, whose button the rule above has just hidden; both on bring in neither.
            if (!list_.switch2) {
                play("adIncoming");
            } else if (!list_.switch1) {
                noticeOpen_ = true;
                play("policyInComing");
            }
        });
    }
}

// Needs newImg_, which the caller checks. cyclerIndex_ starts at 0 and is advanced before use, so
// the tiles run 2, 1, 2, 3, 0, 1 and so on, one every 0.7 s. Each call adds another endless
// action.
void mainAd::animateNewApps() {
    shownTile_ = kFirstTile;
    runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(kCyclerStep), CallFunc::create([this] {
                             cyclerIndex_ = (cyclerIndex_ + 1) % 4;
                             shownTile_ = cyclerIndex_;
                             const Vec2 t = kTiles[cyclerIndex_];
                             newImg_->setTextureRect(Rect(t.x, t.y, kTile, kTile));
                         }))));
}

void mainAd::listenForKeys() {
    if (keys_) return;
    keys_ = KeyListener::create();
    keys_->onKeyReleased = [this](KeyCode k) { onKeyReleased(k); };
    dispatcher().addEventListenerWithFixedPriority(keys_, 3);
}

void mainAd::buildExitLayout(bool promotion) {
    exitOpen_ = false;
    dialog_.build(this, promotion);
    // The back key does nothing on this panel until the exit layout is built, by the default path
    // or by the list's reply.
    listenForKeys();
}

void mainAd::loadDefault2() { buildExitLayout(false); }

void mainAd::onHttpRequestCompleted2(const net::Response& response) {
    const std::string sheet = pictureOnDisk(keys::downloadExitImageComplete, keys::exitImagePath);
    if (response.status != 200 || !exitImageReady_ || sheet.empty()) {
        loadDefault2();
        return;
    }
    buildExitLayout(true);
    // As with the promotion list, the reply's body is unused; the ids come from the stored list.
    dialog_.setIds(
        promo::parseExitList(settings().getStringForKey(keys::rulesExitMetaResponce, "")));
    dialog_.setSheet(sheet);
}

void mainAd::closePicture(std::function<void()> after) {
    setSceneTouch(false);
    play("adOutGoing");
    later(0.5f, [this, after] {
        setSceneTouch(true);
        // Runs half a second after the tap, with scene touch already back and the menu not yet
        // enabled.
        if (after) after();
        if (menu_) menu_->setEnabled(true);
    });
}

// Leaves scene touch off; the caller must follow with touchAndMenuBack.
void mainAd::closeNotice() {
    setSceneTouch(false);
    applyPrivacyRule();
    if (link_) link_->setVisible(false);
    // Played only over an open notice: on a closed one it would sweep the notice across.
    if (noticeOpen_) play("policyOutGoing");
    noticeOpen_ = false;
}

void mainAd::toggleExit() {
    if (!exitOpen_) {
        if (dialog_.promotion()) dialog_.pickPair();
        // Kept in a local because noticeOpen_ is cleared below while the last step still depends
        // on it. With the notice open, this press only closes the notice; the next one can open
        // the dialog.
        const bool noticeWasOpen = noticeOpen_;
        if (!noticeWasOpen) {
            dialog_.playIn();
            exitOpen_ = true;
            SendMessageWithParams(BridgeMessage::hideAd, nullptr);
            host_->setScaleY(1);
        }
        applyPrivacyRule();
        if (noticeWasOpen) play("policyOutGoing");
        noticeOpen_ = false;
        setSceneTouch(false);
        if (menu_) menu_->setEnabled(false);
        // Only the notice went: the menu under it comes back as after any other close.
        if (noticeWasOpen) touchAndMenuBack(0.5f);
        return;
    }
    closeExit();
}

void mainAd::closeExit() {
    exitOpen_ = false;
    SendMessageWithParams(BridgeMessage::hideAd, nullptr);
    host_->setScaleY(1);
    dialog_.playOut();
    touchAndMenuBack(0.5f);
}

bool mainAd::onTouchBegan(Touch* touch) {
    const Vec2 p = touch->getLocation();
    // (the notice lies below the screen while it is closed)
    const bool onNotice = modal_ && modal_->isVisible() && hits(noticePanel_, p);
    // Tested before the picture itself: where the cross lies inside the picture's box, the tap
    // would otherwise open the store page.
    if (pictureFullyShown() && hits(adCross_, p)) {
        closePicture([this] { exitOpen_ = false; });
        return false;
    }
    if (pictureFullyShown() && hits(ad_, p)) {
        closePicture([this] { promo::openStorePage(list_.pictureId); });
        return false;
    }
    // While the dialog is open, a touch that misses its buttons goes no further down this method.
    if (exitOpen_) {
        using B = promo::ExitDialog::Button;
        for (B b : dialog_.buttonsAt(p)) {
            switch (b) {
                case B::No:
                    closeExit();
                    break;
                case B::RateUs:
                    closeExit();
                    promo::openStorePage(promo::kOwnStoreId);
                    break;
                case B::Ad0:
                case B::Ad1: {
                    const std::string id = dialog_.storeIdFor(b);
                    closeExit();
                    promo::openStorePage(id);
                    break;
                }
                case B::Yes:
                    promo::quitGame();
                    return false;
            }
        }
        return false;
    }
    if (shownAndHit(newImg_, p) && !noticeOpen_) {
        setSceneTouch(false);
        // Uses shownTile_ rather than cyclerIndex_: before the first step tile 2 is on show while
        // cyclerIndex_ is still 0.
        promo::openStorePage(list_.cyclerIds[shownTile_]);
        touchAndMenuBack(0.5f);
        return false;
    }
    if (shownAndHit(privacyBtn_, p)) {
        setSceneTouch(false);
        privacyBtn_->setVisible(false);
        if (link_) link_->setVisible(true);
        play("policyInComing");
        noticeOpen_ = true;
        touchAndMenuBack(0.5f);
        return false;
    }
    // A missing button counts as not hidden, which leaves the cross, OK and link without effect.
    const bool buttonHidden = privacyBtn_ && !privacyBtn_->isVisible();
    if (buttonHidden && (hits(modalCross_, p) || hits(btnOk_, p))) {
        closeNotice();
        touchAndMenuBack(0.5f);
        return onNotice;
    }
    if (buttonHidden && shownAndHit(link_, p)) {
        link_->setVisible(false);
        setSceneTouch(false);
        promo::openPage(promo::privacyPolicyUrl());
        closeNotice();
        touchAndMenuBack(0.2f);
        return onNotice;
    }
    // A touch on the notice that hit no control is still claimed; elsewhere it passes on to the
    // screen.
    return onNotice;
}

void mainAd::onKeyReleased(KeyCode key) {
    if (!isBackKey(key) || !isRunning()) return;
    const bool buttonHidden = privacyBtn_ && !privacyBtn_->isVisible();
    if (pictureFullyShown() && anyPictureOnDisk()) {
        closePicture([this] { exitOpen_ = false; });
    } else if (buttonHidden && !anyPictureOnDisk() && !firstBackHandled_) {
        firstBackHandled_ = true;
        closeNotice();
        touchAndMenuBack(0.5f);
    } else if (!buttonHidden || anyPictureOnDisk() || !secondChance_) {
        if (dialog_.ready()) toggleExit();
    } else {
        secondChance_ = false;
        closeNotice();
        touchAndMenuBack(0.5f);
    }
}
