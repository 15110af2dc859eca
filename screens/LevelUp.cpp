/*
 * Puts a level-complete panel over a level and leads on to the map, the same level or the next.
 * init loads the panel with touch off and the star particles stopped, and showLevel then plays the
 * entry, picks the stars and turns touch on. A touch is compared with the three buttons in the
 * background's space, and a hit drops the listeners before the scene changes. level_ decides the
 * number shown and the scene that is run.
 */
#include "screens/LevelUp.h"

#include <string>

#include "app/LevelOrder.h"
#include "engine/actions/action.h"
#include "engine/core/engine.h"
#include "engine/core/menu.h"
#include "engine/core/random.h"
#include "engine/core/sprite.h"
#include "engine/core/trace.h"
#include "engine/timeline/scene_file.h"
#include "screens/GamePlaySceneSelection.h"

using namespace qm;

namespace {

// A named child of the panel; a missing one is written to the trace and left out.
Node* child(Node* parent, const char* name) {
    Node* n = parent ? parent->getChildByName(name) : nullptr;
    if (!n) trace().emit("missing", {{"what", "node"}, {"name", name}});
    return n;
}

}  // namespace

// Returns null if init fails. The overlay is neither attached nor started here; the caller adds it
// to a parent and calls showLevel.
std::shared_ptr<LevelUp> LevelUp::createLevelUp(Menu* menu, Node* layer, int level) {
    auto overlay = std::make_shared<LevelUp>();
    if (!overlay->init(menu, layer, level)) return nullptr;
    return overlay;
}

bool LevelUp::init(Menu* menu, Node* layer, int level) {
    trace().emit("layer", {{"class", "LevelUp"}});
    hostLayer_ = layer;
    level_ = level;

    auto touch = TouchListener::create();
    touch->setSwallowTouches(true);
    touch->onTouchBegan = [this](Touch* t) { return onTouchBegan(t); };
    dispatcher().addEventListenerWithSceneGraphPriority(touch, this);
    // Stays false until the second step of showLevel, so a panel that has not been started ignores
    // touches.
    touchEnabled_ = false;

    auto panel = SceneFile::createNode("levelUpMenu.csb");
    // The level's own menu is taken out for good, so its items cannot be used under the panel. A
    // null menu is accepted.
    if (menu) menu->removeFromParent();
    panel->setPosition(480, 320);
    panel->setAnchorPoint(Vec2(0.5f, 0.5f));
    addChild(panel, 15);
    // Above every normally ordered node of the level.
    panel->setGlobalZOrder(10);
    panel_ = panel.get();
    panelTimeline_ = SceneFile::createTimeline("levelUpMenu.csb");
    panel_->runAction(panelTimeline_);

    // The buttons, number and stars are looked up under "bg". If it is not found they are all
    // null, and onTouchBegan gives up at once.
    bg_ = child(panel_, "bg");
    home_ = child(bg_, "home");
    next_ = child(bg_, "next");
    refresh_ = child(bg_, "refresh");
    // There is no level 11.
    if (level_ == 10 && next_) next_->setScale(0);
    // The picture is chosen by file name: level 3 loads "3.png" from that folder. The folder's
    // spelling has to match the resources, so do not correct it here alone.
    if (auto* number = dynamic_cast<Sprite*>(child(bg_, "levelNo")))
        number->setTexture("starsPop/levelupNumebrs/" + std::to_string(level_) + ".png");
    // Slot 0 holds "particleStar1". Each system is stopped at once so that no star bursts before
    // showLevel restarts it.
    for (int i = 0; i < 3; ++i) {
        const std::string name = "particleStar" + std::to_string(i + 1);
        starParticles_[i] = dynamic_cast<ParticleSystem*>(child(bg_, name.c_str()));
        if (starParticles_[i]) starParticles_[i]->stopSystem();
    }
    return true;
}

void LevelUp::showLevel() {
    // One step a frame: each zero-length delay lets the next step run on a later frame.
    runAction(Sequence::create(CallFunc::create([this] {
                                   playEffect("congradulation.mp3");
                                   panelTimeline_->play("enter", false);
                               }),
                               DelayTime::create(0), CallFunc::create([this] {
                                   touchEnabled_ = true;
                                   // The count is random and does not depend on how the level was
                                   // played: a draw of 4 gives 1 star and a draw of 7 gives 2. It
                                   // also names the animation, "star1" or "star2".
                                   stars_ = 1 + randomInt() % 2;
                                   panelTimeline_->play("star" + std::to_string(stars_), false);
                               }),
                               DelayTime::create(0), CallFunc::create([this] {
                                   // The first star bursts for either count; the second waits one
                                   // more step and needs a count of 2.
                                   if (starParticles_[0]) starParticles_[0]->resetSystem();
                               }),
                               DelayTime::create(0), CallFunc::create([this] {
                                   if (stars_ == 2 && starParticles_[1])
                                       starParticles_[1]->resetSystem();
                                   // The third star stays stopped.
                               })));
}

bool LevelUp::onTouchBegan(Touch* touch) {
    if (!touchEnabled_ || !bg_) return false;
    // The buttons are children of the background and their boxes are in its space, so the touch
    // point is converted to that space first.
    const Vec2 p = bg_->convertToNodeSpace(touch->getLocation());
    auto hit = [&p](Node* button) { return button && button->getBoundingBox().containsPoint(p); };
    // Home wins where the boxes overlap.
    if (hit(home_)) {
        // Clears every listener, not just this overlay's, so the level underneath cannot react
        // while the scene changes either.
        dispatcher().removeAllEventListeners();
        runScene(GamePlaySceneSelection::createScene());
    } else if (hit(refresh_)) {
        dispatcher().removeAllEventListeners();
        runSceneNumber(unsigned(level_));
    } else if (hit(next_) && isLevelBuilt(unsigned(level_ + 1))) {
        // A following level not in this build leaves the overlay working.
        dispatcher().removeAllEventListeners();
        runSceneNumber(unsigned(level_ + 1));
    }
    return false;
}

// Accepts 1 to 10. A next step from level 10 would ask for 11 and is dropped, and a negative level
// turned unsigned becomes huge and fails the same test.
void LevelUp::runSceneNumber(unsigned n) {
    if (n < 1 || n > 10) return;
    if (ScenePtr scene = createLevelScene(n)) runScene(scene);
}
