// Which pixels a frame changes against the frame last drawn, so that a back-end whose buffer
// keeps its pixels from frame to frame redraws only those. A screen where a few small things
// move (the menu's birds, a hand that points) then costs the software rasteriser their area,
// not the whole screen's several layers.
//
// Frames are compared quad by quad, in drawing order: the quads both frames share, in the same
// order, are matched, and the boxes of the others (gone, come, moved, faded, another picture)
// are the damage. Outside those boxes every pixel is covered by the same quads in the same
// order in both frames, so it comes out the same.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/draw_list.h"

namespace qm {

// A box of output pixels, [x0, x1) x [y0, y1), y down.
struct PixelArea {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    long long area() const { return (long long)(x1 - x0) * (y1 - y0); }
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    PixelArea joined(const PixelArea& o) const;
};

// How design space lands on the output: x * sx, (designHeight - y) * sy, within width x height.
struct OutputMapping {
    float sx = 1, sy = 1, designHeight = 0;
    int width = 0, height = 0;
    bool operator==(const OutputMapping& o) const {
        return sx == o.sx && sy == o.sy && designHeight == o.designHeight && width == o.width &&
               height == o.height;
    }
};

// The output box of a quad (its four vertices from `first`), widened by a pixel for rounding,
// clipped to the output.
PixelArea quadArea(const Vertex* first, const OutputMapping& map);

// Joins boxes where one box around both costs no more pixels than the two, then the pairs that
// cost the least extra, until at most `most` are left. Boxes may be left overlapping.
void mergeAreas(std::vector<PixelArea>& areas, size_t most);

class FrameDamage {
public:
    // Compares `list` with the list last given and keeps `list`. False when the whole frame is
    // to be drawn: nothing kept to compare with, another mapping, or a list not made of quads.
    // Otherwise `areas` holds at most `most` boxes covering every pixel that may differ; empty
    // when the frame shows the same pixels.
    bool compare(const DrawList& list, const OutputMapping& map, std::vector<PixelArea>& areas,
                 size_t most = 8);
    // The next frame is drawn whole (the buffer lost its pixels, or was drawn elsewhere).
    void forget() { valid_ = false; }

private:
    struct Quad {
        uint64_t serial;  // of the picture; 0 for plain colour
        uint64_t hash;
        uint32_t vertex;  // first of its four in the kept vertices
        Blend blend;
    };
    bool quadsOf(const DrawList& list, std::vector<Quad>& out) const;
    bool same(const Quad& a, const std::vector<Vertex>& av, const Quad& b,
              const std::vector<Vertex>& bv) const;

    std::vector<Vertex> vertices_;
    std::vector<Quad> quads_;
    std::vector<Quad> next_;
    OutputMapping map_;
    bool valid_ = false;
};

}  // namespace qm
