// A cue: how a level shows a child what to do next without reading. While a step is armed the
// thing to act on bobs and glows, and (unless the level has a hand hint of its own there) our
// hand plays the gesture over it; the level's spoken line comes with it, and all of it comes
// again after a while if nothing happens. LevelFrame::cue starts one, withdrawCue ends it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/node.h"
#include "engine/core/sprite.h"

enum class Gesture { Tap, Drag, Rub, Draw };

// "tap", "drag", "rub", "draw": the `gesture` of the `hint` trace event.
const char* gestureName(Gesture gesture);

struct CueOptions {
    // A short pause before the cue shows (the child may act at once).
    double after = 0;
    // Drag: where the path ends, in the level screen's space, or the node it ends on. Rub: where
    // the tool is rubbed, when that is not on the tool itself.
    qm::Vec2 dragTo{};
    qm::Node* dragOnto = nullptr;
    // The level shows its own hand hint over this step: no second hand.
    bool ownHand = false;
    // The level has just said the line itself: only the repeats speak it.
    bool spoken = false;
    // Seconds from one showing to the next while the step waits.
    double repeat = 10;
    // The line the repeats say, where the first showing says a longer one.
    std::string again;
    // The first line waits this long behind the hand and the glow (another line is ending).
    double voiceDelay = 0;
    // The target is not bobbed: it has a moving animation of its own (a relative move under
    // the bob would carry it away), and the glow and the hand show it.
    bool bobs = true;

    // Written as CueOptions().levelHand().saidAlready():
    CueOptions& pause(double seconds) {
        after = seconds;
        return *this;
    }
    CueOptions& dragToPoint(qm::Vec2 end) {
        dragTo = end;
        return *this;
    }
    CueOptions& dragOntoNode(qm::Node* node) {
        dragOnto = node;
        return *this;
    }
    CueOptions& levelHand() {
        ownHand = true;
        return *this;
    }
    CueOptions& saidAlready() {
        spoken = true;
        return *this;
    }
    CueOptions& every(double seconds) {
        repeat = seconds;
        return *this;
    }
    CueOptions& thenSay(std::string voice) {
        again = std::move(voice);
        return *this;
    }
    CueOptions& sayAfter(double seconds) {
        voiceDelay = seconds;
        return *this;
    }
    CueOptions& noBob() {
        bobs = false;
        return *this;
    }
};

// The moving parts of one cue, added to the level screen. Each frame it places the hand and
// bobs the target; `shown` runs at every showing, the target still there, (the voice and the
// trace).
class CueNode : public qm::Node {
public:
    CueNode(qm::Node* target, Gesture gesture, const CueOptions& options,
            std::function<void(CueNode&)> shown);
    ~CueNode() override;
    const char* className() const override { return "CueNode"; }

    qm::Node* target() const { return target_.lock().get(); }
    Gesture gesture() const { return gesture_; }
    bool isShown() const { return shown_; }
    // The first showing was due under the loading overlay and waited for it: whatever the
    // level said meanwhile was said while nothing could be touched.
    bool waitedForOverlay() const { return firstHeld_; }
    // Whether our hand would be on screen now (shown, not the level's own hand, not in a photo).
    bool wantsHand() const;
    // Drag: the end of the path, in the level screen's space.
    qm::Vec2 dragEnd() const;
    qm::Sprite* hand() const { return hand_; }
    // The spoken line last played for this cue (0: none), cut when the step is taken.
    unsigned voiceId = 0;
    // While `held` says so (the loading overlay still covers the level) a showing that is due
    // waits, and comes on the first frame it is let go; the repeats count from then.
    void holdWhile(std::function<bool()> held) { held_ = std::move(held); }
    // Our hand shows only while `allowed` says so: one hand on screen at a time.
    void handWhile(std::function<bool()> allowed) { handAllowed_ = std::move(allowed); }
    // Takes the bob and the glow off the target (the node itself is removed by its owner).
    void release();
    // The hand and the glow are left out of a photo.
    void setHidden(bool hidden);

    void onEnter() override;
    void update(float dt) override;

private:
    void show();
    void placeHand(double t);
    void bob(double t);
    qm::Vec2 centreOf(const qm::Node* node) const;

    std::weak_ptr<qm::Node> target_;
    const Gesture gesture_;
    const CueOptions options_;
    std::function<void(CueNode&)> shownCallback_;
    std::function<bool()> held_;
    std::function<bool()> handAllowed_;
    qm::Sprite* hand_ = nullptr;
    std::weak_ptr<qm::Node> glow_;
    double clock_ = 0;  // since the cue was asked for
    double nextShow_ = 0;
    double shownAt_ = 0;  // on the cue's clock: where the hand and the bob start their rounds
    bool shown_ = false;
    bool heldBack_ = false;
    bool firstHeld_ = false;
    bool hidden_ = false;
    // The bob's offset on the target, and where it left the target: a position set by
    // anyone else in between (a timeline, the finger) becomes the new base.
    qm::Vec2 bobOffset_{};
    qm::Vec2 bobLeft_{};
    bool bobbing_ = false;
};
