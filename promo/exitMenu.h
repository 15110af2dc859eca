// The exit dialog of the levels, the level map and the snapshot screen: the back key opens
// it over the screen and asks whether to leave the game; with the exit sheet on disk it also
// offers a rating link and two of the maker's other apps. Every button closes it; "yes" ends
// the game.
#pragma once

#include <memory>

#include "engine/core/menu.h"
#include "engine/input/events.h"
#include "engine/net/http.h"
#include "promo/ExitDialog.h"

class exitMenu : public qm::Layer {
public:
    ~exitMenu() override;
    // The dialog for `screen` (a screen of the base chain) and an optional menu of it that is
    // disabled while the dialog is open.
    static std::shared_ptr<exitMenu> createExitMenu(qm::Menu* menu, qm::Node* screen);
    const char* className() const override { return "exitMenu"; }

    void loadDefault();
    void onHttpRequestCompleted(const qm::net::Response& response);
    void exitEventHandler() {}
    void onEnterTransitionDidFinish() override {}
    void onExit() override;

    bool isOpen() const { return open_; }
    const promo::ExitDialog& dialog() const { return dialog_; }

private:
    bool init(qm::Menu* menu, qm::Node* screen);
    void listenForKeys();
    void onKeyReleased(qm::KeyCode key);
    bool onTouchBegan(qm::Touch* touch);
    void openDialog();
    void closeDialog();
    // The banner and the host's squeeze as the screen has them, unsqueezed on the main menu
    // and while loading.
    void rescaleHost();

    qm::Menu* menu_ = nullptr;
    qm::Node* host_ = nullptr;
    bool open_ = false;
    bool onMain_ = false, loading_ = false, exitImageReady_ = false;
    promo::ExitDialog dialog_;
    std::shared_ptr<qm::KeyListener> keys_;
};
