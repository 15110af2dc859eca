/*
 * Turns messages into JSON text and back, using jansson trees in between. Outgoing,
 * encodeMessage() builds a tree through dictToJson() and valueToJson(), which call each other for
 * nested values. Incoming, decodeMessage() parses the text and copies the tree out through
 * dictFromJson() and valueFromJson(), which turn numbers, booleans and null into strings. Each new
 * node is handed over to its parent, so releasing the root held by a JsonPtr frees the whole tree.
 */
#include "engine/bridge/json.h"

#include <jansson.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/core/utf8.h"

namespace qm::bridge {

namespace {

struct JsonFree {
    void operator()(json_t* j) const { json_decref(j); }
};
using JsonPtr = std::unique_ptr<json_t, JsonFree>;

// jansson refuses strings that are not UTF-8 (json_string gives null and the key would vanish
// from the message); a stray byte from game text becomes U+FFFD instead.
std::string validUtf8(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    uint32_t cp = 0;
    for (size_t i = 0; i < s.size();) {
        if (const size_t n = utf8SequenceAt(s, i, cp)) {
            out.append(s, i, n);
            i += n;
        } else {
            out += "\xEF\xBF\xBD";
            // Skips only one byte, so good text after a bad byte survives: 'a', FF, 'b' becomes
            // 'a', U+FFFD, 'b'.
            ++i;
        }
    }
    return out;
}

json_t* stringToJson(const std::string& s) {
    const std::string u = validUtf8(s);
    // The explicit length keeps a NUL inside the text, where a C string would end.
    return json_stringn(u.data(), u.size());
}

json_t* valueToJson(const DictValue& v);

json_t* dictToJson(const Dict& d) {
    json_t* obj = json_object();
    for (const auto& [key, value] : d) {
        const std::string k = validUtf8(key);
        // The _new call takes over the value's reference, so it must not be released here.
        json_object_setn_new(obj, k.data(), k.size(), valueToJson(value));
    }
    return obj;
}

json_t* valueToJson(const DictValue& v) {
    if (v.isDict()) return dictToJson(v.asDict());
    if (v.isArray()) {
        json_t* arr = json_array();
        for (const auto& item : v.asArray()) json_array_append_new(arr, valueToJson(item));
        return arr;
    }
    return stringToJson(v.asString());
}

// The shortest text that reads back as the same double ("2.5", not "2.5000000000000000"); a
// whole number without a point or exponent ("200", not "2e+02", which reads back as 2 where
// the game takes the text as an integer).
std::string realText(double d) {
    char buf[40];
    // Below 1e15 the text is at most 15 digits and a sign, which fits buf. Larger whole numbers go
    // to the loop, so 1e15 gives "1e+15".
    if (std::floor(d) == d && std::fabs(d) < 1e15) {
        std::snprintf(buf, sizeof buf, "%.0f", d);
        return buf;
    }
    // For 2.5, one digit gives "2", which reads back wrong, and two give "2.5". Seventeen
    // significant digits are enough for any double, so the last try holds.
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, d);
        if (std::strtod(buf, nullptr) == d) break;
    }
    return buf;
}

DictValue valueFromJson(const json_t* j);

Dict dictFromJson(const json_t* obj) {
    Dict d;
    d.reserve(json_object_size(obj));
    const char* key;
    json_t* value;
    // jansson's iterator takes a non-const object; the cast is only for that, as nothing is
    // changed here.
    void* it = json_object_iter(const_cast<json_t*>(obj));
    while (it) {
        key = json_object_iter_key(it);
        value = json_object_iter_value(it);
        d.set(std::string(key, json_object_iter_key_len(it)), valueFromJson(value));
        it = json_object_iter_next(const_cast<json_t*>(obj), it);
    }
    return d;
}

DictValue valueFromJson(const json_t* j) {
    switch (json_typeof(j)) {
        case JSON_OBJECT:
            return dictFromJson(j);
        case JSON_ARRAY: {
            DictArray a;
            for (size_t i = 0; i < json_array_size(j); ++i)
                a.push_back(valueFromJson(json_array_get(j, i)));
            return a;
        }
        case JSON_STRING:
            return std::string(json_string_value(j), json_string_length(j));
        case JSON_INTEGER: {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%" JSON_INTEGER_FORMAT, json_integer_value(j));
            return std::string(buf);
        }
        case JSON_REAL:
            return realText(json_real_value(j));
        case JSON_TRUE:
            return "true";
        case JSON_FALSE:
            return "false";
        case JSON_NULL:
            // Null ends up as the empty string, so a receiver cannot tell it from "".
            break;
    }
    return std::string();
}

}  // namespace

std::string encodeMessage(const std::string& name, const Dict* params) {
    JsonPtr root(json_object());
    json_object_set_new(root.get(), "calling_method_name", stringToJson(name));
    if (params) json_object_set_new(root.get(), "calling_method_params", dictToJson(*params));
    // The ASCII flag escapes all other characters, which callJava() relies on when it passes the
    // text to NewStringUTF().
    char* text = json_dumps(root.get(), JSON_COMPACT | JSON_ENSURE_ASCII | JSON_PRESERVE_ORDER);
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

// Fills `error` only for a parse error and `call` only for a call. Without a flag to accept bare
// values, a lone number is a parse error, while an array parses and is NotACall.
Decoded decodeMessage(const std::string& text, IncomingCall& call, ParseError& error) {
    json_error_t err;
    // A \u0000 inside a string is kept: the Java side may send one, and std::string holds it.
    JsonPtr root(json_loadb(text.data(), text.size(), JSON_ALLOW_NUL, &err));
    if (!root) {
        error.line = err.line;
        error.text = err.text;
        return Decoded::ParseError;
    }
    // Safe to look up before the type check: jansson gives null when the root is not an object.
    const json_t* name = json_object_get(root.get(), "calling_method_name");
    if (!json_is_object(root.get()) || !json_is_string(name)) return Decoded::NotACall;
    call.name.assign(json_string_value(name), json_string_length(name));
    const json_t* params = json_object_get(root.get(), "calling_method_params");
    // Missing or non-object parameters still make a call, with an empty dictionary replacing
    // whatever `call` held.
    call.params = json_is_object(params) ? dictFromJson(params) : Dict();
    return Decoded::Call;
}

}  // namespace qm::bridge
