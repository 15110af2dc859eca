// Names the game and the Java side agree on: messages to Java, selectors Java calls back, the
// selector groups, and the one parameter the game uses.
#pragma once

namespace BridgeMessage {
inline constexpr char loadAdMobBanner[] = "loadAdMobBanner";
inline constexpr char requestAdMobInterstitial[] = "requestAdMobInterstitial";
inline constexpr char loadAdMobInterstitial[] = "loadAdMobInterstitial";
inline constexpr char showAd[] = "showAd";
inline constexpr char hideAd[] = "hideAd";
inline constexpr char savePhoto[] = "savePhoto";
}  // namespace BridgeMessage

namespace BridgeSelector {
inline constexpr char returnFromBanner[] = "returnFromBanner";  // group bannerSel
inline constexpr char returnFromAD[] = "returnFromAD";          // group AdSelectors
inline constexpr char onCloseReturn[] = "onCloseReturn";        // group AdSelectors
// The gallery's answer to "savePhoto" (group SnapShotSelectors).
inline constexpr char onPhotoSaved[] = "onPhotoSaved";
inline constexpr char onPhotoNotSaved[] = "onPhotoNotSaved";
}  // namespace BridgeSelector

namespace BridgeGroup {
inline constexpr char bannerSel[] = "bannerSel";
inline constexpr char AdSelectors[] = "AdSelectors";
inline constexpr char SnapShotSelectors[] = "SnapShotSelectors";
}  // namespace BridgeGroup

namespace BridgeParam {
// Outgoing: the ad requests carry it with the value below. Incoming: the banner reply carries
// the banner height in device pixels under it.
inline constexpr char bundleid[] = "bundleid";
inline constexpr char loadADMob[] = "loadADMob";
}  // namespace BridgeParam

// The Java class and its static method that receives every outgoing message.
namespace JavaSide {
inline constexpr char className[] = "net/tarnworks/Quillmoor/AndroidNDKHelper";
inline constexpr char receiveMethod[] = "RecieveCppMessage";
inline constexpr char receiveSignature[] = "(Ljava/lang/String;)V";
}  // namespace JavaSide
