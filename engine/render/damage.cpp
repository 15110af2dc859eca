#include "engine/render/damage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/texture.h"

namespace qm {

namespace {
// How far ahead a frame is searched for a quad the other one has, when the two stop matching: a
// sprite added or taken away shifts the rest of the list, which then matches again.
constexpr size_t kLookAhead = 32;
// Damage beyond this share of the output is drawn whole: clipping many boxes would cost more.
constexpr double kWholeShare = 0.7;

uint64_t hashBytes(const void* data, size_t n, uint64_t h) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}
}  // namespace

PixelArea PixelArea::joined(const PixelArea& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

PixelArea quadArea(const Vertex* v, const OutputMapping& map) {
    float minX = v[0].x, maxX = v[0].x, minY = v[0].y, maxY = v[0].y;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, v[i].x);
        maxX = std::max(maxX, v[i].x);
        minY = std::min(minY, v[i].y);
        maxY = std::max(maxY, v[i].y);
    }
    // Design y is up; the output's is down, so the top edge comes from the largest y.
    const double left = std::floor(double(minX) * map.sx) - 1;
    const double right = std::ceil(double(maxX) * map.sx) + 1;
    const double top = std::floor((double(map.designHeight) - maxY) * map.sy) - 1;
    const double bottom = std::ceil((double(map.designHeight) - minY) * map.sy) + 1;
    const auto clampTo = [](double x, int limit) {
        return int(std::max(0.0, std::min(double(limit), x)));
    };
    PixelArea a{clampTo(left, map.width), clampTo(top, map.height), clampTo(right, map.width),
                clampTo(bottom, map.height)};
    if (a.empty()) a = PixelArea{};
    return a;
}

namespace {
// Whether one box around both costs no more pixels than the two drawn apart: then they are
// drawn as one (a sprite's old and new place, mostly).
bool worthJoining(const PixelArea& a, const PixelArea& b) {
    return a.joined(b).area() <= a.area() + b.area();
}
}  // namespace

void mergeAreas(std::vector<PixelArea>& areas, size_t most) {
    // One pass first, each box into the first kept box worth joining: a burst of sparkles
    // gives hundreds of boxes, mostly over each other.
    std::vector<PixelArea> kept;
    for (const PixelArea& a : areas) {
        if (a.empty()) continue;
        bool joined = false;
        for (PixelArea& k : kept)
            if (worthJoining(k, a)) {
                k = k.joined(a);
                joined = true;
                break;
            }
        if (!joined) kept.push_back(a);
    }
    areas.swap(kept);
    if (areas.size() > 64) {
        // Scattered all over: the sorting out below would cost more than it saves.
        PixelArea all;
        for (const PixelArea& a : areas) all = all.joined(a);
        areas.assign(1, all);
        return;
    }
    // Then the pair that costs the least extra, again and again: for free while joining saves
    // pixels, and until at most `most` are left. Boxes left overlapping are each drawn whole,
    // which is right, only slower over the overlap.
    while (areas.size() > 1) {
        size_t bi = 0, bj = 1;
        long long best = 0;
        bool found = false;
        for (size_t i = 0; i < areas.size(); ++i)
            for (size_t j = i + 1; j < areas.size(); ++j) {
                const long long extra =
                    areas[i].joined(areas[j]).area() - areas[i].area() - areas[j].area();
                if (!found || extra < best) {
                    best = extra;
                    bi = i;
                    bj = j;
                    found = true;
                }
            }
        if (best > 0 && areas.size() <= most) break;
        areas[bi] = areas[bi].joined(areas[bj]);
        areas.erase(areas.begin() + long(bj));
    }
}

bool FrameDamage::quadsOf(const DrawList& list, std::vector<Quad>& out) const {
    out.clear();
    for (const Batch& b : list.batches) {
        if (b.vertexCount % 4 != 0 || b.indexCount != b.vertexCount / 4 * 6) return false;
        const uint64_t serial = b.texture ? b.texture->serial() : 0;
        for (uint32_t q = 0; q < b.vertexCount / 4; ++q) {
            // The quad's own indices must be the usual two triangles of its corners, so that
            // its vertices alone say what it covers.
            const int* idx = list.indices.data() + b.firstIndex + q * 6;
            const int base = int(q * 4);
            if (idx[0] != base || idx[1] != base + 1 || idx[2] != base + 2 || idx[3] != base + 2 ||
                idx[4] != base + 1 || idx[5] != base + 3)
                return false;
            const uint32_t first = b.firstVertex + q * 4;
            uint64_t h = hashBytes(&serial, sizeof serial, 14695981039346656037ull);
            h = hashBytes(&b.blend, sizeof b.blend, h);
            h = hashBytes(list.vertices.data() + first, 4 * sizeof(Vertex), h);
            out.push_back({serial, h, first, b.blend});
        }
    }
    return true;
}

bool FrameDamage::same(const Quad& a, const std::vector<Vertex>& av, const Quad& b,
                       const std::vector<Vertex>& bv) const {
    return a.hash == b.hash && a.serial == b.serial && a.blend == b.blend &&
           std::memcmp(av.data() + a.vertex, bv.data() + b.vertex, 4 * sizeof(Vertex)) == 0;
}

bool FrameDamage::compare(const DrawList& list, const OutputMapping& map,
                          std::vector<PixelArea>& areas, size_t most) {
    static_assert(sizeof(Vertex) == 5 * sizeof(float), "vertices are compared as bytes");
    areas.clear();
    const bool comparable = valid_ && map == map_;
    valid_ = quadsOf(list, next_);
    map_ = map;
    bool partial = comparable && valid_;
    if (partial) {
        const std::vector<Vertex>& nv = list.vertices;
        const auto damageOld = [&](size_t i) {
            areas.push_back(quadArea(vertices_.data() + quads_[i].vertex, map));
        };
        const auto damageNew = [&](size_t j) {
            areas.push_back(quadArea(nv.data() + next_[j].vertex, map));
        };
        size_t i = 0, j = 0;
        while (i < quads_.size() && j < next_.size()) {
            if (same(quads_[i], vertices_, next_[j], nv)) {
                ++i;
                ++j;
                continue;
            }
            // The nearest resumption: quads come in the new frame, or went from the old one.
            size_t come = 0, gone = 0;
            for (size_t k = 1; k <= kLookAhead && j + k < next_.size() && !come; ++k)
                if (same(quads_[i], vertices_, next_[j + k], nv)) come = k;
            for (size_t k = 1; k <= kLookAhead && i + k < quads_.size() && !gone; ++k)
                if (same(quads_[i + k], vertices_, next_[j], nv)) gone = k;
            if (come && (!gone || come <= gone)) {
                for (size_t k = 0; k < come; ++k) damageNew(j + k);
                j += come;
            } else if (gone) {
                for (size_t k = 0; k < gone; ++k) damageOld(i + k);
                i += gone;
            } else {
                damageOld(i++);
                damageNew(j++);
            }
        }
        for (; i < quads_.size(); ++i) damageOld(i);
        for (; j < next_.size(); ++j) damageNew(j);
        mergeAreas(areas, most);
        long long total = 0;
        for (const PixelArea& a : areas) total += a.area();
        if (double(total) > kWholeShare * double(map.width) * double(map.height)) partial = false;
    }
    if (!partial) areas.clear();
    if (valid_) {
        vertices_ = list.vertices;
        quads_.swap(next_);
    }
    return partial;
}

}  // namespace qm
