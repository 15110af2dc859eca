/*
 * Makes room for a banner by shrinking a layer vertically, or asks for a banner when the stored
 * scaleY flag is not set. With the flag set, setSceneScale turns the stored banner height into a
 * scale through bannerSqueeze. Otherwise setScale sends the request and registers bannerLayer_ as
 * the reply's target, so that member must be set first.
 */
#include "framework/loadBanner.h"

#include "app/Keys.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/runner.h"
#include "engine/core/settings.h"
#include "promo/NDKHelper.h"

using namespace qm;

int maxBannerHeight() { return runner().windowHeight() / 4; }

float bannerSqueeze(int banner, int* deviceHeight) {
    // The window's own height is the device's height in pixels; the view's scale factor only
    // maps design points to those pixels and must not be multiplied in again.
    const int h = runner().windowHeight();
    if (deviceHeight) *deviceHeight = h;
    // In a window 1920 high the limit is 480: a banner of 150 gives 1 - 150/1920, about 0.92,
    // while one of 600 counts as 0 and gives 1.
    if (banner < 0 || banner > maxBannerHeight()) banner = 0;  // not a banner's height
    return h > 0 ? 1.0f - float(banner) / float(h) : 1.0f;
}

void loadBanner::loadBannerAd(Node* layer) {
    // Unlike setSceneScale, this path requests a banner without reading bannerAllowed.
    if (!settings().getBoolForKey(keys::scaleY, false)) {
        bannerLayer_ = layer;
        setScale();
    } else {
        setSceneScale(layer);
    }
}

void loadBanner::setScale() {
    Dict params{{"bundleid", "loadADMob"}};
    SendMessageWithParams("loadAdMobBanner", &params);
    RemoveSelectorsInGroup("bannerSel");
    AddSelector(
        "bannerSel", "returnFromBanner",
        [](Node* target, const Dict& data) {
            if (auto* b = dynamic_cast<loadBanner*>(target)) b->returnFromBanner(target, data);
        },
        bannerLayer_);
}

void loadBanner::returnFromBanner(Node*, const Dict&) {}

void loadBanner::setSceneScale(Node* layer) {
    const bool scaled = settings().getBoolForKey(keys::scaleY, false);
    const bool allowed = settings().getBoolForKey(keys::bannerAllowed, false);
    if (scaled) {
        SendMessageWithParams("showAd", nullptr);
        const int banner = settings().getIntegerForKey(keys::adData, 0);
        int deviceHeight = 0;
        const float s = bannerSqueeze(banner, &deviceHeight);
        qm::log("ad size form java %f", double(banner));
        qm::log("device scene height %d", deviceHeight);
        qm::log("scale of scene %f", double(s));
        // The bottom-left anchor holds the lower edge still, so the strip is freed at the top.
        if (layer) {
            layer->setAnchorPoint(Vec2(0, 0));
            layer->setScaleY(s);
        }
    } else if (allowed) {
        bannerLayer_ = layer;
        setScale();
    }
}
