// Actions: timed changes of a node, run by the action manager.
//
// - An action runs on its target only while the target is running (in the running scene),
//   advances by exactly one frame time per frame, and is removed with its node.
//   An action started during frame N first advances on frame N + 1.
// - An interval action of duration d is done on the first frame at which its elapsed time
//   reaches d (within a microsecond), and shows its end state exactly then.
// - A sequence carries the time left over by a finished step into the next one on the same
//   frame; instant steps (callbacks) run as soon as they are reached. A zero-length delay
//   ends the frame's advance: the step after it runs on a later frame.
// - A spawn runs its steps side by side; it lasts as long as its longest step.
// - stopAllActions() on a node cancels everything pending on it, sequences included.
// - Eases re-time an interval action as a whole with the usual textbook curves.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/geometry.h"

namespace qm {

class Node;

class Action {
public:
    virtual ~Action() = default;
    virtual void startWithTarget(Node* target) { target_ = target; }
    // Advances by dt seconds.
    virtual void step(double dt) = 0;
    virtual bool isDone() const = 0;
    virtual void stop() { target_ = nullptr; }
    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int t) { tag_ = t; }

protected:
    Node* target_ = nullptr;
    int tag_ = -1;
};

using ActionPtr = std::shared_ptr<Action>;

class FiniteTimeAction : public Action {
public:
    double getDuration() const { return duration_; }
    // Sets the state at fraction t (0..1) of the duration.
    virtual void update(double t) = 0;
    virtual std::shared_ptr<FiniteTimeAction> clone() const = 0;

protected:
    double duration_ = 0;
};

using FinitePtr = std::shared_ptr<FiniteTimeAction>;

class ActionInstant : public FiniteTimeAction {
public:
    void step(double) override;
    bool isDone() const override { return done_; }
    void startWithTarget(Node* t) override {
        FiniteTimeAction::startWithTarget(t);
        done_ = false;
    }

protected:
    bool done_ = false;
};

class ActionInterval : public FiniteTimeAction {
public:
    explicit ActionInterval(double d) { duration_ = d < 0 ? 0 : d; }
    void startWithTarget(Node* t) override;
    void step(double dt) override;
    bool isDone() const override;
    double getElapsed() const { return elapsed_; }
    // Time past the end after the last step (carried on by sequences).
    // Rounding crumbs below a microsecond are not time: carried on they would nudge eases
    // that jump at zero.
    double leftover() const { return elapsed_ - duration_ > 1e-6 ? elapsed_ - duration_ : 0; }

protected:
    double elapsed_ = 0;
    bool stepped_ = false;
};

// ---- instants
class CallFunc : public ActionInstant {
public:
    static std::shared_ptr<CallFunc> create(std::function<void()> f);
    void update(double) override;
    FinitePtr clone() const override { return create(func_); }

private:
    std::function<void()> func_;
};

// ---- intervals
class DelayTime : public ActionInterval {
public:
    using ActionInterval::ActionInterval;
    static std::shared_ptr<DelayTime> create(double d) { return std::make_shared<DelayTime>(d); }
    void update(double) override {}
    FinitePtr clone() const override { return create(duration_); }
};

class MoveTo : public ActionInterval {
public:
    MoveTo(double d, Vec2 to) : ActionInterval(d), to_(to) {}
    static std::shared_ptr<MoveTo> create(double d, Vec2 to) {
        return std::make_shared<MoveTo>(d, to);
    }
    void startWithTarget(Node* t) override;
    void update(double t) override;
    FinitePtr clone() const override { return create(duration_, to_); }

private:
    Vec2 from_, to_;
};

// Relative moves add to the position, so several at once on one node combine.
class MoveBy : public ActionInterval {
public:
    MoveBy(double d, Vec2 by) : ActionInterval(d), by_(by) {}
    static std::shared_ptr<MoveBy> create(double d, Vec2 by) {
        return std::make_shared<MoveBy>(d, by);
    }
    void startWithTarget(Node* t) override;
    void update(double t) override;
    FinitePtr clone() const override { return create(duration_, by_); }

private:
    Vec2 by_, previous_, start_;
};

