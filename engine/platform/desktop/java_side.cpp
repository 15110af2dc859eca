#include "engine/platform/desktop/java_side.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/automation/script_player.h"
#include "engine/bridge/bridge.h"
#include "engine/bridge/json.h"
#include "engine/core/engine.h"
#include "engine/core/runner.h"
#include "engine/input/events.h"
#include "engine/platform/desktop/gallery.h"
#include "engine/platform/desktop/url_opener.h"
#include "engine/platform/options.h"
#include "engine/render/draw_list.h"

namespace qm::desktop {

namespace {

// Above anything the game puts into a scene; the card above the banner.
constexpr int kOverlayLocalZ = 1 << 20;
constexpr float kBannerGlobalZ = 1e6f;
constexpr float kCardGlobalZ = 1e6f + 1;

struct Colour {
    uint8_t r, g, b, a;
};

// A flat picture made of coloured rectangles in the node's own space.
class Panel : public Node {
public:
    struct Box {
        Rect rect;
        Colour colour;
        float rotation = 0;  // degrees about the box's centre
    };
    std::vector<Box> boxes;

    void draw(DrawList& list, const Affine& world, uint8_t opacity) override {
        for (const Box& b : boxes) {
            Affine t = world * Affine::translation(b.rect.midX(), b.rect.midY());
            if (b.rotation != 0) t = t * Affine::rotation(b.rotation);
            t = t * Affine::translation(-b.rect.size.width / 2, -b.rect.size.height / 2);
            list.rect(t, b.rect.size, b.colour.r, b.colour.g, b.colour.b,
                      uint8_t(b.colour.a * opacity / 255));
        }
    }
};

struct State {
    bool simulated = false;
    unsigned generation = 0;  // a tick posted for an earlier installation does nothing
    bool tickPending = false;
    bool bannerWanted = false;
    bool cardWanted = false;
    int reportedHeight = 0;  // what the last banner reply said, in device pixels
    std::shared_ptr<Panel> banner, card;
    std::shared_ptr<TouchListener> cardListener;
};

State& st() {
    static State s;
    return s;
}

void closeInterstitial();

void layoutBanner(Panel& banner) {
    const Size design = runner().getDesignResolution();
    const int reported = st().reportedHeight > 0 ? st().reportedHeight : simulatedBannerHeight();
    // The game squeezes its screen by reported / window height (in pixels) of the design
    // height; the banner covers exactly that strip.
    const int deviceHeight = runner().windowHeight();
    float h = deviceHeight > 0 ? design.height * float(reported) / float(deviceHeight) : 0;
    h = std::clamp(h, 0.0f, design.height);
    banner.setAnchorPoint(Vec2(0, 0));
    banner.setContentSize(Size(design.width, h));
    banner.setPosition(0, design.height - h);
    const float inset = std::min(6.0f, h / 4);
    banner.boxes = {
        {Rect(0, 0, design.width, h), {28, 100, 190, 255}},
        {Rect(inset, inset, design.width - 2 * inset, h - 2 * inset), {52, 132, 222, 255}},
        {Rect(3 * inset, h * 0.2f, h * 0.6f, h * 0.6f), {255, 255, 255, 255}},
    };
}

std::shared_ptr<Panel> makeCard() {
    auto card = std::make_shared<Panel>();
    card->setName("desktopInterstitial");
    const Size d = runner().getDesignResolution();
    card->setAnchorPoint(Vec2(0, 0));
    card->setContentSize(d);
    const float w = 640, h = 420, x = (d.width - w) / 2, y = (d.height - h) / 2;
    const Rect close(x + w - 56, y + h - 56, 44, 44);
    card->boxes = {
        {Rect(0, 0, d.width, d.height), {0, 0, 0, 190}},
        {Rect(x, y, w, h), {245, 245, 245, 255}},
        {Rect(x, y + h - 68, w, 68), {28, 100, 190, 255}},
        {Rect(x + 40, y + 60, w - 80, h - 180), {200, 210, 225, 255}},
        {close, {210, 60, 60, 255}},
        {Rect(close.midX() - 15, close.midY() - 3, 30, 6), {255, 255, 255, 255}, 45},
        {Rect(close.midX() - 15, close.midY() - 3, 30, 6), {255, 255, 255, 255}, -45},
    };
    return card;
}

// Puts `node` into `scene` above everything; true when it was not there yet.
bool attach(const std::shared_ptr<Panel>& node, Scene* scene, float globalZ) {
    if (node->getParent() == scene) return false;
    node->removeFromParent();
    scene->addChild(node, kOverlayLocalZ);
    node->setGlobalZOrder(globalZ);
    return true;
}

// Brings the overlays in line with what is wanted, in the running scene. Runs at the start of
// a frame, outside any walk of the tree.
void placeOverlays() {
    State& s = st();
    Scene* scene = runner().getRunningScene();
    if (s.banner && (!s.bannerWanted || !scene)) s.banner->removeFromParent();
    if (s.card && (!s.cardWanted || !scene)) s.card->removeFromParent();
    if (!scene) return;
    if (s.bannerWanted) {
        if (!s.banner) {
            s.banner = std::make_shared<Panel>();
            s.banner->setName("desktopBanner");
        }
        layoutBanner(*s.banner);
        attach(s.banner, scene, kBannerGlobalZ);
    }
    if (s.cardWanted) {
        if (!s.card) s.card = makeCard();
        if (attach(s.card, scene, kCardGlobalZ)) {
            // Leaving the old scene took the listener with it.
            if (!s.cardListener) {
                s.cardListener = TouchListener::create();
                s.cardListener->setSwallowTouches(true);
                s.cardListener->onTouchBegan = [](Touch*) { return true; };
                s.cardListener->onTouchEnded = [](Touch*) { closeInterstitial(); };
            }
            dispatcher().removeEventListener(s.cardListener.get());
            dispatcher().addEventListenerWithSceneGraphPriority(s.cardListener, s.card.get());
        }
    }
}

// Once a frame while an overlay is wanted, so that each follows the game into a new scene.
void scheduleTick() {
    State& s = st();
    if (s.tickPending) return;
    s.tickPending = true;
    const unsigned generation = s.generation;
    runner().postToMainThread([generation] {
        State& s = st();
        if (generation != s.generation) return;
        s.tickPending = false;
        placeOverlays();
        if (s.bannerWanted || s.cardWanted) scheduleTick();
    });
}

// The player closed the card: the ad service tells the game.
void closeInterstitial() {
    State& s = st();
    if (!s.cardWanted) return;
    s.cardWanted = false;
    if (s.card) s.card->removeFromParent();
    bridge::deliverFromJava(bridge::encodeMessage("onCloseReturn", nullptr));
}

}  // namespace

int simulatedBannerHeight() { return runner().windowHeight() / 10; }

void receiveFromGame(const std::string& json) {
    bridge::IncomingCall call;
    bridge::ParseError error;
    if (bridge::decodeMessage(json, call, error) != bridge::Decoded::Call) return;
    const std::string& m = call.name;
    State& s = st();
    if (m == "savePhoto") {
        // The gallery says how it went, so the game can show whether the photo was kept.
        const bool saved = !savePhoto().empty();
        bridge::deliverFromJava(
            bridge::encodeMessage(saved ? "onPhotoSaved" : "onPhotoNotSaved", nullptr));
        return;
    }
    if (!s.simulated) return;
    if (m == "loadAdMobBanner") {
        // Answered like the ad service would: later, through the native entry's path.
        s.reportedHeight = simulatedBannerHeight();
        const Dict params{{"bundleid", std::to_string(s.reportedHeight)}};
        bridge::deliverFromJava(bridge::encodeMessage("returnFromBanner", &params));
    } else if (m == "showAd") {
        s.bannerWanted = true;
        scheduleTick();
    } else if (m == "hideAd") {
        s.bannerWanted = false;
        scheduleTick();
    } else if (m == "loadAdMobInterstitial") {
        s.cardWanted = true;
        scheduleTick();
    }
}

void installJavaSide(const std::string& adsMode) {
    uninstallJavaSide();
    State& s = st();
    s.simulated = adsMode == "simulated";
    bridge::setJavaSink(receiveFromGame);
    engine().urlOpener = openAddress;
    automation::setBridgeHook([](const std::string& json) { bridge::deliverFromJava(json); });
}

void installJavaSide() { installJavaSide(desktopAdsMode()); }

void uninstallJavaSide() {
    State& s = st();
    if (EngineServices* e = engineOrNull()) {
        if (s.banner) s.banner->removeFromParent();
        if (s.card) s.card->removeFromParent();
        if (s.cardListener && e->dispatcher)
            e->dispatcher->removeEventListener(s.cardListener.get());
    }
    const unsigned generation = s.generation + 1;
    s = State();
    s.generation = generation;
    bridge::setJavaSink(nullptr);
    automation::setBridgeHook(nullptr);
}

Node* bannerNode() {
    const State& s = st();
    return s.banner && s.banner->getParent() ? s.banner.get() : nullptr;
}

Node* interstitialNode() {
    const State& s = st();
    return s.card && s.card->getParent() ? s.card.get() : nullptr;
}

}  // namespace qm::desktop
