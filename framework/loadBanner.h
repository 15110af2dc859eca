// First link of every screen: squeezes the screen vertically to leave room for a banner, and
// asks the Java side for one.
#pragma once

#include "engine/bridge/dict.h"
#include "engine/core/node.h"

// The vertical scale that leaves the top `banner` device pixels of the window free:
// 1 - banner / H, with H the window's height in device pixels (written to *deviceHeight).
float bannerSqueeze(int banner, int* deviceHeight = nullptr);
// The tallest banner the game accepts, in window pixels: a quarter of the window.
int maxBannerHeight();

class loadBanner : public qm::Layer {
public:
    loadBanner() = default;
    ~loadBanner() override { bannerLayer_ = nullptr; }
    using qm::Node::setScale;

    void loadBannerAd(qm::Node* layer);
    // Requests a banner; the name does not mean scaling.
    void setScale();
    void returnFromBanner(qm::Node* node, const qm::Dict& data);
    void setSceneScale(qm::Node* layer);

protected:
    qm::Node* bannerLayer_ = nullptr;  // the layer the banner reply is delivered to
};
