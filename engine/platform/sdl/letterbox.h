// Keeping the design's shape (`--keep-aspect`): the design is drawn into the largest centred
// box of its own aspect that fits the output, with black bars on the other two sides, and
// window positions map into that box. Off (the default), the box is the whole output and the
// design is stretched to it on each axis, as the game is designed to be shown.
#pragma once

namespace qm {

struct PixelBox {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const PixelBox& o) const {
        return x == o.x && y == o.y && w == o.w && h == o.h;
    }
};

void setKeepAspect(bool on);
bool keepAspect();

// The box the design fills on an output of w x h pixels (the whole output unless keepAspect()).
PixelBox designBox(int w, int h);
// The same for a chosen design size and choice, for callers that know them.
PixelBox fitBox(int w, int h, float designW, float designH, bool keep);

}  // namespace qm
