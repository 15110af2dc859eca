/*
 * Draws the filled part of a sprite as one textured quad. The percentage, midpoint and change rate
 * are reduced to a rectangle in 0..1 of the picture, which draw() applies twice: to the content
 * size for the corners and to the sprite's texture rectangle for the coordinates. Cutting both by
 * the same fractions crops the picture instead of squeezing it.
 */
#include "engine/core/progress_bar.h"

#include <algorithm>

#include "engine/core/texture.h"

namespace qm {

ProgressBar::ProgressBar() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

std::shared_ptr<ProgressBar> ProgressBar::create(std::shared_ptr<Sprite> sprite) {
    auto p = std::make_shared<ProgressBar>();
    p->sprite_ = std::move(sprite);
    // The size is taken from the sprite once, here; draw() scales by this node's own size, not the
    // sprite's.
    if (p->sprite_) p->setContentSize(p->sprite_->getContentSize());
    return p;
}

void ProgressBar::setPercentage(float p) { percentage_ = std::clamp(p, 0.0f, 100.0f); }

Rect ProgressBar::visibleFraction() const {
    const float alpha = percentage_ / 100.0f;
    // Rate 0 leaves an axis whole; rate 1 shrinks it with the percentage. At 25% with rate 1, len
    // is 0.25, and midpoint 0.5 puts lo at 0.5 * 0.75 = 0.375, so the strip spans 0.375 to 0.625.
    auto axis = [alpha](float rate, float mid, float& lo, float& len) {
        len = 1 - rate * (1 - alpha);
        lo = mid * (1 - len);
    };
    float x, w, y, h;
    axis(std::clamp(rate_.x, 0.0f, 1.0f), std::clamp(midpoint_.x, 0.0f, 1.0f), x, w);
    axis(std::clamp(rate_.y, 0.0f, 1.0f), std::clamp(midpoint_.y, 0.0f, 1.0f), y, h);
    return {x, y, w, h};
}

void ProgressBar::draw(DrawList& list, const Affine& world, uint8_t opacity) {
    if (!sprite_ || !sprite_->getTexture() || opacity == 0) return;
    const Rect f = visibleFraction();
    if (f.size.width <= 0 || f.size.height <= 0) return;
    const Size s = getContentSize();
    const float x0 = f.minX() * s.width, x1 = f.maxX() * s.width;
    const float y0 = f.minY() * s.height, y1 = f.maxY() * s.height;
    const Vec2 c[4] = {world.apply(Vec2(x0, y0)), world.apply(Vec2(x1, y0)),
                       world.apply(Vec2(x0, y1)), world.apply(Vec2(x1, y1))};
    const Texture* t = sprite_->getTexture().get();
    const Rect r = sprite_->getTextureRect();
    const float tw = float(t->width()), th = float(t->height());
    // Texture v runs down the picture while y runs up.
    const float u0 = (r.minX() + f.minX() * r.size.width) / tw;
    const float u1 = (r.minX() + f.maxX() * r.size.width) / tw;
    // With 25% filled from the bottom, f spans 0 to 0.25 and v runs from 0.75 to 1 of the
    // rectangle.
    const float v0 = (r.minY() + (1 - f.maxY()) * r.size.height) / th;
    const float v1 = (r.minY() + (1 - f.minY()) * r.size.height) / th;
    const Color3B col = sprite_->getColor();
    list.quad(t, sprite_->getBlend(), c, u0, v0, u1, v1, col.r, col.g, col.b, opacity);
}

}  // namespace qm
