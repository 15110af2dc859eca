/*
 * Builds one JSON object per event and hands the line to a sink callback, to a stdio stream, or to
 * both. An emitted event takes its time from the clock callback, is encoded field by field with
 * strings and doubles going through the quoting and number helpers, and is then written and
 * flushed. A write failure is remembered in a flag that lasts until the next open, and closing
 * reports it.
 */
#include "engine/core/trace.h"

#include <jansson.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/core/files.h"
#include "engine/core/utf8.h"

namespace qm {

Trace::~Trace() { close(); }

// Closes an earlier stream first and clears the failure flag, so failed() speaks only of the new
// one. The sink and the clock are left as they are.
bool Trace::open(const std::string& path, std::string* why) {
    close();
    failed_ = false;
    if (path == "-") {
        out_ = stdout;
        // Standard output is borrowed: close() flushes it but must not fclose it, as the rest of
        // the process still uses it.
        ownsOut_ = false;
        return true;
    }
    out_ = Files::openForWriting(path, why);
    ownsOut_ = out_ != nullptr;
    return out_ != nullptr;
}

// A second call does no I/O and returns the same answer, so the destructor may follow an explicit
// close.
bool Trace::close() {
    if (out_ && std::fflush(out_) != 0) failed_ = true;
    if (out_ && ownsOut_ && std::fclose(out_) != 0) failed_ = true;
    out_ = nullptr;
    ownsOut_ = false;
    return !failed_;
}

namespace {

void escape(std::string& out, uint32_t cp) {
    char b[16];
    std::snprintf(b, sizeof b, "\\u%04X", unsigned(cp));
    out += b;
}

// Text that is not UTF-8, written the way the rest is (ASCII, escapes as the JSON library
// writes them) with each byte that is not part of a UTF-8 sequence as the four characters
// \xHH (a JSON "\\xHH"): still strictly valid JSON, which a lone surrogate escape is not.
std::string quoteBytes(const std::string& s) {
    std::string out = "\"";
    for (size_t i = 0; i < s.size();) {
        uint32_t cp = 0;
        const size_t n = utf8SequenceAt(s, i, cp);
        if (n == 0) {
            char b[8];
            std::snprintf(b, sizeof b, "\\\\x%02X", unsigned(static_cast<unsigned char>(s[i])));
            out += b;
            // Only one byte is skipped, so a valid sequence starting right after a stray byte is
            // still found.
            ++i;
            continue;
        }
        i += n;
        switch (cp) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (cp < 0x20 || (cp > 0x7E && cp < 0x10000 && cp != 0x7F)) {
                    escape(out, cp);
                } else if (cp >= 0x10000) {
                    escape(out, 0xD800 + ((cp - 0x10000) >> 10));
                    escape(out, 0xDC00 + ((cp - 0x10000) & 0x3FF));
                } else {
                    out += char(cp);
                }
        }
    }
    return out + "\"";
}

}  // namespace

std::string Trace::quote(const std::string& s) {
    json_t* j = json_stringn(s.data(), s.size());
    // Jansson refuses a string that is not valid UTF-8 and returns null; the bytes are then quoted
    // by hand.
    if (!j) return quoteBytes(s);
    // JSON_ENCODE_ANY is needed because a bare string is neither an object nor an array.
    char* d = json_dumps(j, JSON_ENCODE_ANY | JSON_ENSURE_ASCII);
    std::string out = d ? d : "\"\"";
    free(d);
    json_decref(j);
    return out;
}

std::string Trace::number(double v) {
    // JSON has no NaN or infinity.
    if (!std::isfinite(v)) return "0";
    // Whole numbers keep all their digits: 1234567 stays as it is, where %.6g would give
    // 1.23457e+06.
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
                // Raw text goes in unchecked, so the caller must supply valid JSON or the whole
                // line breaks.
                line += v.s;
                break;
        }
    }
    line += "}";
    return line;
}

void Trace::emit(const char* ev, const TraceFields& fields) {
    // Nothing is encoded when nobody listens.
    if (!out_ && !sink_) return;
    const std::string line = encode(clock_ ? clock_() : 0.0, ev, fields);
    if (sink_) sink_(line);
    // Each line is flushed at once, so it has left the stdio buffer even if the process later
    // crashes.
    if (out_ && (std::fputs(line.c_str(), out_) < 0 || std::fputc('\n', out_) == EOF ||
                 std::fflush(out_) != 0))
        failed_ = true;
}

}  // namespace qm