class ScaleTo : public ActionInterval {
public:
    ScaleTo(double d, float sx, float sy) : ActionInterval(d), endX_(sx), endY_(sy) {}
    static std::shared_ptr<ScaleTo> create(double d, float s) {
        return std::make_shared<ScaleTo>(d, s, s);
    }
    static std::shared_ptr<ScaleTo> create(double d, float sx, float sy) {
        return std::make_shared<ScaleTo>(d, sx, sy);
    }
    void startWithTarget(Node* t) override;
    void update(double t) override;
    FinitePtr clone() const override { return create(duration_, endX_, endY_); }

private:
    float startX_ = 1, startY_ = 1, endX_, endY_;
};

class RotateBy : public ActionInterval {
public:
    RotateBy(double d, float deg) : ActionInterval(d), by_(deg) {}
    static std::shared_ptr<RotateBy> create(double d, float deg) {
        return std::make_shared<RotateBy>(d, deg);
    }
    void startWithTarget(Node* t) override;
    void update(double t) override;
    FinitePtr clone() const override { return create(duration_, by_); }

private:
    float by_, start_ = 0;
};

class FadeTo : public ActionInterval {
public:
    FadeTo(double d, uint8_t to) : ActionInterval(d), to_(to) {}
    static std::shared_ptr<FadeTo> create(double d, uint8_t to) {
        return std::make_shared<FadeTo>(d, to);
    }
    void startWithTarget(Node* t) override;
    void update(double t) override;
    FinitePtr clone() const override { return create(duration_, to_); }

private:
    uint8_t from_ = 255, to_;
};
struct FadeIn {
    static std::shared_ptr<FadeTo> create(double d) { return FadeTo::create(d, 255); }
};
struct FadeOut {
    static std::shared_ptr<FadeTo> create(double d) { return FadeTo::create(d, 0); }
};

class TintBy : public ActionInterval {
public:
    TintBy(double d, int dr, int dg, int db) : ActionInterval(d), dr_(dr), dg_(dg), db_(db) {}
    static std::shared_ptr<TintBy> create(double d, int dr, int dg, int db) {
        return std::make_shared<TintBy>(d, dr, dg, db);
    }
    void startWithTarget(Node* t) override;
    void update(double t) override;
    FinitePtr clone() const override { return create(duration_, dr_, dg_, db_); }

private:
    int dr_, dg_, db_;
    int r0_ = 255, g0_ = 255, b0_ = 255;
};

// Drives a ProgressBar's percentage from one value to another.
class ProgressFromTo : public ActionInterval {
public:
    ProgressFromTo(double d, float from, float to) : ActionInterval(d), from_(from), to_(to) {}
    static std::shared_ptr<ProgressFromTo> create(double d, float from, float to) {
        return std::make_shared<ProgressFromTo>(d, from, to);
    }
    void update(double t) override;
    FinitePtr clone() const override { return create(duration_, from_, to_); }

private:
    float from_, to_;
};

// ---- composition
class Sequence : public ActionInterval {
public:
    explicit Sequence(std::vector<FinitePtr> steps);
    static std::shared_ptr<Sequence> create(std::vector<FinitePtr> steps) {
        return std::make_shared<Sequence>(std::move(steps));
    }
    template <class... A>
    static std::shared_ptr<Sequence> create(A... steps) {
        return create(std::vector<FinitePtr>{steps...});
    }
    void startWithTarget(Node* t) override;
    void step(double dt) override;
    bool isDone() const override;
    void stop() override;
    // Under an ease: the state at a fraction of the whole.
    void update(double t) override;
    FinitePtr clone() const override;

private:
    bool startStep(size_t i);  // false when it must wait for a later frame
    std::vector<FinitePtr> steps_;
    std::vector<double> ends_;  // cumulative end time of each step
    size_t current_ = 0;
    bool started_ = false;
    size_t updated_ = 0;       // the step last driven by update()
    std::vector<bool> begun_;  // steps started under update()
};

