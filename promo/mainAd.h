// The main menu's promotion panel: a large picture of one of the maker's apps, a cycler of
// four more, the privacy notice with a link to the privacy-policy page, and the main menu's
// own exit dialog. It shows what the promotion downloader has put on disk and asks for the
// lists again itself; without them it shows the privacy notice at start.
#pragma once

#include <memory>

#include "engine/core/menu.h"
#include "engine/core/sprite.h"
#include "engine/input/events.h"
#include "engine/net/http.h"
#include "promo/ExitDialog.h"
#include "promo/PromoLists.h"

class mainAd : public qm::Layer {
public:
    ~mainAd() override;
    static std::shared_ptr<mainAd> createmainAd(qm::Menu* menu, qm::Node* screen);
    const char* className() const override { return "mainAd"; }

    void loadDefault();
    void loadDefault2();
    void onHttpRequestCompleted(const qm::net::Response& response);   // promotion list
    void onHttpRequestCompleted2(const qm::net::Response& response);  // exit list
    void animateNewApps();
    void exitEventHandler() {}
    void onEnterTransitionDidFinish() override {}
    void onExit() override;

    // For tests and scripts.
    bool isNoticeOpen() const { return noticeOpen_; }
    bool isExitOpen() const { return exitOpen_; }
    int cyclerIndex() const { return cyclerIndex_; }
    // The store id of the app the cycler shows now.
    std::string shownCyclerId() const { return list_.cyclerIds[shownTile_]; }
    const promo::ExitDialog& dialog() const { return dialog_; }

private:
    bool init(qm::Menu* menu, qm::Node* screen);
    bool onTouchBegan(qm::Touch* touch);
    void onKeyReleased(qm::KeyCode key);
    void listenForKeys();
    void buildExitLayout(bool promotion);
    void applyPrivacyRule();
    bool pictureFullyShown() const;
    bool anyPictureOnDisk() const;
    // Closing steps shared by several cases; `after` runs 0.5 s later with scene touch back.
    void closePicture(std::function<void()> after);
    void closeNotice();
    void toggleExit();
    void closeExit();
    void later(float seconds, std::function<void()> f);
    void touchAndMenuBack(float seconds);
    void play(const char* anim);
    void showDefaultsForNoList();

    qm::Menu* menu_ = nullptr;
    qm::Node* host_ = nullptr;
    qm::Node* panel_ = nullptr;
    qm::TimelinePtr timeline_;
    qm::Sprite* ad_ = nullptr;
    qm::Node* adCross_ = nullptr;
    qm::Sprite* newImg_ = nullptr;
    qm::Node* newAppImages_ = nullptr;
    qm::Node* privacyBtn_ = nullptr;
    qm::Node* modal_ = nullptr;
    qm::Node* noticePanel_ = nullptr;  // the notice's picture: every touch on it is the notice's
    qm::Node* modalCross_ = nullptr;
    qm::Node* btnOk_ = nullptr;
    qm::Node* link_ = nullptr;

    bool onMain_ = false;
    bool exitImageReady_ = false, adImageReady_ = false, thumbReady_ = false;
    promo::PromotionList list_;
    int cyclerIndex_ = 0;
    int shownTile_ = 0;  // the sheet's tile the cycler shows now
    bool noticeOpen_ = false, exitOpen_ = false;
    bool firstBackHandled_ = false, secondChance_ = true;
    promo::ExitDialog dialog_;
    std::shared_ptr<qm::KeyListener> keys_;
};
