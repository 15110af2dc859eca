// The bridge's incoming side: the input is the text the Java side hands to the native entry.
// Its decoding must be stable (what decodes as a call, written out and read again, is the same
// call), and delivering it must reach the game's own handler on the main thread, with the
// game's selectors registered, without harm; what the game sends back must be ASCII wire text.
#include <jansson.h>

#include <cstdio>
#include <cstdlib>

#include "engine/bridge/bridge.h"
#include "engine/bridge/json.h"
#include "engine/core/engine.h"
#include "engine/core/runner.h"
#include "engine/core/scene.h"
#include "engine/core/utf8.h"
#include "promo/BridgeMessages.h"
#include "promo/NDKHelper.h"
#include "tests/fuzz/fuzz_support.h"

using namespace qm;

namespace {

[[noreturn]] void fail(const char* what, const std::string& text) {
    std::fprintf(stderr, "bridge: %s: %.300s\n", what, text.c_str());
    std::abort();
}

// The "json" field of a trace line.
std::string tracedJson(const std::string& line) {
    json_error_t err;
    json_t* j = json_loadb(line.data(), line.size(), JSON_ALLOW_NUL, &err);
    const json_t* field = j ? json_object_get(j, "json") : nullptr;
    std::string out = json_is_string(field)
                          ? std::string(json_string_value(field), json_string_length(field))
                          : std::string("(no json field)");
    if (j) json_decref(j);
    return out;
}

void checkRoundTrip(const std::string& text) {
    bridge::IncomingCall call;
    bridge::ParseError error;
    if (bridge::decodeMessage(text, call, error) != bridge::Decoded::Call) return;
    const std::string wire = bridge::encodeMessage(call.name, &call.params);
    bridge::IncomingCall again;
    if (bridge::decodeMessage(wire, again, error) != bridge::Decoded::Call)
        fail("a decoded call, written out, does not decode", wire);
    if (again.name != call.name || again.params != call.params)
        fail("a decoded call, written out and read again, differs", wire);
}

}  // namespace

QM_FUZZ_TARGET(bridge) {
    fuzz::resetStage();
    const std::string text(reinterpret_cast<const char*>(data), size);
    checkRoundTrip(text);

    std::vector<std::string> sent;
    bridge::setJavaSink([&sent](const std::string& json) { sent.push_back(json); });
    bridge::setIncomingHandler(HandleMessage);
    bridge::clearSelectors();
    auto screen = Layer::create();
    qm::runner().getRunningScene()->addChild(screen);
    int calls = 0;
    auto count = [&calls](Node*, const Dict&) { ++calls; };
    AddSelector(BridgeGroup::bannerSel, BridgeSelector::returnFromBanner, count, screen.get());
    AddSelector(BridgeGroup::AdSelectors, BridgeSelector::returnFromAD, count, screen.get());
    AddSelector(BridgeGroup::AdSelectors, BridgeSelector::onCloseReturn, count, screen.get());

    // The trace keeps the text as it came (checked for UTF-8 text; other bytes are escaped in
    // a way of the trace's own).
    bool traced = false;
    fuzz::setTraceObserver([&](const std::string& line) {
        if (line.find("\"ev\":\"bridge-in\"") == std::string::npos) return;
        traced = true;
        if (isUtf8(text) && tracedJson(line) != text) fail("the trace changed the text", line);
    });
    bridge::deliverFromJava(text);
    fuzz::framesAndDraw(3);
    fuzz::setTraceObserver(nullptr);
    if (!traced && text.size() <= bridge::kMaxIncomingBytes) fail("not traced", text);

    for (const std::string& s : sent)
        for (unsigned char c : s)
            if (c >= 0x80) fail("outgoing text is not ASCII", s);
    bridge::clearSelectors();
    bridge::setJavaSink(nullptr);
    screen->removeFromParent();
    return 0;
}
