// The desktop stand-in for the Java side of the application: what answers the game's bridge
// messages on a computer.
//
// Ads, chosen with `--ads none|simulated`:
// - none: nothing answers, as on a device without the ad service.
// - simulated: "loadAdMobBanner" is answered on a later frame by the call "returnFromBanner"
//   with {"bundleid": "<banner height in device pixels>"} (a tenth of the window height);
//   "showAd" draws a plain banner over the strip the game's squeeze frees at the top of the
//   window until "hideAd"; "loadAdMobInterstitial" covers the screen with an interstitial card
//   that swallows every touch and, when tapped, goes away and calls "onCloseReturn".
//   Every answer is a real incoming call through bridge::deliverFromJava, the path the native
//   entry takes, so it is traced as `bridge-in` and handed over like one from Java.
// On every desktop: "savePhoto" copies the game's capture into the pictures folder
// (gallery.h) and answers on a later frame with the call "onPhotoSaved" or "onPhotoNotSaved";
// addresses open through url_opener.h.
//
// The banner and the card are nodes added to the running scene above everything in it (the
// card's listener is the top-most one); they follow the game into each new scene.
#pragma once

#include <string>

namespace qm {
class Node;
}

namespace qm::desktop {

// Becomes the bridge's Java side, the engine's URL opener and the target of the automation's
// `bridge JSON`, for the engine now running. Call again after initEngine().
void installJavaSide(const std::string& adsMode);
void installJavaSide();  // with desktopAdsMode() (engine/platform/options.h)
void uninstallJavaSide();

// What the Java side does with one outgoing message (the bridge's sink).
void receiveFromGame(const std::string& json);

// The banner height the simulated ad service reports, in device pixels.
int simulatedBannerHeight();

// The overlays while they are up (null otherwise), for tests and probes.
Node* bannerNode();
Node* interstitialNode();

}  // namespace qm::desktop
