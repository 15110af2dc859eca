// Timelines: the named animations of a scene file, played on a node.
//
// - A timeline is an action: node->runAction(timeline). It advances one frame (60 frames a
//   second) per game frame only while that node runs, and is removed with the node.
//   stopAllActions() on the node removes it too; play() (and gotoFrameAndPlay()) then attach it
//   again to the node it last ran on.
// - Tracks address nodes by name below the node the timeline runs on (the node itself
//   included, first match depth-first; "a/b" is a "b" below an "a"). Names are resolved when
//   first needed and again when the timeline runs on another node, so a timeline loaded from
//   one file (a character's) can run on a node of another tree (the character inside a level).
//   A track whose node is not there writes one `missing` {what: "node"} per node it runs on.
// - play(name, loop) shows the animation's first frame at once; the next game frames show the
//   following frames. A looped animation goes from its last frame back to its first (so one
//   round lasts last - first + 1 frames); a non-looped one stays on its last frame and stops.
//   Starting an animation replaces the one playing. Traced as `anim` {node, anim, loop}.
// - gotoFrameAndPause(n) shows frame n and stops advancing (traced as `anim-pause`).
// - stop() stops advancing and keeps the frame shown.
// - Every track sets its property at every frame shown: before its first key it holds the
//   first key's value, after its last key the last key's value. Between frames shown nothing is
//   touched, so the game may move a node while its timeline is paused. A picture track sets the
//   picture only when its value changes, so a picture the game set stays until then.
// - Frame events fire when playback shows their frame (also the first frame of play()), not
//   on gotoFrameAndPause.
// - An animation name the file does not have writes `missing` {what: "animation"} and changes
//   nothing.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/actions/action.h"
#include "engine/core/geometry.h"

namespace qm {

class Node;

// ---- the parsed timeline of one file (shared, read-only)
enum class TrackProperty { Position, Scale, Rotation, Opacity, Visible, Image, Z };
enum class KeyEase { Linear, In, Out, InOut, Hold };

struct TimelineKey {
    int frame = 0;
    float x = 0, y = 0;  // position / scale (x, y); rotation, opacity, z, visible in x
    std::string image;
    KeyEase ease = KeyEase::Linear;  // how the way from the previous key to this one goes
};

struct TimelineTrack {
    std::string node;
    TrackProperty property = TrackProperty::Position;
    std::vector<TimelineKey> keys;  // sorted by frame, at least one
};

struct AnimationInfo {
    std::string name;
    int startIndex = 0, endIndex = 0;  // first and last frame, both shown
};

struct FrameEvent {
    int frame = 0;
    std::string name;
    Node* node = nullptr;  // the node the timeline runs on
};

struct TimelineData {
    std::string file;
    std::vector<AnimationInfo> animations;  // in file order
    std::vector<TimelineTrack> tracks;
    std::vector<FrameEvent> events;  // sorted by frame; node unset
    int lastFrame = 0;               // the highest frame named anywhere
};

class Timeline : public Action, public std::enable_shared_from_this<Timeline> {
public:
    explicit Timeline(std::shared_ptr<const TimelineData> data);
    ~Timeline() override;
    static std::shared_ptr<Timeline> create(std::shared_ptr<const TimelineData> data) {
        return std::make_shared<Timeline>(std::move(data));
    }

    // ---- playback
    void play(const std::string& name, bool loop);
    void stop() override;  // also what the action manager calls when it drops the timeline
    void gotoFrameAndPause(int frame);
    // Plays from `frame` to the last frame of the whole timeline (looping back to `frame`).
    void gotoFrameAndPlay(int frame, bool loop = true);
    bool isPlaying() const { return playing_; }
    int getCurrentFrame() const { return current_; }
    // The range being played (the last animation started, or a gotoFrameAndPlay range).
    int getStartFrame() const { return start_; }
    int getEndFrame() const { return end_; }
    bool isLooping() const { return loop_; }
    const std::string& currentAnimation() const { return anim_; }

    // ---- what the file holds
    const std::string& file() const { return data_->file; }
    bool hasAnimation(const std::string& name) const;
    const AnimationInfo* getAnimationInfo(const std::string& name) const;
    const std::vector<AnimationInfo>& animations() const { return data_->animations; }
    int getDuration() const { return data_->lastFrame; }
    const TimelineData& data() const { return *data_; }

    // ---- callbacks (run on the main thread during a frame; they may start another animation)
    void setFrameEventCallFunc(std::function<void(const FrameEvent&)> f) {
        onEvent_ = std::move(f);
    }
    // Runs each time playback shows the last frame of the range being played.
    void setLastFrameCallFunc(std::function<void()> f) { onLastFrame_ = std::move(f); }
    // Runs each time the animation `name` shows its last frame while it is the one playing.
    void setAnimationEndCallFunc(const std::string& name, std::function<void()> f);
    void clearFrameEndCallFuncs();

    // ---- the action side
    void startWithTarget(Node* target) override;
    void step(double dt) override;
    bool isDone() const override { return false; }
    // The live node this timeline runs (or last ran) on; null when it is gone.
    Node* node() const;

private:
    void attach();  // (re)registers this timeline with the node it last ran on
    void beginRange(int from, int to, bool loop, const std::string& anim);
    void showFrame(int frame);
    void playbackReached(int frame);  // events and end callbacks for a frame playback shows
    Node* resolve(size_t track, Node* root);

    std::shared_ptr<const TimelineData> data_;
    std::weak_ptr<Node> node_;
    Node* rawNode_ = nullptr;
    bool weakValid_ = false;  // false for a node without shared ownership: trust rawNode_
    bool hasFrame_ = false;   // a frame was chosen; running on a node shows it
    bool attaching_ = false;  // attach() shows the frame itself
    bool playing_ = false;
    bool loop_ = false;
    int current_ = 0, start_ = 0, end_ = 0;
    std::string anim_;
    double carry_ = 0;     // part of a frame not yet shown
    uint64_t serial_ = 0;  // bumped by every play/goto, so callbacks can tell they were replaced

    struct Resolved {
        std::weak_ptr<Node> node;
        Node* raw = nullptr;
        bool tried = false;
        bool reported = false;
        std::string image;  // last picture set, to avoid reloading it every frame
        int z = 0;
        bool zSet = false;
    };
    std::vector<Resolved> resolved_;
    const Node* resolvedFor_ = nullptr;
    std::weak_ptr<Node> resolvedForWeak_;

    std::function<void(const FrameEvent&)> onEvent_;
    std::function<void()> onLastFrame_;
    std::map<std::string, std::function<void()>> onAnimEnd_;
};

using TimelinePtr = std::shared_ptr<Timeline>;

// The cubic eases of keys; t in 0..1.
float keyEase(KeyEase e, float t);

}  // namespace qm
