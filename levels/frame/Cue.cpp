#include "levels/frame/Cue.h"

#include <algorithm>
#include <cmath>

using namespace qm;

namespace {

constexpr double kPi = 3.14159265358979;
// The bob: points up and down, and seconds for one round.
constexpr float kBobHeight = 9;
constexpr double kBobPeriod = 0.9;
// The hand's picture points up with its fingertip here.
constexpr Vec2 kFingertip{0.27f, 0.87f};
// How far below the thing a tap starts, and how far a pencil's loops swing up and down.
constexpr float kTapTravel = 36;
constexpr float kDrawSwing = 18;

double smooth(double u) {
    u = std::clamp(u, 0.0, 1.0);
    return u * u * (3 - 2 * u);
}

}  // namespace

const char* gestureName(Gesture gesture) {
    switch (gesture) {
        case Gesture::Tap:
            return "tap";
        case Gesture::Drag:
            return "drag";
        case Gesture::Rub:
            return "rub";
        case Gesture::Draw:
            return "draw";
    }
    return "tap";
}

CueNode::CueNode(Node* target, Gesture gesture, const CueOptions& options,
                 std::function<void(CueNode&)> shown)
    : target_(target ? target->weak() : std::weak_ptr<Node>()),
      gesture_(gesture),
      options_(options),
      shownCallback_(std::move(shown)),
      nextShow_(options.after),
      shownAt_(options.after) {
    setName("cue");
}

CueNode::~CueNode() { release(); }

void CueNode::onEnter() {
    Node::onEnter();
    if (!hand_) {
        auto hand = Sprite::create("hand-XS.png");
        hand->setName("cueHand");
        hand->setAnchorPoint(kFingertip);
        hand->setVisible(false);
        addChild(hand);
        hand_ = hand.get();
    }
    scheduleUpdate();
}

void CueNode::update(float dt) {
    clock_ += dt;
    const bool due = clock_ + 1e-6 >= nextShow_;
    if (due && held_ && held_()) {
        heldBack_ = true;
    } else if (due) {
        // A showing held back counts its repeats, and its hand and bob rounds, from now.
        if (heldBack_) {
            nextShow_ = clock_;
            if (!shown_) {
                shownAt_ = clock_;
                firstHeld_ = true;
            }
            heldBack_ = false;
        }
        show();
        nextShow_ += options_.repeat > 0 ? options_.repeat : 1e9;
    }
    if (!shown_) return;
    const double t = clock_ - shownAt_;
    if (options_.bobs) bob(t);
    if (auto glow = glow_.lock()) {
        const double w = 0.5 + 0.5 * std::sin(2 * kPi * t / kBobPeriod);
        glow->setOpacity(uint8_t(150 + 105 * w));
    }
    placeHand(t);
}

void CueNode::show() {
    Node* target = this->target();
    if (!target) return;
    if (!shown_) {
        shown_ = true;
        // The glow sits behind the target, so it follows wherever the target goes.
        auto glow = Sprite::create("cue/glow.png");
        glow->setName("cueGlow");
        const Size s = target->getContentSize();
        const Size g = glow->getContentSize();
        if (g.width > 0 && g.height > 0)
            glow->setScale(std::max(s.width * 1.5f, 60.0f) / g.width,
                           std::max(s.height * 1.5f, 60.0f) / g.height);
        glow->setPosition(s.width / 2, s.height / 2);
        target->addChild(glow, -1);
        glow_ = glow;
    }
    if (shownCallback_) shownCallback_(*this);
}

Vec2 CueNode::centreOf(const Node* node) const {
    const Node* parent = node->getParent();
    const Vec2 c = node->getBoundingBox().center();
    return convertToNodeSpace(parent ? parent->convertToWorldSpace(c) : c);
}

Vec2 CueNode::dragEnd() const {
    return options_.dragOnto ? centreOf(options_.dragOnto) : options_.dragTo;
}

void CueNode::bob(double t) {
    Node* target = this->target();
    if (!target) return;
    const Vec2 now = target->getPosition();
    // Someone else placed it since the last frame: that is the new resting place.
    const bool ours =
        bobbing_ && std::abs(now.x - bobLeft_.x) < 1e-3f && std::abs(now.y - bobLeft_.y) < 1e-3f;
    const Vec2 base = ours ? now - bobOffset_ : now;
    bobOffset_ = Vec2(0, float(kBobHeight * 0.5 * (1 - std::cos(2 * kPi * t / kBobPeriod))));
    bobLeft_ = base + bobOffset_;
    target->setPosition(bobLeft_);
    bobbing_ = true;
}

