// Automation scripts: the input is parsed as a whole script. A failure must name the source
// and a line of the input; a success must hold only what a player can act on.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/automation/script.h"
#include "tests/fuzz/fuzz_support.h"

using namespace qm::automation;

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "script: %s\n", what);
    std::abort();
}

}  // namespace

QM_FUZZ_TARGET(script) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Script script;
    std::string error;
    if (!parseScript(text, "fuzz.script", script, error)) {
        if (error.rfind("fuzz.script:", 0) != 0) fail("error does not start with the source");
        return 0;
    }
    if (!error.empty()) fail("error text after a success");
    int lastLine = 0;
    for (const Command& c : script.commands) {
        if (c.line <= lastLine) fail("command lines out of order");
        lastLine = c.line;
        if (!std::isfinite(c.seconds) || c.seconds < 0 || c.seconds > 86400) fail("bad seconds");
        if (c.count < 0) fail("negative count");
        if (c.op == Op::Shot && !isSafeShotName(c.text)) fail("unsafe shot name accepted");
        for (const Position* p : {&c.p, &c.q})
            if (!p->isNode() && (std::isnan(p->point.x) || std::isnan(p->point.y)))
                fail("NaN position");
    }
    return 0;
}
