// A sprite: a picture, or a sub-rectangle of one, drawn over its content size.
#pragma once

#include <memory>
#include <string>

#include "engine/core/node.h"
#include "engine/render/draw_list.h"

namespace qm {

class Texture;

class Sprite : public Node {
public:
    Sprite();
    // A sprite of a content picture. A missing picture gives an empty sprite of size 0 (and a
    // `missing` event): the game carries on.
    static std::shared_ptr<Sprite> create(const std::string& file);
    static std::shared_ptr<Sprite> create(const std::string& file, const Rect& rectInPixels);
    static std::shared_ptr<Sprite> create() { return std::make_shared<Sprite>(); }
    const char* className() const override { return "Sprite"; }

    // Changes the picture at run time; the content size follows the new picture.
    void setTexture(const std::string& file);
    void setTexture(std::shared_ptr<Texture> tex);
    const std::shared_ptr<Texture>& getTexture() const { return texture_; }
    // Sub-rectangle in pixels, origin at the picture's top-left.
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return rect_; }
    void setBlend(Blend b) { blend_ = b; }
    Blend getBlend() const { return blend_; }
    void setFlippedX(bool f) { flipX_ = f; }

    void draw(DrawList& list, const Affine& world, uint8_t opacity) override;

private:
    std::shared_ptr<Texture> texture_;
    Rect rect_;
    Blend blend_ = Blend::Alpha;
    bool flipX_ = false;
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace qm
