// The trace: one JSON object a line, {"t": game seconds with three decimals, "ev": name, ...}.
// Events of one frame share one t. Writing is off until a sink is opened.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace qm {

struct TraceValue {
    enum Kind { Null, Bool, Int, Num, Str, Raw } kind = Null;
    bool b = false;
    long long i = 0;
    double n = 0;
    std::string s;  // Str: text; Raw: already-encoded JSON (arrays)
    TraceValue() = default;
    TraceValue(bool v) : kind(Bool), b(v) {}
    TraceValue(int v) : kind(Int), i(v) {}
    TraceValue(long long v) : kind(Int), i(v) {}
    TraceValue(unsigned v) : kind(Int), i(v) {}
    TraceValue(double v) : kind(Num), n(v) {}
    TraceValue(float v) : kind(Num), n(v) {}
    TraceValue(const char* v) : kind(Str), s(v) {}
    TraceValue(std::string v) : kind(Str), s(std::move(v)) {}
    static TraceValue raw(std::string json) {
        TraceValue t;
        t.kind = Raw;
        t.s = std::move(json);
        return t;
    }
};

using TraceFields = std::vector<std::pair<std::string, TraceValue>>;

class Trace {
public:
    ~Trace();
    // "-" is standard output; anything else must be a regular file (made when missing), with
    // the reason in `why` when it is not.
    bool open(const std::string& path, std::string* why = nullptr);
    // Flushes; false when a line could not be written (a full disk), as failed() says.
    bool close();
    bool failed() const { return failed_; }
    bool isOpen() const { return out_ != nullptr || sink_ != nullptr; }
    void setClock(std::function<double()> clock) { clock_ = std::move(clock); }
    // Tests capture lines here instead of a file.
    void setSink(std::function<void(const std::string&)> sink) { sink_ = std::move(sink); }

    void emit(const char* ev, const TraceFields& fields = {});
    static std::string encode(double t, const char* ev, const TraceFields& fields);
    static std::string quote(const std::string& s);  // JSON string, ASCII only
    static std::string number(double v);             // shortest round-trip-ish form

private:
    FILE* out_ = nullptr;
    bool ownsOut_ = false;
    bool failed_ = false;
    std::function<double()> clock_;
    std::function<void(const std::string&)> sink_;
};

}  // namespace qm