bool CueNode::wantsHand() const {
    const Node* target = this->target();
    return shown_ && target && !options_.ownHand && !hidden_ && target->isVisible();
}

void CueNode::placeHand(double t) {
    Node* target = this->target();
    if (!hand_ || !target) return;
    const bool wanted = wantsHand() && (!handAllowed_ || handAllowed_());
    hand_->setVisible(wanted);
    if (!wanted) return;
    const Vec2 c = centreOf(target) - bobOffset_;
    // The hand hangs below its fingertip. Where the lowest point the fingertip reaches leaves
    // no room for it above the bottom edge, the hand turns over and points down from above.
    float lowest = c.y;
    if (gesture_ == Gesture::Tap) lowest -= kTapTravel;
    if (gesture_ == Gesture::Draw) lowest -= kDrawSwing;
    if (gesture_ == Gesture::Drag ||
        (gesture_ == Gesture::Rub && (options_.dragOnto || options_.dragTo != Vec2())))
        lowest = std::min(lowest, dragEnd().y);
    const float below = kFingertip.y * hand_->getContentSize().height;
    const bool fromAbove = lowest - below < convertToNodeSpace(Vec2(0, 0)).y;
    hand_->setRotation(fromAbove ? 180 : 0);
    const float up = fromAbove ? -1.0f : 1.0f;
    Vec2 at = c;
    float scale = 1;
    uint8_t opacity = 255;
    switch (gesture_) {
        case Gesture::Tap: {
            // Comes to the thing, presses, lets go.
            const double u = std::fmod(t, 1.2) / 1.2;
            const double press = u < 0.3    ? smooth(u / 0.3)
                                 : u < 0.55 ? 1
                                            : 1 - smooth((u - 0.55) / 0.3);
            at = c + Vec2(0, float(-kTapTravel * up * (1 - press)));
            scale = float(1 - 0.12 * press);
            break;
        }
        case Gesture::Drag: {
            const Vec2 end = dragEnd();
            const double u = std::fmod(t, 2.4);
            const double along = u < 0.3 ? 0 : smooth((u - 0.3) / 1.4);
            at = c + (end - c) * float(along);
            scale = u < 0.3 ? float(1.1 - 0.1 * (u / 0.3)) : 1.0f;
            opacity = u > 2.0 ? uint8_t(255 * std::max(0.0, 1 - (u - 2.0) / 0.3)) : 255;
            break;
        }
        case Gesture::Rub: {
            if (!options_.dragOnto && options_.dragTo == Vec2()) {
                at = c + Vec2(float(45 * std::sin(2 * kPi * t / 0.8)), 0);
                break;
            }
            // A tool rubbed somewhere else: carried there, then back and forth a few times.
            const Vec2 end = dragEnd();
            const double u = std::fmod(t, 3.6);
            at = u < 1.0 ? c + (end - c) * float(smooth(u))
                         : end + Vec2(float(40 * std::sin(2 * kPi * (u - 1.0) / 0.7)), 0);
            opacity = u > 3.3 ? uint8_t(255 * std::max(0.0, 1 - (u - 3.3) / 0.3)) : 255;
            break;
        }
        case Gesture::Draw: {
            // A line of loops, left to right, as a pencil writes.
            const double u = std::fmod(t, 2.5) / 2.5;
            const double a = 2 * kPi * 3 * u;
            at = c + Vec2(float(-70 + 140 * u + 14 * std::sin(a)), float(kDrawSwing * std::cos(a)));
            opacity = u > 0.9 ? uint8_t(255 * (1 - (u - 0.9) / 0.1)) : 255;
            break;
        }
    }
    hand_->setPosition(at);
    hand_->setScale(scale);
    hand_->setOpacity(opacity);
}

void CueNode::setHidden(bool hidden) {
    hidden_ = hidden;
    if (hand_ && hidden) hand_->setVisible(false);
    if (auto glow = glow_.lock()) glow->setVisible(!hidden);
}

void CueNode::release() {
    // A target already gone took its glow with it.
    Node* target = this->target();
    if (target) {
        if (auto glow = glow_.lock()) glow->removeFromParent();
        const Vec2 now = target->getPosition();
        if (bobbing_ && std::abs(now.x - bobLeft_.x) < 1e-3f &&
            std::abs(now.y - bobLeft_.y) < 1e-3f)
            target->setPosition(now - bobOffset_);
    }
    glow_.reset();
    bobbing_ = false;
    bobOffset_ = Vec2();
    shown_ = false;
}
