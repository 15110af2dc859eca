// Third link of every screen: the interstitial loading overlay shown at the start of every
// level, with Music as the screen's sound helper.
#pragma once

#include "engine/core/menu.h"
#include "engine/core/progress_bar.h"
#include "engine/core/sprite.h"
#include "framework/Animations.h"
#include "framework/Music.h"

namespace qm {
class ParticleSystem;
}

class loadAd : public Animations, public Music {
public:
    loadAd() = default;
    // A screen that goes while its overlay is up takes "isOnLoading" down with it.
    ~loadAd() override;

    void loadInterAd(qm::Node* layer, qm::Menu* menu);
    void showImage();
    void returnFromAD(qm::Node* node, const qm::Dict& data);
    void onCloseReturn(qm::Node* node, const qm::Dict& data);

    // The overlay's root while it is up (tests and scripts look at it).
    qm::Sprite* loadingOverlay() const { return overlayRoot_; }

private:
    void showRequest();
    void finishOverlay();
    void setLoading(bool up);

    // The screen whose overlay "isOnLoading" speaks of: a later screen's overlay (built before
    // the old screen goes) must not be taken down by the old screen's destructor.
    static const loadAd* loadingOwner_;

    qm::Node* hostLayer_ = nullptr;
    qm::Menu* hostMenu_ = nullptr;
    qm::Sprite* overlayRoot_ = nullptr;
    qm::Sprite* strip_ = nullptr;
    qm::Sprite* textPanel_ = nullptr;
    qm::Sprite* publisher_ = nullptr;
    qm::Sprite* title_ = nullptr;
    qm::Vec2 barPosition_, panelPosition_, publisherPosition_, titlePosition_;
    qm::ParticleSystem* titleSparkle_ = nullptr;
    qm::ProgressBar* progressBar_ = nullptr;
};