class Spawn : public ActionInterval {
public:
    explicit Spawn(std::vector<FinitePtr> parts);
    static std::shared_ptr<Spawn> create(std::vector<FinitePtr> parts) {
        return std::make_shared<Spawn>(std::move(parts));
    }
    template <class... A>
    static std::shared_ptr<Spawn> create(A... parts) {
        return create(std::vector<FinitePtr>{parts...});
    }
    void startWithTarget(Node* t) override;
    void step(double dt) override;
    bool isDone() const override;
    void stop() override;
    void update(double t) override;
    FinitePtr clone() const override;

private:
    std::vector<FinitePtr> parts_;
};

class RepeatForever : public Action {
public:
    explicit RepeatForever(FinitePtr inner) : inner_(std::move(inner)) {}
    static std::shared_ptr<RepeatForever> create(FinitePtr inner) {
        return std::make_shared<RepeatForever>(std::move(inner));
    }
    void startWithTarget(Node* t) override;
    void step(double dt) override;
    bool isDone() const override { return false; }
    void stop() override;

private:
    FinitePtr inner_;
};

// ---- eases
enum class EaseKind { BounceInOut, ExponentialInOut, CubicInOut, CubicOut, ElasticInOut };
double easeValue(EaseKind kind, double t);  // the textbook curves, f(0) = 0, f(1) = 1

class Ease : public ActionInterval {
public:
    Ease(EaseKind kind, FinitePtr inner);
    static std::shared_ptr<Ease> create(EaseKind kind, FinitePtr inner) {
        return std::make_shared<Ease>(kind, std::move(inner));
    }
    void startWithTarget(Node* t) override;
    void update(double t) override;
    void stop() override;
    FinitePtr clone() const override { return create(kind_, inner_->clone()); }

private:
    EaseKind kind_;
    FinitePtr inner_;
};
struct EaseBounceInOut {
    static std::shared_ptr<Ease> create(FinitePtr a) {
        return Ease::create(EaseKind::BounceInOut, a);
    }
};
struct EaseExponentialInOut {
    static std::shared_ptr<Ease> create(FinitePtr a) {
        return Ease::create(EaseKind::ExponentialInOut, a);
    }
};
struct EaseCubicActionInOut {
    static std::shared_ptr<Ease> create(FinitePtr a) {
        return Ease::create(EaseKind::CubicInOut, a);
    }
};
struct EaseCubicActionOut {
    static std::shared_ptr<Ease> create(FinitePtr a) { return Ease::create(EaseKind::CubicOut, a); }
};
struct EaseElasticInOut {
    static std::shared_ptr<Ease> create(FinitePtr a) {
        return Ease::create(EaseKind::ElasticInOut, a);
    }
};

