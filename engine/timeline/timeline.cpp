/*
 * Plays keyframed tracks on the subtree of one node. step() turns elapsed seconds into whole
 * frames; each frame goes through showFrame(), which writes the track values to the nodes, and
 * then playbackReached(), which runs the callbacks. Starting a range goes through beginRange(),
 * which resets the playback state and registers the timeline with its node again before showing
 * the first frame. Callbacks may start, pause or stop playback while these functions are still
 * running, so those calls bump serial_, and the loops compare it to know when to give up.
 */
#include "engine/timeline/timeline.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/sprite.h"
#include "engine/core/trace.h"

namespace qm {

namespace {
constexpr double kFramesPerSecond = 60;
}

// Hold gives 0, which leaves the value at the previous key until the next one is reached.
float keyEase(KeyEase e, float t) {
    switch (e) {
        case KeyEase::Linear:
            return t;
        case KeyEase::In:
            return t * t * t;
        case KeyEase::Out: {
            float u = 1 - t;
            return 1 - u * u * u;
        }
        case KeyEase::InOut:
            if (t < 0.5f)
                return 4 * t * t * t;
            else {
                // Both halves meet at 0.5 and mirror each other: t = 0.25 gives 0.0625, t = 0.75
                // gives u = 0.5 and so 0.9375.
                float u = -2 * t + 2;
                return 1 - u * u * u / 2;
            }
        case KeyEase::Hold:
            return 0;
    }
    return t;
}

Timeline::Timeline(std::shared_ptr<const TimelineData> data) : data_(std::move(data)) {
    // The other methods dereference data_ unchecked, so a null argument becomes an empty timeline.
    if (!data_) data_ = std::make_shared<TimelineData>();
    resolved_.resize(data_->tracks.size());
}

Timeline::~Timeline() = default;

Node* Timeline::node() const {
    if (weakValid_) return node_.expired() ? nullptr : rawNode_;
    return rawNode_;
}

bool Timeline::hasAnimation(const std::string& name) const {
    return getAnimationInfo(name) != nullptr;
}

const AnimationInfo* Timeline::getAnimationInfo(const std::string& name) const {
    for (const auto& a : data_->animations)
        if (a.name == name) return &a;
    return nullptr;
}

void Timeline::setAnimationEndCallFunc(const std::string& name, std::function<void()> f) {
    if (f)
        onAnimEnd_[name] = std::move(f);
    else
        onAnimEnd_.erase(name);
}

void Timeline::clearFrameEndCallFuncs() {
    onLastFrame_ = nullptr;
    onAnimEnd_.clear();
}

// ---- the action side

void Timeline::startWithTarget(Node* target) {
    Node* old = node();
    if (old && old != target) {
        // Moving to another node: the old node must not step this timeline any more.
        bool playing = playing_;
        // Removal ends in stop(), which clears playing_ and bumps serial_. Putting both back lets
        // an animation carry on across the move.
        uint64_t serial = serial_;
        actionManager().remove(old, this);
        playing_ = playing;
        serial_ = serial;
    }
    Action::startWithTarget(target);
    rawNode_ = target;
    node_ = target ? target->weak() : std::weak_ptr<Node>();
    weakValid_ = !node_.expired();
    // A frame chosen before there was a node, say by gotoFrameAndPause(), appears here.
    if (hasFrame_ && !attaching_) showFrame(current_);
}

void Timeline::stop() {
    // The game's "stop here" and the action manager's "dropped" are the same call: either way
    // the timeline stops advancing and keeps its frame; play() attaches it again if needed.
    playing_ = false;
    // Ends the frame loop in step() and the remaining callbacks of playbackReached() if one of
    // them called this.
    ++serial_;
}

void Timeline::attach() {
    Node* n = node();
    if (!n) return;
    // Registering afresh (after dropping any old registration) makes a new animation advance
    // from the next frame whatever the order of the node's actions, and brings the timeline
    // back after stopAllActions().
    auto self = shared_from_this();
    actionManager().remove(n, this);
    attaching_ = true;
    n->runAction(self);
    attaching_ = false;
}

void Timeline::step(double dt) {
    if (!playing_) {
        // Drops the leftover fraction, so time from before a pause does not shorten the first
        // frame after it.
        carry_ = 0;
        return;
    }
    auto keep = shared_from_this();  // a callback may drop the last other reference
    carry_ += dt * kFramesPerSecond;
    // The small margin keeps a product just under a whole number from losing a frame. With dt =
    // 0.025 the first step gives 1.5, so one frame and 0.5 carried; the second gives 2.0, so two
    // frames.
    int frames = int(std::floor(carry_ + 1e-6));
    // The margin can round up past carry_, which would leave a tiny negative rest.
    carry_ = std::max(0.0, carry_ - frames);
    const uint64_t serial = serial_;
    // A long step shows its frames one by one, so no event or end callback is skipped. If a
    // callback starts another range, the frames left over are dropped and not spent on the new
    // one.
    for (int i = 0; i < frames && playing_ && serial == serial_; ++i) {
        if (current_ >= end_) {
            if (!loop_) {
                playing_ = false;
                break;
            }
            current_ = start_;
        } else {
            ++current_;
        }
        showFrame(current_);
        playbackReached(current_);
    }
}

// ---- playback

void Timeline::beginRange(int from, int to, bool loop, const std::string& anim) {
    ++serial_;
    // A negative start becomes 0, and an end before the start gives a range of one frame.
    start_ = std::max(0, from);
    end_ = std::max(start_, to);
    loop_ = loop;
    anim_ = anim;
    current_ = start_;
    hasFrame_ = true;
    playing_ = true;
    carry_ = 0;
    // Names that were not there may have been added since.
    for (auto& r : resolved_)
        if (r.tried && !r.raw) r.tried = false;
    attach();
    playing_ = true;  // attach() drops the old registration, which stops the timeline
    // The nodes take the frame's values before the callbacks run. The callbacks come last because
    // they may call beginRange() again, and nothing here may overwrite what that set.
    showFrame(current_);
    playbackReached(current_);
}

void Timeline::play(const std::string& name, bool loop) {
    const AnimationInfo* info = getAnimationInfo(name);
    Node* n = node();
    if (!info) {
        log("timeline \"%s\": no animation \"%s\"", data_->file.c_str(), name.c_str());
        trace().emit("missing", {{"what", "animation"}, {"name", name}});
        return;
    }
    trace().emit("anim",
                 {{"node", n ? n->getName() : std::string()}, {"anim", name}, {"loop", loop}});
    beginRange(info->startIndex, info->endIndex, loop, info->name);
}

void Timeline::gotoFrameAndPlay(int frame, bool loop) {
    // A frame past the end is played alone: with lastFrame 40, frame 50 gives the range 50 to 50.
    // The empty name means no per-animation end callback matches, while the last-frame callback
    // still runs.
    beginRange(frame, std::max(frame, data_->lastFrame), loop, std::string());
}

// Leaves the range and animation name as they were, and runs no end callbacks because
// playbackReached() is not called.
void Timeline::gotoFrameAndPause(int frame) {
    ++serial_;
    playing_ = false;
    current_ = std::max(0, frame);
    hasFrame_ = true;
    carry_ = 0;
    Node* n = node();
    trace().emit("anim-pause", {{"node", n ? n->getName() : std::string()}, {"frame", current_}});
    showFrame(current_);
}

// Order matters: frame events, then the animation's own end callback, then the last-frame
// callback. One that starts, pauses or stops playback cancels those after it.
void Timeline::playbackReached(int frame) {
    uint64_t serial = serial_;
    Node* n = node();
    if (onEvent_) {
        auto it = std::lower_bound(data_->events.begin(), data_->events.end(), frame,
                                   [](const FrameEvent& e, int f) { return e.frame < f; });
        for (; it != data_->events.end() && it->frame == frame; ++it) {
            FrameEvent ev = *it;
            ev.node = n;
            // Called through a copy, since the callback may replace onEvent_ while it runs.
            auto f = onEvent_;
            f(ev);
            if (serial != serial_) return;  // the callback started something else
        }
    }
    if (frame != end_) return;
    // Cleared before the end callbacks, so they see a stopped timeline and a play() made inside
    // them stays in force.
    if (!loop_) playing_ = false;
    if (!anim_.empty()) {
        auto it = onAnimEnd_.find(anim_);
        if (it != onAnimEnd_.end()) {
            auto f = it->second;
            f();
            if (serial != serial_) return;
        }
    }
    if (onLastFrame_) {
        auto f = onLastFrame_;
        f();
    }
}

// ---- showing a frame

Node* Timeline::resolve(size_t i, Node* root) {
    Resolved& r = resolved_[i];
    if (r.tried) {
        // Known to be absent: not searched again until beginRange() clears `tried` or the root
        // changes.
        if (!r.raw) return nullptr;
        if (!r.node.expired()) return r.raw;
        r = Resolved{};  // the node found earlier is gone: look again
    }
    r.tried = true;
    Node* found = root->findNode(data_->tracks[i].node);
    if (found) {
        r.raw = found;
        r.node = found->weak();
        if (r.node.expired()) r = Resolved{};  // not shared: cannot be kept safely, look each time
        return found;
    }
    if (!r.reported) {
        r.reported = true;
        log("timeline \"%s\": no node \"%s\" below \"%s\"", data_->file.c_str(),
            data_->tracks[i].node.c_str(), root->getName().c_str());
        trace().emit("missing", {{"what", "node"}, {"name", data_->tracks[i].node}});
    }
    return nullptr;
}

void Timeline::showFrame(int frame) {
    Node* root = node();
    if (!root) return;
    // Another node (or a new one at the old one's address) needs its names looked up anew.
    bool same = resolvedFor_ == root && (!weakValid_ || !resolvedForWeak_.expired());
    if (!same) {
        resolved_.assign(data_->tracks.size(), Resolved{});
        resolvedFor_ = root;
        resolvedForWeak_ = node_;
    }
    for (size_t i = 0; i < data_->tracks.size(); ++i) {
        const TimelineTrack& track = data_->tracks[i];
        if (track.keys.empty()) continue;
        Node* n = resolve(i, root);
        if (!n) continue;

        const auto& keys = track.keys;
        // Stays the choice for frames up to and including the first key.
        const TimelineKey* a = &keys.front();
        const TimelineKey* b = nullptr;
        float t = 0;
        if (frame >= keys.back().frame) {
            a = &keys.back();
        } else if (frame > keys.front().frame) {
            // Finds the first key after the frame; the two tests above ensure it has a neighbour
            // before it. With keys at 10 (x = 0) and 20 (x = 100), frame 15 gives t = 0.5, so x is
            // 50 with Linear and 12.5 with In.
            auto it = std::upper_bound(keys.begin(), keys.end(), frame,
                                       [](int f, const TimelineKey& k) { return f < k.frame; });
            b = &*it;
            a = &*(it - 1);
            t = float(frame - a->frame) / float(b->frame - a->frame);
        }
        // These properties have no values in between, so they switch when the next key's frame is
        // reached.
        bool holds = track.property == TrackProperty::Visible ||
                     track.property == TrackProperty::Image || track.property == TrackProperty::Z;
        float x = a->x, y = a->y;
        if (b && !holds && b->ease != KeyEase::Hold) {
            float e = keyEase(b->ease, t);
            x = a->x + (b->x - a->x) * e;
            y = a->y + (b->y - a->y) * e;
        }
        Resolved& r = resolved_[i];
        switch (track.property) {
            case TrackProperty::Position:
                n->setPosition(x, y);
                break;
            case TrackProperty::Scale:
                n->setScale(x, y);
                break;
            case TrackProperty::Rotation:
                n->setRotation(x);
                break;
            case TrackProperty::Opacity:
                // Clamped before the cast, as -3 would otherwise wrap round to 253.
                n->setOpacity(uint8_t(std::clamp(std::lround(x), 0L, 255L)));
                break;
            case TrackProperty::Visible:
                n->setVisible(x != 0);
                break;
            case TrackProperty::Z: {
                int z = int(std::lround(x));
                if (n->getLocalZOrder() != z) n->setLocalZOrder(z);
                break;
            }
            case TrackProperty::Image:
                // r.image starts empty, so an empty picture name at the start sets nothing.
                if (r.image != a->image) {
                    r.image = a->image;
                    if (auto* s = dynamic_cast<Sprite*>(n)) s->setTexture(a->image);
                }
                break;
        }
    }
}

}  // namespace qm
