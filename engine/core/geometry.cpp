/*
 * Builds, combines and inverts the affine transforms that carry points and rectangles between
 * spaces.
 */
#include "engine/core/geometry.h"

#include <algorithm>

namespace qm {

Affine Affine::rotation(float degrees) {
    const double rad = degrees * M_PI / 180.0;
    const float cs = static_cast<float>(std::cos(rad));
    const float sn = static_cast<float>(std::sin(rad));
    // Clockwise with y up: (1, 0) turns towards (cos, -sin).
    return {cs, -sn, sn, cs, 0, 0};
}

// The right-hand transform acts first: translation(10, 0) * scaling(2, 2) takes (1, 1) to (2, 2)
// and then to (12, 2).
Affine Affine::operator*(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

Affine Affine::inverse() const {
    const float det = a * d - b * c;
    if (det == 0) return {0, 0, 0, 0, 0, 0};  // a zero scale: nothing maps back
    const float inv = 1.0f / det;
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

// Rotation can make any corner the extreme one, so all four are mapped. A 10 x 20 rectangle at the
// origin turned by 90 degrees becomes x 0 to 20, y -10 to 0.
Rect Affine::apply(const Rect& r) const {
    const Vec2 p[4] = {apply(Vec2(r.minX(), r.minY())), apply(Vec2(r.maxX(), r.minY())),
                       apply(Vec2(r.minX(), r.maxY())), apply(Vec2(r.maxX(), r.maxY()))};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vec2& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace qm