// A map from nodes to small values: open addressing in one array, so finding, adding and
// dropping a node touch one or two cache lines and allocate nothing but when it grows.
template <class V>
class NodeMap {
public:
    V* find(const Node* key) {
        const size_t i = indexOf(key);
        return i == kNone ? nullptr : &slots_[i].value;
    }
    const V* find(const Node* key) const { return const_cast<NodeMap*>(this)->find(key); }
    void set(const Node* key, V value) {
        if (V* v = find(key)) {
            *v = value;
            return;
        }
        if ((used_ + 1) * 2 > slots_.size()) grow();
        size_t i = start(key);
        while (slots_[i].key != nullptr && slots_[i].key != gone()) i = (i + 1) & mask();
        if (slots_[i].key == nullptr) ++used_;
        slots_[i] = {key, value};
        ++size_;
    }
    void erase(const Node* key) {
        const size_t i = indexOf(key);
        if (i == kNone) return;
        slots_[i].key = gone();
        --size_;
    }
    void clear() {
        slots_.clear();
        size_ = used_ = 0;
    }
    size_t size() const { return size_; }

private:
    struct Slot {
        const Node* key = nullptr;  // null: never used; gone(): dropped
        V value{};
    };
    static constexpr size_t kNone = ~size_t(0);
    static const Node* gone() { return reinterpret_cast<const Node*>(uintptr_t(1)); }
    size_t mask() const { return slots_.size() - 1; }
    size_t start(const Node* key) const {
        return size_t((uint64_t(uintptr_t(key)) >> 4) * 0x9E3779B97F4A7C15ull >> 20) & mask();
    }
    size_t indexOf(const Node* key) const {
        if (slots_.empty() || key == nullptr || key == gone()) return kNone;
        for (size_t i = start(key);; i = (i + 1) & mask()) {
            if (slots_[i].key == key) return i;
            if (slots_[i].key == nullptr) return kNone;
        }
    }
    void grow() {
        // Doubles while the live entries fill a quarter; otherwise sweeps out the dropped.
        std::vector<Slot> old = std::move(slots_);
        size_t n = old.empty() ? 64 : old.size();
        while (size_ * 4 >= n) n *= 2;
        slots_.assign(n, Slot{});
        size_ = used_ = 0;
        for (const Slot& s : old)
            if (s.key != nullptr && s.key != gone()) set(s.key, s.value);
    }
    std::vector<Slot> slots_;  // a power of two long
    size_t size_ = 0;          // live entries
    size_t used_ = 0;          // live and dropped entries
};

// Runs every node's actions once a frame. Nodes register themselves when given an action.
// Each node points at its own entry and departed ones are swept out in bulk, so giving up or
// destroying any number of nodes costs time in proportion to their number.
struct ActionTarget;

class ActionManager {
public:
    ActionManager() = default;
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;
    ~ActionManager() { clear(); }
    void add(Node* node, ActionPtr action);
    void removeAll(Node* node);
    void remove(Node* node, Action* action);
    // Marks the frame being run; actions added during it first advance on the next one.
    void setFrame(uint64_t frame) { frame_ = frame; }
    void update(double dt);
    size_t count(const Node* node) const;
    Action* byTag(const Node* node, int tag) const;
    void forget(Node* node);  // the node is being destroyed
    // Per-frame update(dt) of nodes that animate themselves, while they run.
    void scheduleUpdate(Node* node);
    void unscheduleUpdate(Node* node);
    void clear();

private:
    struct Slot {
        ActionPtr action;
        bool removed = false;
        uint64_t addedFrame = 0;  // advances only on later frames
    };
    using Target = ActionTarget;
    friend struct ActionTarget;
    // The node's own entry: the node points at it, so a lookup touches nothing else.
    static Target* find(const Node* node);
    void dropUpdate(const Node* node);
    void compact();
    void compactIfWorthIt();
    // In order of arrival, which is the order they run in; departed ones have a null node
    // until the next sweep.
    std::vector<std::unique_ptr<Target>> targets_;
    // Swept-out entries kept for reuse: a screen's many nodes come and go with every scene.
    std::vector<std::unique_ptr<Target>> spare_;
    std::vector<std::pair<Node*, std::weak_ptr<Node>>> updates_;
    NodeMap<size_t> updateAt_;  // position in updates_
    size_t departed_ = 0;       // null entries waiting for the sweep
    bool emptied_ = false;      // some live target may have run out of actions
    bool updating_ = false;
    uint64_t frame_ = 0;
};

// A node's actions, in the order they were run; the node points at its entry while both live.
struct ActionTarget {
    Node* node;
    std::weak_ptr<Node> weak;
    std::vector<ActionManager::Slot> slots;
};

}  // namespace qm
