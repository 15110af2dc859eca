// The bridge's wire format: one JSON object per message, in both directions.
//
//   {"calling_method_name":"showAd"}
//   {"calling_method_name":"loadAdMobBanner","calling_method_params":{"bundleid":"loadADMob"}}
//
// Outgoing text is compact and ASCII-only (everything else as \u escapes), the name first, and
// "calling_method_params" only when the sender passes parameters (an empty dictionary passed
// on purpose is written as {}). Incoming parameters: objects become dictionaries, arrays
// become arrays, numbers and booleans become their text ("42", "2.5", "true"), null becomes
// the empty string.
#pragma once

#include <string>

#include "engine/bridge/dict.h"

namespace qm::bridge {

std::string encodeMessage(const std::string& name, const Dict* params);

struct IncomingCall {
    std::string name;
    Dict params;  // empty when the call carries none (or carries something else than an object)
};

struct ParseError {
    int line = 0;
    std::string text;  // the parser's own message
};

enum class Decoded {
    Call,        // `call` is filled
    ParseError,  // the text is not JSON; `error` is filled
    NotACall,    // JSON, but not an object with a string "calling_method_name"
};

Decoded decodeMessage(const std::string& text, IncomingCall& call, ParseError& error);

}  // namespace qm::bridge
