// The sound helper every screen plays its music and effects through. It copies the stored
// switches "soundState" and "effectState" when its screen is created, so a toggle on one
// screen reaches the next one through the stored key.
#pragma once

#include <memory>
#include <string>

#include "engine/core/geometry.h"

namespace qm {
class Node;
class Menu;
class MenuItemImage;
}  // namespace qm

class Music {
public:
    Music();
    virtual ~Music() = default;

    void playbackGroundMusic(const std::string& file);
    void setbackGroundMusicVolume(float v);
    // The effect's id, or 0 when effects are off.
    unsigned playEffect(const std::string& file, bool loop = false);
    void stopAllEffect();
    void stopEffect(unsigned id);
    void toggleSound();
    void menuSoundCallback(qm::Node* sender);
    void addSoundButton(qm::Vec2 position, qm::Node* layer);
    void addSoundButton(float x, float y, qm::Node* layer) {
        addSoundButton(qm::Vec2(x, y), layer);
    }

    bool isMusicOn() const { return musicOn_; }
    bool isEffectsOn() const { return effectsOn_; }
    qm::MenuItemImage* soundItem() const { return toggleItem_; }
    qm::Menu* soundMenu() const { return toggleMenu_; }

private:
    bool musicOn_ = false;
    bool effectsOn_ = false;
    qm::MenuItemImage* toggleItem_ = nullptr;  // owned by the menu, which the layer owns
    qm::Menu* toggleMenu_ = nullptr;
};
