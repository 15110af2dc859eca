/*
 * Fits the design into a w x h output; only the shape of the design size matters, not its scale.
 * designBox() takes the size from the runner and the choice from the switch.
 */
#include "engine/platform/sdl/letterbox.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/runner.h"

namespace qm {

namespace {
bool g_keepAspect = false;
}  // namespace

void setKeepAspect(bool on) { g_keepAspect = on; }
bool keepAspect() { return g_keepAspect; }

PixelBox fitBox(int w, int h, float designW, float designH, bool keep) {
    if (!keep || w <= 0 || h <= 0 || designW <= 0 || designH <= 0) return {0, 0, w, h};
    // Wider than the design: bars left and right; taller: bars above and below.
    if (double(w) * designH > double(h) * designW) {
        // A 960 x 640 design on 1920 x 1080 gives bw = 1080 * 960 / 640 = 1620, starting at x =
        // 150.
        const int bw = std::max(1, int(std::lround(double(h) * designW / designH)));
        return {(w - bw) / 2, 0, bw, h};
    }
    const int bh = std::max(1, int(std::lround(double(w) * designH / designW)));
    return {0, (h - bh) / 2, w, bh};
}

PixelBox designBox(int w, int h) {
    const Size d = runner().getDesignResolution();
    return fitBox(w, h, d.width, d.height, g_keepAspect);
}

}  // namespace qm
