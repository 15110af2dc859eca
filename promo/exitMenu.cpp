#include "promo/exitMenu.h"

#include "app/Keys.h"
#include "engine/actions/action.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/settings.h"
#include "engine/core/trace.h"
#include "framework/loadBanner.h"
#include "promo/BridgeMessages.h"
#include "promo/NDKHelper.h"
#include "promo/Outside.h"
#include "promo/Promotion.h"

using namespace qm;

namespace {

// The pending return of scene touch after a close; a new opening cancels it.
constexpr int kTouchBackTag = 7101;

bool isBackKey(KeyCode k) { return k == KeyCode::Back || k == KeyCode::Escape; }

void setSceneTouch(bool on) { settings().setBoolForKey(keys::touchState, on); }

}  // namespace

exitMenu::~exitMenu() {
    if (keys_) dispatcher().removeEventListener(keys_.get());
}

std::shared_ptr<exitMenu> exitMenu::createExitMenu(Menu* menu, Node* screen) {
    auto dialog = std::make_shared<exitMenu>();
    if (!dialog->init(menu, screen)) return nullptr;
    return dialog;
}

bool exitMenu::init(Menu* menu, Node* screen) {
    if (!screen) return false;
    trace().emit("layer", {{"class", "exitMenu"}});
    menu_ = menu;
    host_ = screen;
    onMain_ = settings().getBoolForKey(keys::isOnMain, false);
    loading_ = settings().getBoolForKey(keys::isOnLoading, false);
    exitImageReady_ = settings().getBoolForKey(keys::downloadExitImageComplete, false);

    // Scene-graph priority: the dialog sees every touch before the screen under it.
    auto touch = TouchListener::create();
    touch->onTouchBegan = [this](Touch* t) { return onTouchBegan(t); };
    dispatcher().addEventListenerWithSceneGraphPriority(touch, this);

    promo::Promotion::instance()->callForLinks();
    rescaleHost();

    if (!exitImageReady_) {
        loadDefault();
    } else {
        std::weak_ptr<Node> self = weak();
        promo::getList(promo::kExitListPath, [self](const net::Response& r) {
            // The screen may have gone while the list was on its way.
            if (auto node = self.lock())
                static_cast<exitMenu*>(node.get())->onHttpRequestCompleted(r);
        });
    }
    return true;
}

void exitMenu::rescaleHost() {
    SendMessageWithParams(BridgeMessage::showAd, nullptr);
    // Squeezed for a banner already known; asking for one is the screen's own business (a
    // second request in the same frame would load a second banner).
    if (auto* banner = dynamic_cast<loadBanner*>(host_);
        banner && settings().getBoolForKey(keys::scaleY, false))
        banner->setSceneScale(host_);
    if (onMain_ || loading_) {
        SendMessageWithParams(BridgeMessage::hideAd, nullptr);
        host_->setScaleY(1);
    }
}

void exitMenu::listenForKeys() {
    if (keys_) return;
    keys_ = KeyListener::create();
    keys_->onKeyReleased = [this](KeyCode k) { onKeyReleased(k); };
    dispatcher().addEventListenerWithFixedPriority(keys_, 3);
}

void exitMenu::loadDefault() {
    open_ = false;
    listenForKeys();
    dialog_.build(this, false);
}

void exitMenu::onHttpRequestCompleted(const net::Response& response) {
    if (response.status != 200 || !exitImageReady_) {
        loadDefault();
        return;
    }
    const std::string path = settings().getStringForKey(keys::exitImagePath, "");
    if (!Files::isFile(path)) {
        loadDefault();
        return;
    }
    open_ = false;
    dialog_.build(this, true);
    // The ids come from the list stored by the downloader, which matches the sheet on disk.
    dialog_.setIds(
        promo::parseExitList(settings().getStringForKey(keys::rulesExitMetaResponce, "")));
    listenForKeys();
    dialog_.setSheet(path);
}

void exitMenu::onExit() {
    // The key listener has a fixed priority, so it is not tied to this node: it goes with it.
    if (keys_) {
        dispatcher().removeEventListener(keys_.get());
        keys_.reset();
    }
    Layer::onExit();
}

void exitMenu::onKeyReleased(KeyCode key) {
    if (!isBackKey(key) || !isRunning() || !dialog_.ready()) return;
    if (open_)
        closeDialog();
    else
        openDialog();
}

void exitMenu::openDialog() {
    if (dialog_.promotion()) dialog_.pickPair();
    open_ = true;
    stopActionByTag(kTouchBackTag);
    SendMessageWithParams(BridgeMessage::hideAd, nullptr);
    host_->setScaleY(1);
    setSceneTouch(false);
    dialog_.playIn();
    if (menu_) menu_->setEnabled(false);
}

void exitMenu::closeDialog() {
    open_ = false;
    loading_ = settings().getBoolForKey(keys::isOnLoading, false);
    rescaleHost();
    dialog_.playOut();
    if (menu_) menu_->setEnabled(true);
    auto back =
        Sequence::create(DelayTime::create(0.5f), CallFunc::create([] { setSceneTouch(true); }));
    back->setTag(kTouchBackTag);
    runAction(back);
}

bool exitMenu::onTouchBegan(Touch* touch) {
    if (!dialog_.ready()) return false;
    using B = promo::ExitDialog::Button;
    for (B b : dialog_.buttonsAt(touch->getLocation())) {
        switch (b) {
            case B::No:
                closeDialog();
                break;
            case B::RateUs:
                closeDialog();
                promo::openStorePage(promo::kOwnStoreId);
                break;
            case B::Ad0:
            case B::Ad1: {
                const std::string id = dialog_.storeIdFor(b);
                closeDialog();
                promo::openStorePage(id);
                break;
            }
            case B::Yes:
                promo::quitGame();
                return false;
        }
    }
    // Never claimed: the screen under the dialog still receives the touch.
    return false;
}
