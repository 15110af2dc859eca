// A horizontal (or vertical) bar progress indicator over a sprite. The midpoint is the fixed
// point the bar grows from; the change rate says which axes shrink with the percentage:
// rate (1, 0) and midpoint (0, 0.5) fills from left to right.
#pragma once

#include <memory>

#include "engine/core/sprite.h"

namespace qm {

class ProgressBar : public Node {
public:
    ProgressBar();
    static std::shared_ptr<ProgressBar> create(std::shared_ptr<Sprite> sprite);
    const char* className() const override { return "ProgressBar"; }

    void setMidpoint(Vec2 m) { midpoint_ = m; }
    Vec2 getMidpoint() const { return midpoint_; }
    void setBarChangeRate(Vec2 r) { rate_ = r; }
    Vec2 getBarChangeRate() const { return rate_; }
    void setPercentage(float p);
    float getPercentage() const { return percentage_; }
    Sprite* getSprite() const { return sprite_.get(); }
    // The part of the picture shown, in 0..1 of its size.
    Rect visibleFraction() const;

    void draw(DrawList& list, const Affine& world, uint8_t opacity) override;

private:
    std::shared_ptr<Sprite> sprite_;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 rate_{1, 1};
    float percentage_ = 0;
};

}  // namespace qm
