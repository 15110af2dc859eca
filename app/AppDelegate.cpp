#include "app/AppDelegate.h"

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/runner.h"
#include "engine/platform/options.h"
#include "screens/Policy.h"

using namespace qm;

namespace {

// Content is named both by bare names ("selection.mp3") and by sub-paths ("sounds/bg.mp3");
// these folders below the content root make both resolve. Order matters: first match wins.
constexpr const char* kSearchPaths[] = {"Armatures", "misc", "scenes", "sounds", "starsPop"};

}  // namespace

AppDelegate::AppDelegate() = default;
AppDelegate::~AppDelegate() = default;

void AppDelegate::initGLContextAttrs() {
    setSurfaceAttributes(SurfaceAttributes{8, 8, 8, 8, 24, 8});
}

bool AppDelegate::applicationDidFinishLaunching() {
    // The desktop program opens its window (or the headless stand-in) before launch, so the
    // runner always has its view here.
    SceneRunner& r = runner();
    r.setDisplayStats(false);
    r.setAnimationInterval(1.0 / 60);
    // Exact fit: the 960 x 640 design is stretched to the whole window, each axis on its own.
    r.setDesignResolution(Size(960, 640));
    for (const char* p : kSearchPaths) files().addSearchPath(p);
    r.runWithScene(Policy::createScene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() { runner().stopAnimation(); }

void AppDelegate::applicationWillEnterForeground() { runner().startAnimation(); }
