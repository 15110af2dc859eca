/*
 * Draws a rectangle of a picture as one textured quad. Setting a texture resets the rectangle to
 * the whole picture and, through setTextureRect(), the content size too, so a sub-rectangle has to
 * be set after the texture.
 */
#include "engine/core/sprite.h"

#include "engine/core/engine.h"
#include "engine/core/texture.h"

namespace qm {

Sprite::Sprite() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

std::shared_ptr<Sprite> Sprite::create(const std::string& file) {
    auto s = std::make_shared<Sprite>();
    s->setTexture(file);
    return s;
}

std::shared_ptr<Sprite> Sprite::create(const std::string& file, const Rect& rect) {
    auto s = create(file);
    // Without a texture the sprite keeps its empty rectangle and size 0, not the size asked for.
    if (s->texture_) s->setTextureRect(rect);
    return s;
}

void Sprite::setTexture(const std::string& file) { setTexture(textures().addImage(file)); }

void Sprite::setTexture(std::shared_ptr<Texture> tex) {
    texture_ = std::move(tex);
    if (texture_) {
        setTextureRect(Rect(0, 0, float(texture_->width()), float(texture_->height())));
    } else {
        setTextureRect(Rect());
    }
}

void Sprite::setTextureRect(const Rect& rect) {
    rect_ = rect;
    setContentSize(rect.size);
}

void Sprite::draw(DrawList& list, const Affine& world, uint8_t opacity) {
    if (!texture_ || opacity == 0) return;
    const Size s = getContentSize();
    const Vec2 c[4] = {world.apply(Vec2(0, 0)), world.apply(Vec2(s.width, 0)),
                       world.apply(Vec2(0, s.height)), world.apply(Vec2(s.width, s.height))};
    const float tw = float(texture_->width()), th = float(texture_->height());
    // Pixels become fractions of the picture: x from 32 to 64 in a picture 128 wide gives 0.25 and
    // 0.5.
    float u0 = rect_.minX() / tw, u1 = rect_.maxX() / tw;
    const float v0 = rect_.minY() / th, v1 = rect_.maxY() / th;
    if (flipX_) std::swap(u0, u1);
    const Color3B col = getColor();
    list.quad(texture_.get(), blend_, c, u0, v0, u1, v1, col.r, col.g, col.b, opacity);
}

}  // namespace qm
