#include "engine/core/trace.h"

#include <jansson.h>

#include <cmath>
#include <cstdlib>

namespace qm {

Trace::~Trace() { close(); }

bool Trace::open(const std::string& path) {
    close();
    if (path == "-") {
        out_ = stdout;
        ownsOut_ = false;
        return true;
    }
    out_ = std::fopen(path.c_str(), "w");
    ownsOut_ = out_ != nullptr;
    return out_ != nullptr;
}

void Trace::close() {
    if (out_) std::fflush(out_);
    if (out_ && ownsOut_) std::fclose(out_);
    out_ = nullptr;
    ownsOut_ = false;
}

std::string Trace::quote(const std::string& s) {
    json_t* j = json_stringn(s.data(), s.size());
    if (!j) j = json_stringn_nocheck(s.data(), s.size());  // not UTF-8: kept byte for byte
    char* d = json_dumps(j, JSON_ENCODE_ANY | JSON_ENSURE_ASCII);
    std::string out = d ? d : "\"\"";
    free(d);
    json_decref(j);
    return out;
}

std::string Trace::number(double v) {
    if (!std::isfinite(v)) return "0";
    if (v == std::floor(v) && std::fabs(v) < 1e15) {
        char b[32];
        std::snprintf(b, sizeof b, "%.0f", v);
        return b;
    }
    char b[32];
    std::snprintf(b, sizeof b, "%.6g", v);
    return b;
}

std::string Trace::encode(double t, const char* ev, const TraceFields& fields) {
    char tb[32];
    std::snprintf(tb, sizeof tb, "%.3f", t);
    std::string line = "{\"t\":";
    line += tb;
    line += ",\"ev\":" + quote(ev);
    for (auto& [k, v] : fields) {
        line += "," + quote(k) + ":";
        switch (v.kind) {
            case TraceValue::Null:
                line += "null";
                break;
            case TraceValue::Bool:
                line += v.b ? "true" : "false";
                break;
            case TraceValue::Int:
                line += std::to_string(v.i);
                break;
            case TraceValue::Num:
                line += number(v.n);
                break;
            case TraceValue::Str:
                line += quote(v.s);
                break;
            case TraceValue::Raw:
                line += v.s;
                break;
        }
    }
    line += "}";
    return line;
}

void Trace::emit(const char* ev, const TraceFields& fields) {
    if (!out_ && !sink_) return;
    const std::string line = encode(clock_ ? clock_() : 0.0, ev, fields);
    if (sink_) sink_(line);
    if (out_) {
        std::fputs(line.c_str(), out_);
        std::fputc('\n', out_);
        std::fflush(out_);
    }
}

}  // namespace qm
