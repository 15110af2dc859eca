// The stored-settings keys, each name written once. Types, start values and read defaults are
// beside each key; Policy and Splash write the start values on every launch.
#pragma once

namespace keys {

// bool, start false, read default false: a banner height is known; screens are squeezed.
inline constexpr const char* scaleY = "scaleY";
// int, start 0, default 0: banner height in device pixels.
inline constexpr const char* adData = "adData";
// bool, start false, default false: a banner may be requested (main menu shown once).
inline constexpr const char* bannerAllowed = "bannerAllowed";
// bool, start true, default true: global touch gate of the current screen.
inline constexpr const char* touchState = "touchState";
// bool, start true, read default false: background music on.
inline constexpr const char* soundState = "soundState";
// bool, start true, read default false: sound effects on.
inline constexpr const char* effectState = "effectState";
// int, start 20: coin balance, only ever written at start.
inline constexpr const char* totalCoins = "totalCoins";
// int, start 0: level reached, only ever written at start.
inline constexpr const char* currentLevel = "currentLevel";
// int, start 2, default 2: loading overlay mode (1 or 2 progress bar, 3 quick).
inline constexpr const char* useCase = "useCase";
// int, start 5, default 5: seconds the loading bar takes to fill.
inline constexpr const char* load = "load";
// int, start 1, default 1: the interstitial is requested show + 1 s after the overlay appears.
inline constexpr const char* show = "show";
// bool, not written at start, default false: the main menu is the current screen.
inline constexpr const char* isOnMain = "isOnMain";
// bool, start false (Policy), default false: the loading overlay is up.
inline constexpr const char* isOnLoading = "isOnLoading";
// string, start "NULL" (Splash): cached promotion rules.
inline constexpr const char* rulesMetaResponce = "rulesMetaResponce";
// string, start "NULL" (Splash): cached exit-menu promotion list.
inline constexpr const char* rulesExitMetaResponce = "rulesExitMetaResponce";
// string, start "NULL" (Splash): folders of downloaded exit, promotion and thumbnail images.
inline constexpr const char* exitImagePath = "exitImagePath";
inline constexpr const char* adImagePath = "adImagePath";
inline constexpr const char* newImagePath = "newImagePath";
// bool, start true (Splash), default false: a promotion download round is under way.
inline constexpr const char* laodingImages = "laodingImages";
// bool, start false (Splash), default false: promotion / exit / thumbnail images on disk.
inline constexpr const char* downloadAdImageComplete = "downloadAdImageComplete";
inline constexpr const char* downloadExitImageComplete = "downloadExitImageComplete";
inline constexpr const char* downloadThumbImageComplete = "downloadThumbImageComplete";

// string, written at every launch from --promo-server ("" without it): the promotion server's
// address; empty means no request is ever made.
inline constexpr const char* promoServer = "promoServer";
// string, written at every launch from --privacy-url ("" without it: the page shipped with the
// content): the privacy-policy page.
inline constexpr const char* privacyUrl = "privacyUrl";
// bool, not written at start, default false: addresses that leave the game first ask a
// question a grown-up answers (--parental-gate / --no-parental-gate).
inline constexpr const char* parentalGate = "parentalGate";

// The marker meaning "nothing cached" (four letters, not an absent value).
inline constexpr const char* kNothing = "NULL";

}  // namespace keys
