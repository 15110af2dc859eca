// Small helpers for the framework and screen tests: find trace lines by their pieces and read
// their times.
#pragma once

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/trace.h"

namespace qm::test {

// The text a trace line holds for a field, e.g. piece("key", "isOnLoading") -> "key":"isOnLoading".
inline std::string piece(const std::string& field, const std::string& text) {
    return "\"" + field + "\":" + Trace::quote(text);
}
inline std::string piece(const std::string& field, const char* text) {
    return piece(field, std::string(text));
}
inline std::string piece(const std::string& field, bool v) {
    return "\"" + field + "\":" + (v ? "true" : "false");
}
inline std::string event(const std::string& ev) { return piece("ev", ev); }
// A `bridge-out` line with exactly this wire text.
inline std::string bridgeOut(const std::string& json) {
    return event("bridge-out") + "," + piece("json", json);
}

inline double timeOf(const std::string& line) {
    const size_t at = line.find("\"t\":");
    return at == std::string::npos ? -1 : std::strtod(line.c_str() + at + 4, nullptr);
}

// Lines holding every piece.
inline std::vector<std::string> linesWith(const std::vector<std::string>& lines,
                                          std::initializer_list<std::string> pieces) {
    std::vector<std::string> out;
    for (const auto& l : lines) {
        bool all = true;
        for (const auto& p : pieces) all = all && l.find(p) != std::string::npos;
        if (all) out.push_back(l);
    }
    return out;
}

// Times of those lines, rounded to milliseconds as the trace writes them.
inline std::vector<double> timesOf(const std::vector<std::string>& lines,
                                   std::initializer_list<std::string> pieces) {
    std::vector<double> out;
    for (const auto& l : linesWith(lines, pieces)) out.push_back(timeOf(l));
    return out;
}

}  // namespace qm::test
