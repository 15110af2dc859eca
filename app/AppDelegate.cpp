#include "app/AppDelegate.h"

#include "app/ContentPaths.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/runner.h"
#include "engine/platform/options.h"
#include "screens/Policy.h"

using namespace qm;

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
    addContentSearchPaths();
    r.runWithScene(Policy::createScene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() { runner().stopAnimation(); }

void AppDelegate::applicationWillEnterForeground() { runner().startAnimation(); }
