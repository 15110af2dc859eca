#include "engine/bridge/bridge.h"

#include <algorithm>
#include <cstdio>

#include "engine/actions/action.h"
#include "engine/bridge/json.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/runner.h"
#include "engine/core/trace.h"

namespace qm::bridge {

namespace {

// Function-local so that a handler installed while the program loads finds them built.
struct State {
    std::vector<Selector> selectors;
    JavaSink sink;
    JavaSink jvm;
    IncomingHandler incoming;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

void addSelector(const std::string& group, const std::string& name, SelectorCallback callback,
                 Node* target) {
    state().selectors.push_back(
        {group, name, std::move(callback), target ? target->weak() : WeakNode()});
}

void removeSelectorsInGroup(const std::string& group) {
    auto& v = state().selectors;
    v.erase(std::remove_if(v.begin(), v.end(), [&](const Selector& s) { return s.group == group; }),
            v.end());
}

const Selector* findSelector(const std::string& name) {
    for (const auto& s : state().selectors)
        if (s.name == name) return &s;
    return nullptr;
}

const std::vector<Selector>& selectors() { return state().selectors; }

void clearSelectors() { state().selectors.clear(); }

void runOnTarget(const Selector& selector, const Dict& params) {
    NodePtr target = selector.target.lock();
    if (!target || !selector.callback) return;  // released before the call arrived
    // The action dies with its node, and the weak reference covers a target that goes while
    // the action is still pending.
    target->runAction(
        CallFunc::create([callback = selector.callback, weak = selector.target, params] {
            if (NodePtr t = weak.lock()) callback(t.get(), params);
        }));
}

void sendMessage(const std::string& name, const Dict* params) {
    if (name.empty()) return;
    const std::string json = encodeMessage(name, params);
    trace().emit("bridge-out", {{"json", json}});
    // Copies: a sink may replace itself (a test, or the desktop side reacting to a message).
    if (JavaSink jvm = state().jvm)
        jvm(json);
    else if (JavaSink sink = state().sink)
        sink(json);
}

void setJavaSink(JavaSink sink) { state().sink = std::move(sink); }
void setJvmSink(JavaSink sink) { state().jvm = std::move(sink); }

void deliverFromJava(std::string json) {
    // No lookup, no trace, no settings here: this may be any thread. engineOrNull() because a
    // call that comes before start-up or after shutdown has nowhere to go.
    EngineServices* e = engineOrNull();
    if (!e || !e->runner) return;
    e->runner->postToMainThread([json = std::move(json)] { receiveOnMainThread(json); });
}

void receiveOnMainThread(const std::string& json) {
    // The Java side's messages are a few dozen bytes; a huge one is refused before it is
    // traced or parsed, so it cannot hold up the frame.
    if (json.size() > kMaxIncomingBytes) {
        qm::log("bridge: a message of %zu bytes from the Java side was refused (more than %zu)",
                json.size(), kMaxIncomingBytes);
        return;
    }
    trace().emit("bridge-in", {{"json", json}});
    IncomingCall call;
    ParseError error;
    switch (decodeMessage(json, call, error)) {
        case Decoded::ParseError:
            std::fprintf(stderr, "error: on line %d: %s\n", error.line, error.text.c_str());
            return;
        case Decoded::NotACall:
            return;
        case Decoded::Call:
            break;
    }
    if (IncomingHandler handler = state().incoming) {
        handler(call.name, call.params);
    } else if (const Selector* s = findSelector(call.name)) {
        runOnTarget(*s, call.params);
    }
}

void setIncomingHandler(IncomingHandler handler) { state().incoming = std::move(handler); }

}  // namespace qm::bridge
