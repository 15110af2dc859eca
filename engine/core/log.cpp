/*
 * Formats each message once and hands it to the trace whatever the verbose switch says; the switch
 * only decides whether it is printed too. A failed save does not consult the switch.
 */
#include "engine/core/log.h"

#include <cstdarg>
#include <cstdio>
#include <set>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/trace.h"

namespace qm {

namespace {
bool g_verbose = false;
}

void setVerboseLog(bool on) { g_verbose = on; }

void log(const char* format, ...) {
    char buf[2048];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    if (g_verbose) std::fprintf(stderr, "%s\n", buf);
    trace().emit("log", {{"text", std::string(buf)}});
}

void reportSaveFailure(const std::string& what, const std::string& file) {
    trace().emit("save-failed", {{"what", what}, {"file", file}});
    static std::set<std::string> said;
    // The event is already out, so repeats still reach the trace; a second "photo" failure stops
    // here even for another file.
    if (!said.insert(what).second) return;
    const char* thing = what == "settings" ? "the settings were"
                        : what == "photo"  ? "the photo was"
                                           : "the picture was";
    std::fprintf(stderr, "quillmoor: %s not saved to %s (is the disk full?)\n", thing,
                 file.c_str());
}

}  // namespace qm
