// Timed chains: the steps of a level's play as one sequence of "wait, then do" run on a node.
// Running them on the screen itself means the home button's stopAllActions cancels every step
// still pending. Written so a chain reads like the table it comes from:
//
//     chain(*this)
//         .at(1.5, [this] { main_->play("girlComing", false); })
//         .at(3.0, [this] { main_->play("ComingPop1", false); });
//
// at(t) runs t seconds after the chain starts, after(d) d seconds after the step before,
// then(f) straight after the step before, on the same frame. The chain starts when the
// expression that built it ends (or when the Chain object goes out of scope).
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/actions/action.h"
#include "engine/core/node.h"
#include "engine/timeline/timeline.h"

class Chain {
public:
    explicit Chain(qm::Node& target) : target_(&target) {}
    Chain(const Chain&) = delete;
    Chain& operator=(const Chain&) = delete;
    ~Chain() { start(); }

    Chain& at(double t, std::function<void()> f) {
        const double d = t - now_;
        return after(d > 0 ? d : 0, std::move(f));
    }
    Chain& after(double d, std::function<void()> f) {
        steps_.push_back(qm::DelayTime::create(d));
        now_ += d;
        return then(std::move(f));
    }
    Chain& then(std::function<void()> f) {
        steps_.push_back(qm::CallFunc::create(std::move(f)));
        return *this;
    }
    // A pause at the end of a chain (before it repeats).
    Chain& wait(double d) {
        steps_.push_back(qm::DelayTime::create(d));
        now_ += d;
        return *this;
    }
    // Runs the whole chain again and again until the node's actions are stopped.
    Chain& forever() {
        forever_ = true;
        return *this;
    }

private:
    void start() {
        if (!target_ || steps_.empty()) return;
        auto seq = qm::Sequence::create(std::move(steps_));
        if (forever_)
            target_->runAction(qm::RepeatForever::create(seq));
        else
            target_->runAction(seq);
        target_ = nullptr;
    }

    qm::Node* target_;
    std::vector<qm::FinitePtr> steps_;
    double now_ = 0;
    bool forever_ = false;
};

inline Chain chain(qm::Node& target) { return Chain(target); }

// One step of a character's idle loop: wait, then play the animation once (none: only wait).
struct IdleStep {
    double wait;
    const char* animation;
};
using IdleLoop = std::vector<IdleStep>;

// A character's idle loop, run on its node again and again until the screen goes:
//     idleLoop(*girl, timeline, {{0.5, "Breath"}, {2.3, "HeadAni"}, {6.0, nullptr}});
inline void idleLoop(qm::Node& figure, qm::Timeline& timeline, const IdleLoop& steps) {
    Chain c(figure);
    for (const IdleStep& step : steps) {
        if (!step.animation) {
            c.wait(step.wait);
            continue;
        }
        const char* animation = step.animation;
        c.after(step.wait, [&timeline, animation] { timeline.play(animation, false); });
    }
    c.forever();
}

// The idle loops most levels give girl 1 and girl 2.
inline const IdleLoop kGirl1Idle = {
    {0.5, "Breath"}, {2.3, "HeadAni"}, {3.0, "HandAni"}, {6.0, nullptr}};
inline const IdleLoop kGirl2Idle = {
    {1.0, "Breath"}, {2.3, "HeadAni"}, {4.2, "MainAni"}, {6.0, nullptr}};
