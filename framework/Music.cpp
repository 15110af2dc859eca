/*
 * Plays a screen's background music and effects under two stored switches, and offers a button
 * that flips the music one. The constructor reads both switches once into members, which then gate
 * the play calls. toggleSound keeps the stored key, the member, the volume and the button's
 * picture in step.
 */
#include "framework/Music.h"

#include "app/Keys.h"
#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/menu.h"
#include "engine/core/settings.h"

using namespace qm;

Music::Music() {
    // A key that was never stored counts as off, so the volume then starts at 0.
    musicOn_ = settings().getBoolForKey(keys::soundState, false);
    effectsOn_ = settings().getBoolForKey(keys::effectState, false);
    audio().setBackgroundMusicVolume(musicOn_ ? 1.0f : 0.0f);
}

void Music::playbackGroundMusic(const std::string& file) {
    if (musicOn_) audio().playBackgroundMusic(file, true);
}

void Music::setbackGroundMusicVolume(float v) { audio().setBackgroundMusicVolume(v); }

unsigned Music::playEffect(const std::string& file, bool loop) {
    if (!effectsOn_) return 0;
    return audio().playEffect(file, loop, 1.0f, 0.0f, 1.0f);
}

void Music::stopAllEffect() { audio().stopAllEffects(); }

void Music::stopEffect(unsigned id) { audio().stopEffect(id); }

void Music::toggleSound() {
    // A key that was never stored counts as unlocked.
    if (!settings().getBoolForKey(keys::touchState, true)) return;  // a locked phase
    const char* picture;
    if (!musicOn_) {
        settings().setBoolForKey(keys::soundState, true);
        musicOn_ = true;
        audio().setBackgroundMusicVolume(1);
        picture = "soundOn.png";
    } else {
        settings().setBoolForKey(keys::soundState, false);
        musicOn_ = false;
        audio().setBackgroundMusicVolume(0);
        picture = "soundOff.png";
    }
    // Before addSoundButton has run there is no picture to swap, but the switch itself has already
    // changed.
    if (toggleItem_) {
        toggleItem_->setNormalImage(Sprite::create(picture));
        toggleItem_->setSelectedImage(Sprite::create(picture));
    }
}

void Music::menuSoundCallback(Node* sender) {
    if (sender && sender == toggleItem_) toggleSound();
}

void Music::addSoundButton(Vec2 position, Node* layer) {
    const char* picture = musicOn_ ? "soundOn.png" : "soundOff.png";
    auto item = MenuItemImage::create(picture, picture, [this](Node* s) { menuSoundCallback(s); });
    item->setPosition(position);
    toggleItem_ = item.get();
    // With the menu at the origin, the item's position reads as a position in the layer.
    auto menu = Menu::create({item});
    menu->setPosition(0, 0);
    toggleMenu_ = menu.get();
    if (layer) layer->addChild(menu, 2);
}
