/*
 * Writes a fixed table of start values into the settings and then gives way to the splash screen.
 * The writing happens in init(), so the values are in place before any later screen is built; the
 * change itself waits until the transition to this scene has finished.
 */
#include "screens/Policy.h"

#include "app/Keys.h"
#include "engine/actions/action.h"
#include "engine/core/engine.h"
#include "engine/core/settings.h"
#include "engine/core/texture.h"
#include "framework/ScreenFactory.h"
#include "screens/Splash.h"

using namespace qm;

namespace {

// What every launch starts from, whatever the previous run left: written in this order.
struct StartValue {
    const char* key;
    enum { Bool, Int } kind;
    // Holds both kinds: a Bool row stores false as 0 and true as 1, and init() turns it back by
    // comparing with 0.
    int value;
};
constexpr StartValue kStartValues[] = {
    {keys::scaleY, StartValue::Bool, false},
    {keys::adData, StartValue::Int, 0},
    {keys::totalCoins, StartValue::Int, 20},
    {keys::currentLevel, StartValue::Int, 0},
    {keys::soundState, StartValue::Bool, true},
    {keys::effectState, StartValue::Bool, true},
    {keys::touchState, StartValue::Bool, true},
    {keys::bannerAllowed, StartValue::Bool, false},
    {keys::useCase, StartValue::Int, 2},
    {keys::load, StartValue::Int, 5},
    {keys::show, StartValue::Int, 1},
    // Not carried over from a run that ended while a loading overlay was up.
    {keys::isOnLoading, StartValue::Bool, false},
};

}  // namespace

ScenePtr Policy::createScene() { return createSceneWith<Policy>(Scene::create(), "Policy"); }

std::shared_ptr<Policy> Policy::create() { return createScreen<Policy>(); }

bool Policy::init() {
    textures().removeAllTextures();
    for (const StartValue& v : kStartValues) {
        if (v.kind == StartValue::Bool)
            settings().setBoolForKey(v.key, v.value != 0);
        else
            settings().setIntegerForKey(v.key, v.value);
    }
    return true;
}

void Policy::onEnterTransitionDidFinish() {
    loadAd::onEnterTransitionDidFinish();
    // The splash is built inside the callback and not in advance, because its init() already
    // starts the promotion round.
    runAction(Sequence::create(DelayTime::create(0.4),
                               CallFunc::create([this] { runScene(Splash::createScene()); })));
}
