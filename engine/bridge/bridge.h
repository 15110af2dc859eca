// The message bridge to the Java side of the application: a registry of named callbacks
// (selectors) that the Java side calls back, outgoing messages, and the hand-over of incoming
// calls to the main thread.
//
// - Outgoing: sendMessage() writes the wire text (engine/bridge/json.h), traces it as
//   `bridge-out` {json} and gives it to the Java side: the JVM link when a JavaVM is attached
//   (engine/bridge/jni_link.h), otherwise the sink set with setJavaSink() (the desktop
//   stand-in). With neither, the message goes nowhere, as on a device without the service.
// - Incoming: deliverFromJava() may be called on any thread. It copies the text and posts the
//   whole message to the main thread; only there is it traced (`bridge-in` {json}), parsed and
//   handed to the incoming handler. A parse error writes "error: on line %d: %s\n" to standard
//   error and dispatches nothing.
// - Selectors: kept in registration order; a lookup finds the first entry with the name. The
//   registry has no lock: it is used on the main thread only. A selector holds its target
//   weakly: the target must be a node owned by the tree (made with make_shared/create()); one
//   that is gone by the time a call arrives is skipped.
// - runOnTarget() is the ordinary dispatch: a one-shot call action on the target, so the
//   callback runs inside a later frame's action update, never on the calling thread.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/bridge/dict.h"
#include "engine/core/node.h"

namespace qm {

using SelectorCallback = std::function<void(Node* target, const Dict& params)>;

struct Selector {
    std::string group;
    std::string name;
    SelectorCallback callback;
    WeakNode target;
};

namespace bridge {

// --- selectors (main thread)
void addSelector(const std::string& group, const std::string& name, SelectorCallback callback,
                 Node* target);
void removeSelectorsInGroup(const std::string& group);
const Selector* findSelector(const std::string& name);
const std::vector<Selector>& selectors();
void clearSelectors();
// Runs the selector's callback as a one-shot action on its target, if the target still exists.
void runOnTarget(const Selector& selector, const Dict& params);

// --- outgoing (main thread)
using JavaSink = std::function<void(const std::string& json)>;
// Does nothing for an empty name; `params` null means "no parameters".
void sendMessage(const std::string& name, const Dict* params);
// The desktop stand-in (or a test) listening in place of the Java side.
void setJavaSink(JavaSink sink);
// The call into a running JVM; while set it takes precedence over the sink above.
void setJvmSink(JavaSink sink);

// --- incoming
// Any thread. What the native entry does with the text the Java side passed.
void deliverFromJava(std::string json);
// The largest message taken from the Java side; a longer one is logged and dropped.
inline constexpr size_t kMaxIncomingBytes = 64 * 1024;
// Main thread: trace, parse, dispatch (what the posted task runs).
void receiveOnMainThread(const std::string& json);
// What a parsed incoming call is given to; without one, the call goes to the first selector of
// its name through runOnTarget().
using IncomingHandler = std::function<void(const std::string& name, const Dict& params)>;
void setIncomingHandler(IncomingHandler handler);

}  // namespace bridge
}  // namespace qm
