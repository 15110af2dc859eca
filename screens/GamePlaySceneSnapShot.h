// The last screen: the photo the fashion show's camera took, over the whole screen, with home
// (to the main menu) and save (one more capture, handed to the gallery). The replay item is
// made hidden and does nothing.
#pragma once

#include <memory>
#include <string>

#include "framework/loadAd.h"

class GamePlaySceneSnapShot : public loadAd {
public:
    static qm::ScenePtr createScene();
    static std::shared_ptr<GamePlaySceneSnapShot> create();
    bool init();
    const char* className() const override { return "GamePlaySceneSnapShot"; }

    // Callback of the home, replay and save items.
    void eventHandler(qm::Node* sender);
    // Completion of the save capture.
    void onScreenShot(bool succeeded, const std::string& path);
    // The save button wears a tick (the gallery kept the photo) or a cross (it did not).
    void showSaved(bool saved);

    qm::Sprite* photo() const { return photo_; }
    qm::Menu* menu() const { return menu_; }
    qm::MenuItemImage* homeItem() const { return home_; }
    qm::MenuItemImage* saveItem() const { return save_; }
    qm::MenuItemImage* replayItem() const { return replay_; }

private:
    qm::MenuItemImage* home_ = nullptr;
    qm::MenuItemImage* replay_ = nullptr;
    qm::MenuItemImage* save_ = nullptr;
    qm::Menu* menu_ = nullptr;
    qm::Sprite* photo_ = nullptr;
    qm::Node* exitMenu_ = nullptr;
    qm::Sprite* savedBadge_ = nullptr;
};
