/*
 * Collects a frame's quads into shared vertex and index arrays, and tells whether a finished frame
 * repeats the one before it. A batch grows while picture and blend mode stay the same, so quads
 * keep their drawing order. The tracker compares a list with its kept copy, sizes first and bytes
 * last, and replaces the copy only when something differs.
 */
#include "engine/render/draw_list.h"

#include <cstring>

#include "engine/core/texture.h"

namespace qm {

void DrawList::quad(const Texture* tex, Blend blend, const Vec2 c[4], float u0, float v0, float u1,
                    float v1, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    // Only the last batch may grow: adding to an earlier one would draw this quad too soon.
    if (batches.empty() || batches.back().texture != tex || batches.back().blend != blend)
        batches.push_back({tex, blend, uint32_t(indices.size()), 0, uint32_t(vertices.size()), 0});
    Batch& batch = batches.back();
    // Corner numbers restart in each batch: its second quad has base 4 and gets the indices 4, 5,
    // 6, 6, 5, 7.
    const int base = int(batch.vertexCount);
    // Corners: bottom-left, bottom-right, top-left, top-right; v0 is the picture's top.
    vertices.push_back({c[0].x, c[0].y, r, g, b, a, u0, v1});
    vertices.push_back({c[1].x, c[1].y, r, g, b, a, u1, v1});
    vertices.push_back({c[2].x, c[2].y, r, g, b, a, u0, v0});
    vertices.push_back({c[3].x, c[3].y, r, g, b, a, u1, v0});
    for (int i : {0, 1, 2, 2, 1, 3}) indices.push_back(base + i);
    batch.indexCount += 6;
    batch.vertexCount += 4;
}

void DrawList::rect(const Affine& world, Size size, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    const Vec2 c[4] = {world.apply(Vec2(0, 0)), world.apply(Vec2(size.width, 0)),
                       world.apply(Vec2(0, size.height)),
                       world.apply(Vec2(size.width, size.height))};
    quad(nullptr, Blend::Alpha, c, 0, 0, 1, 1, r, g, b, a);
}

bool FrameChangeTracker::changed(const DrawList& list) {
    static_assert(sizeof(Vertex) == 5 * sizeof(float), "vertices are compared as bytes");
    const auto sameBatch = [](const Batch& a, const Batch& b) {
        return a.texture == b.texture && a.blend == b.blend && a.firstIndex == b.firstIndex &&
               a.indexCount == b.indexCount && a.firstVertex == b.firstVertex &&
               a.vertexCount == b.vertexCount;
    };
    bool same = valid_ && list.vertices.size() == last_.vertices.size() &&
                list.indices.size() == last_.indices.size() &&
                list.batches.size() == last_.batches.size();
    // The sizes matched above, so i is in range for the kept batches and serials. The old serials
    // come from serials_, not through last_'s pointers, as a kept picture may be gone by now.
    for (size_t i = 0; same && i < list.batches.size(); ++i)
        same = sameBatch(list.batches[i], last_.batches[i]) &&
               (list.batches[i].texture ? list.batches[i].texture->serial() : 0) == serials_[i];
    same = same &&
           std::memcmp(list.vertices.data(), last_.vertices.data(),
                       list.vertices.size() * sizeof(Vertex)) == 0 &&
           std::memcmp(list.indices.data(), last_.indices.data(),
                       list.indices.size() * sizeof(int)) == 0;
    if (same) return false;
    last_.vertices = list.vertices;
    last_.indices = list.indices;
    last_.batches = list.batches;
    serials_.resize(list.batches.size());
    for (size_t i = 0; i < list.batches.size(); ++i)
        serials_[i] = list.batches[i].texture ? list.batches[i].texture->serial() : 0;
    valid_ = true;
    return true;
}

}  // namespace qm
