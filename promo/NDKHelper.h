// The game's side of the Java bridge: sending messages, registering the selectors the Java
// side calls back, and the game's own rule for incoming calls (the banner-height path).
//
// All of it runs on the main thread. Incoming calls reach HandleMessage on the main thread
// only: the native entry (promo/NDKHelperJni.h) hands the whole message over first.
#pragma once

#include <string>

#include "engine/bridge/bridge.h"
#include "engine/bridge/dict.h"
#include "engine/core/node.h"

// Sends `name` to the Java side; `params` null sends no "calling_method_params" at all.
// Nothing happens for an empty name.
void SendMessageWithParams(const std::string& name, const qm::Dict* params = nullptr);
void SendMessageWithParams(const std::string& name, const qm::Dict& params);

// Registers `callback` for calls named `name`, with `target` held weakly: a call arriving
// after the target is gone is skipped. Register on a node owned by the tree (a screen).
void AddSelector(const std::string& group, const std::string& name, qm::SelectorCallback callback,
                 qm::Node* target);

// The same with a member function of the target, e.g.
//   AddSelector(BridgeGroup::AdSelectors, BridgeSelector::onCloseReturn, &loadAd::onCloseReturn,
//   this);
template <class T>
void AddSelector(const std::string& group, const std::string& name,
                 void (T::*method)(qm::Node*, const qm::Dict&), T* target) {
    AddSelector(
        group, name,
        [method](qm::Node* node, const qm::Dict& params) {
            if (T* t = dynamic_cast<T*>(node)) (t->*method)(node, params);
        },
        target);
}

void RemoveSelectorsInGroup(const std::string& group);

// An incoming call, on the main thread: the first selector named `name` (none: ignored).
// With "bundleid" in `params` it is the banner reply: "adData" and "scaleY" are stored, the
// scale is logged, "hideAd" is sent, and the callback is not called. Otherwise the callback
// runs as a one-shot action on its target, if the target is still there.
void HandleMessage(const std::string& name, const qm::Dict& params);

// "bundleid" as the banner height: a decimal integer with optional leading blanks and sign,
// read up to the first non-digit; anything else (no digits, out of int range) is 0.
int BannerHeightFromText(const std::string& text);
