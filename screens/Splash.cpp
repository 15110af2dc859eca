/*
 * Plays the maker's logo while the promotion round starts, then changes to the main menu. init()
 * resets the promotion settings, builds the particles and the logo, starts the round and puts a
 * five-second timer on the logo; the animation and sound begin once the transition is over. The
 * timer ends in loadNextScene(), and movedOn_ makes sure that the change is started only once.
 */
#include "screens/Splash.h"

#include "app/Keys.h"
#include "engine/actions/action.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/core/texture.h"
#include "engine/input/events.h"
#include "engine/net/http.h"
#include "engine/particles/particle_system.h"
#include "engine/timeline/scene_file.h"
#include "framework/ScreenFactory.h"
#include "promo/Promotion.h"
#include "screens/MainMenu.h"

using namespace qm;

ScenePtr Splash::createScene() { return createSceneWith<Splash>(Scene::create(), "Splash"); }

std::shared_ptr<Splash> Splash::create() { return createScreen<Splash>(); }

bool Splash::init() {
    textures().removeAllTextures();

    // Every run fetches the promotion lists and pictures anew.
    for (const char* key : {keys::rulesMetaResponce, keys::rulesExitMetaResponce,
                            keys::exitImagePath, keys::adImagePath, keys::newImagePath})
        settings().setStringForKey(key, keys::kNothing);
    settings().setBoolForKey(keys::laodingImages, true);
    settings().setBoolForKey(keys::downloadAdImageComplete, false);
    settings().setBoolForKey(keys::downloadExitImageComplete, false);
    settings().setBoolForKey(keys::downloadThumbImageComplete, false);

    auto burst = ParticleSystem::create("particles/onPodium.plist");
    burst->setPosition(480, 270);
    addChild(burst, 6);
    // Stopped right after it is built, so that the burst can be started together with the sound.
    burst->stopSystem();
    podiumBurst_ = burst.get();
    auto candy = ParticleSystem::create("particles/candy_0.plist");
    candy->setPosition(480, 260);
    addChild(candy, 6);
    candy->stopSystem();
    candy_ = candy.get();

    auto logo = SceneFile::createNode("splashLandTarn.csb");
    logoTimeline_ = SceneFile::createTimeline("splashLandTarn.csb");
    logoTimeline_->gotoFrameAndPause(0);
    logo->setAnchorPoint(Vec2(0.5f, 0.5f));
    logo->setPosition(480, 320);
    addChild(logo, 0);
    logo->runAction(logoTimeline_);
    logo_ = logo.get();

    // Comes after the settings above are reset, so the reset cannot wipe out anything the new
    // round stores.
    promo::Promotion::instance()->callForLinks();

    // The main menu never waits for the promotion round: whatever is still pending is dropped.
    logo_->runAction(Sequence::create(DelayTime::create(5), CallFunc::create([this] {
                                          // If the change is already under way, the web client is
                                          // left alone and no second change is asked for.
                                          if (movedOn_) return;
                                          qm::net::HttpClient::destroyInstance();
                                          loadNextScene();
                                      })));
    return true;
}

void Splash::onEnterTransitionDidFinish() {
    loadAd::onEnterTransitionDidFinish();
    runAction(
        Sequence::create(CallFunc::create([this] { logoTimeline_->play("timeLineSN", false); }),
                         DelayTime::create(1), CallFunc::create([this] {
                             podiumBurst_->resetSystem();
                             playEffect("allPubSounds/tarn.mp3");
                         }),
                         DelayTime::create(1.66)));
}

void Splash::loadNextScene() {
    if (movedOn_) return;
    qm::log("load next scene crash");
    // Set before the one-second delay, not after it, so a call during that second cannot queue
    // another scene change. With the timer's five seconds this makes about six in all.
    movedOn_ = true;
    runAction(Sequence::create(DelayTime::create(1), CallFunc::create([this] {
                                   dispatcher().removeEventListenersForTarget(this, true);
                                   runScene(MainMenu::createScene());
                               })));
}
