#include "promo/NDKHelper.h"

#include <cctype>
#include <charconv>

#include "app/Keys.h"
#include "engine/bridge/jni_link.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/runner.h"
#include "engine/core/settings.h"
#include "framework/loadBanner.h"
#include "promo/BridgeMessages.h"
#include "promo/NDKHelperJni.h"

namespace {
// Every incoming call goes through the game's HandleMessage, installed as the program loads so
// that no call can arrive before it is in place.
[[maybe_unused]] const bool handlerInstalled =
    (qm::bridge::setIncomingHandler(HandleMessage), true);
}  // namespace

void SendMessageWithParams(const std::string& name, const qm::Dict* params) {
    qm::bridge::sendMessage(name, params);
}

void SendMessageWithParams(const std::string& name, const qm::Dict& params) {
    qm::bridge::sendMessage(name, &params);
}

void AddSelector(const std::string& group, const std::string& name, qm::SelectorCallback callback,
                 qm::Node* target) {
    qm::bridge::addSelector(group, name, std::move(callback), target);
}

void RemoveSelectorsInGroup(const std::string& group) { qm::bridge::removeSelectorsInGroup(group); }

int BannerHeightFromText(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i < text.size() && text[i] == '+') {
        ++i;
        if (i < text.size() && text[i] == '-') return 0;  // "+-5" is no number
    }
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), value);
    (void)end;
    return ec == std::errc() ? value : 0;
}

void HandleMessage(const std::string& name, const qm::Dict& params) {
    const qm::Selector* entry = qm::bridge::findSelector(name);
    if (!entry) return;
    if (const qm::DictValue* height = params.find(BridgeParam::bundleid)) {
        // The banner reply: what the screens squeeze by from now on (see loadBanner).
        const int adData = BannerHeightFromText(height->asString());
        // A banner is a strip: a height beyond a quarter of the window (or below 0) would
        // scale the screen to nothing, flip it or stretch it.
        const int most = maxBannerHeight();
        if (adData < 0 || adData > most) {
            qm::log("banner height %d from the Java side refused (0 to %d)", adData, most);
            return;
        }
        qm::settings().setIntegerForKey(keys::adData, adData);
        qm::settings().setBoolForKey(keys::scaleY, true);
        int deviceHeight = 0;
        const float scale = bannerSqueeze(adData, &deviceHeight);
        qm::log("ad size form java %f", double(adData));
        qm::log("device scene height %d", deviceHeight);
        qm::log("scale of scene %f", double(scale));
        SendMessageWithParams(BridgeMessage::hideAd);
        return;
    }
    qm::bridge::runOnTarget(*entry, params);
}

extern "C" JNIEXPORT void JNICALL
Java_net_tarnworks_Quillmoor_AndroidNDKHelper_CPPNativeCallHandler(JNIEnv* env, jclass,
                                                                   jstring json) {
    if (!json) return;
    // Any thread: copy the text and leave everything else to the main thread.
    qm::bridge::deliverFromJava(qm::jni::stringFromJava(env, json));
}

void AttachJavaVM(JavaVM* vm) {
    if (!vm) {
        qm::jni::detachJavaVM();
        return;
    }
    qm::jni::attachJavaVM(vm, JavaSide::className, JavaSide::receiveMethod,
                          JavaSide::receiveSignature);
}

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    AttachJavaVM(vm);
    return JNI_VERSION_1_6;
}
