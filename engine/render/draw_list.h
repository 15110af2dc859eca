// What a frame draws: textured triangles in design space, batched by picture and blend mode.
// The tree fills a DrawList; a back-end turns it into pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/geometry.h"

namespace qm {

class Texture;

enum class Blend : uint8_t { Alpha, Additive };

struct Vertex {
    float x, y;  // design space
    uint8_t r, g, b, a;
    float u, v;  // 0..1, v down the picture
};

// A run of triangles drawn with one picture and blend mode. Its vertices are its own run of
// the list's vertices, and its indices count from the batch's first vertex, so a back-end can
// hand each batch only the vertices it uses.
struct Batch {
    const Texture* texture = nullptr;  // null: plain colour
    Blend blend = Blend::Alpha;
    uint32_t firstIndex = 0, indexCount = 0;
    uint32_t firstVertex = 0, vertexCount = 0;
};

class DrawList {
public:
    void clear() {
        vertices.clear();
        indices.clear();
        batches.clear();
    }
    // A quad given by its four corners (bottom-left, bottom-right, top-left, top-right) and
    // the picture sub-rectangle in 0..1 texture coordinates (u0, v0 top-left).
    void quad(const Texture* tex, Blend blend, const Vec2 corners[4], float u0, float v0, float u1,
              float v1, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    // A rectangle of `size` at the origin of `world`, tinted, untextured.
    void rect(const Affine& world, Size size, uint8_t r, uint8_t g, uint8_t b, uint8_t a);

    std::vector<Vertex> vertices;
    std::vector<int> indices;
    std::vector<Batch> batches;
};

// Whether a frame would put the same pixels on the screen as the last one shown: the same
// vertices, indices and batches, each batch with the same picture. Pictures are told apart by
// serial, as a new picture may take a dead one's address. A still screen is then neither drawn
// nor presented; its only cost is building the list.
class FrameChangeTracker {
public:
    // True when `list` differs from the list kept (or none is kept); then keeps `list`.
    bool changed(const DrawList& list);
    // The next list counts as changed (the window lost its pixels, or showed something else).
    void invalidate() { valid_ = false; }

private:
    DrawList last_;
    std::vector<uint64_t> serials_;
    bool valid_ = false;
};

// A drawing back-end (SDL renderer, offscreen).
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    // Draws the list over a cleared frame of the window's size.
    virtual void drawFrame(const DrawList& list) = 0;
    virtual void present() = 0;
    // Reads the last drawn frame as RGBA rows from the top.
    virtual bool readPixels(std::vector<uint8_t>& rgba, int& w, int& h) = 0;
    // Forgets the GPU copy of a picture that is being destroyed.
    virtual void forgetTexture(const Texture* /*tex*/) {}
};

}  // namespace qm
