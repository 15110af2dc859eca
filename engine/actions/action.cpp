/*
 * Runs timed changes on nodes: the manager steps the actions of running nodes once a frame, and an
 * interval action turns its elapsed time into a fraction that update() applies to the node. An
 * action must be started before it is stepped, since starting sets the target and often records
 * the state to change from. Sequences and spawns hand time on through step(), while an ease drives
 * its inner action through update() alone, so they support both paths. Callbacks may stop actions
 * or drop nodes, so the stepping loops recheck their target and the manager delays its sweeps.
 */
#include "engine/actions/action.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/core/node.h"
#include "engine/core/progress_bar.h"

namespace qm {

namespace {
// Frame times add up in floating point; a step this close to its end counts as the end.
constexpr double kEpsilon = 1e-6;
}  // namespace

// ---------------------------------------------------------------- basics

void ActionInstant::step(double) {
    update(1);
    done_ = true;
}

void ActionInterval::startWithTarget(Node* t) {
    FiniteTimeAction::startWithTarget(t);
    elapsed_ = 0;
    stepped_ = false;
}

void ActionInterval::step(double dt) {
    elapsed_ += dt;
    stepped_ = true;
    // A zero length would divide by zero, so it goes straight to 1. The next line also rounds up
    // near the end: for 1 s, an elapsed 0.9999995 is passed on as exactly 1.
    const double t = duration_ <= 0 ? 1.0 : std::min(1.0, elapsed_ / duration_);
    update(duration_ > 0 && elapsed_ >= duration_ - kEpsilon ? 1.0 : t);
}

bool ActionInterval::isDone() const {
    // A zero-length action is done only after one step, so its end state is applied before it is
    // dropped.
    return duration_ <= 0 ? stepped_ : elapsed_ >= duration_ - kEpsilon;
}

std::shared_ptr<CallFunc> CallFunc::create(std::function<void()> f) {
    auto c = std::make_shared<CallFunc>();
    c->func_ = std::move(f);
    return c;
}

void CallFunc::update(double) {
    if (done_) return;  // an eased sequence may pass over it more than once
    // Set before the call, so a callback that leads back here does not run itself again.
    done_ = true;
    if (func_) func_();
}

// ---------------------------------------------------------------- node changes

void MoveTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    // Read at start, not at creation, so a move inside a sequence sets out from where the earlier
    // steps left the node.
    from_ = t->getPosition();
}
void MoveTo::update(double t) {
    if (!target_) return;
    // At the end exactly on the target: from + (to - from) can miss it by a rounding step.
    target_->setPosition(t >= 1 ? to_ : from_ + (to_ - from_) * float(t));
}

void MoveBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    start_ = previous_ = t->getPosition();
}
void MoveBy::update(double t) {
    if (!target_) return;
    // Whatever else moved the node since our last step is kept.
    start_ += target_->getPosition() - previous_;
    // Moving 10 from 0, the halfway point is 5. If something else then puts the node at 8, start_
    // becomes 3 and the move ends at 13.
    previous_ = start_ + by_ * float(t);
    target_->setPosition(previous_);
}

void ScaleTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    startX_ = t->getScaleX();
    startY_ = t->getScaleY();
}
// The fraction is not clamped, so an elastic ease can carry the scale past its end value and back.
void ScaleTo::update(double t) {
    if (target_)
        target_->setScale(startX_ + (endX_ - startX_) * float(t),
                          startY_ + (endY_ - startY_) * float(t));
}

void RotateBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    start_ = t->getRotation();
}
void RotateBy::update(double t) {
    if (target_) target_->setRotation(start_ + by_ * float(t));
}

void FadeTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    from_ = t->getOpacity();
}
void FadeTo::update(double t) {
    // Rounded to the nearest step: from 255 to 0 at the halfway point gives 127.5, which becomes
    // 128.
    if (target_)
        target_->setOpacity(static_cast<uint8_t>(std::lround(from_ + (int(to_) - int(from_)) * t)));
}

void TintBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    const Color3B c = t->getColor();
    r0_ = c.r;
    g0_ = c.g;
    b0_ = c.b;
}
void TintBy::update(double t) {
    if (!target_) return;
    auto ch = [t](int from, int by) {
        // The offsets are signed and may leave the byte range: 200 + 100 is held at 255, where a
        // bare cast would wrap it to 44.
        return static_cast<uint8_t>(std::clamp<long>(std::lround(from + by * t), 0, 255));
    };
    target_->setColor({ch(r0_, dr_), ch(g0_, dg_), ch(b0_, db_)});
}

void ProgressFromTo::update(double t) {
    // On a target that is no ProgressBar, or on none, nothing changes but the time still runs.
    if (auto* bar = dynamic_cast<ProgressBar*>(target_))
        bar->setPercentage(from_ + (to_ - from_) * float(t));
}

// ---------------------------------------------------------------- sequence

Sequence::Sequence(std::vector<FinitePtr> steps) : ActionInterval(0), steps_(std::move(steps)) {
    // Nulls go first, so that ends_ lines up with steps_. Durations 1, 0 and 2 give ends 1, 1 and
    // 3.
    steps_.erase(std::remove(steps_.begin(), steps_.end(), nullptr), steps_.end());
    double end = 0;
    for (auto& s : steps_) {
        end += s->getDuration();
        ends_.push_back(end);
    }
    duration_ = end;
}

void Sequence::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    current_ = 0;
    started_ = false;
    updated_ = 0;
    begun_.clear();
}

bool Sequence::isDone() const {
    // Under an ease the sequence is driven by update() and ends with its owner.
    return current_ >= steps_.size();
}

bool Sequence::startStep(size_t i) {
    steps_[i]->startWithTarget(target_);
    started_ = true;
    return true;
}

// Spends one frame's time across as many steps as it covers. With a 0.25 s delay first and frames
// of 0.1 s, the third frame ends the delay at 0.3 and gives the remaining 0.05 to the next step.
void Sequence::step(double dt) {
    double budget = dt;
    bool finishedOne = false;  // a step ended during this frame
    elapsed_ += dt;
    while (current_ < steps_.size()) {
        FiniteTimeAction* s = steps_[current_].get();
        const bool instant = dynamic_cast<ActionInstant*>(s) != nullptr;
        if (!started_) {
            startStep(current_);
            // A zero-length delay reached mid-frame holds the rest for a later frame.
            if (!instant && s->getDuration() <= 0 && finishedOne) return;
        }
        if (instant) {
            s->step(0);
        } else {
            // The cast relies on every step that is not an instant being an interval action.
            auto* iv = static_cast<ActionInterval*>(s);
            iv->step(budget);
            if (!iv->isDone()) return;
            // A zero-length step uses up no time, so the budget passes on whole.
            budget = iv->getDuration() <= 0 ? budget : iv->leftover();
        }
        started_ = false;
        ++current_;
        finishedOne = true;
        if (!target_) return;  // a callback stopped us
    }
    // Makes leftover() report the unspent time, so an enclosing sequence or repeat can carry it
    // on.
    elapsed_ = duration_ + budget;
}

void Sequence::update(double t) {
    // Eased playback: the whole sequence is re-timed, so time may also run backwards.
    if (steps_.empty() || !target_) return;
    // Sized only under an ease; it stays empty when step() drives the sequence.
    if (begun_.size() != steps_.size()) begun_.assign(steps_.size(), false);
    const double time = t * duration_;
    // Finds the step that holds this time. With ends 1, 1 and 3, time 1.5 picks index 2, at (1.5 -
    // 1) / 2 = 0.25 of its length. The last step also takes any time past the end.
    size_t j = 0;
    while (j + 1 < steps_.size() && time >= ends_[j]) ++j;
    auto begin = [this](size_t i) {
        if (!begun_[i]) {
            steps_[i]->startWithTarget(target_);
            begun_[i] = true;
        }
    };
    // Skipped steps are still begun and completed in order, because a later step records its start
    // state from what they leave behind, and callbacks among them must run.
    for (size_t i = updated_; i < j && target_; ++i) {  // forward over finished steps
        begin(i);
        steps_[i]->update(1);
    }
    for (size_t i = updated_; i > j && target_; --i)  // backwards over later steps
        if (begun_[i]) steps_[i]->update(0);
    // A callback above may have stopped the sequence; beginning a step now would hand it a null
    // node.
    if (!target_) return;
    updated_ = j;
    begin(j);
    const double from = j == 0 ? 0 : ends_[j - 1];
    const double d = steps_[j]->getDuration();
    steps_[j]->update(d <= 0 ? 1.0 : std::clamp((time - from) / d, 0.0, 1.0));
}

void Sequence::stop() {
    // step() records its progress in started_ and update() in begun_, so both are checked to reach
    // whichever steps were started.
    if (current_ < steps_.size() && started_) steps_[current_]->stop();
    for (size_t i = 0; i < begun_.size(); ++i)
        if (begun_[i]) steps_[i]->stop();
    ActionInterval::stop();
}

FinitePtr Sequence::clone() const {
    // The steps are cloned too, since they hold their own target and progress and cannot serve two
    // runs at once.
    std::vector<FinitePtr> c;
    for (auto& s : steps_) c.push_back(s->clone());
    return create(std::move(c));
}

// ---------------------------------------------------------------- spawn

Spawn::Spawn(std::vector<FinitePtr> parts) : ActionInterval(0), parts_(std::move(parts)) {
    parts_.erase(std::remove(parts_.begin(), parts_.end(), nullptr), parts_.end());
    for (auto& p : parts_) duration_ = std::max(duration_, p->getDuration());
}

void Spawn::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    for (auto& p : parts_) p->startWithTarget(t);
}

void Spawn::step(double dt) {
    elapsed_ += dt;
    stepped_ = true;
    for (auto& p : parts_) {
        // An earlier part's callback may have stopped the whole spawn.
        if (!target_) return;
        if (!p->isDone()) p->step(dt);
    }
}

bool Spawn::isDone() const {
    // Holds back completion until the first step, even for a spawn with no parts.
    if (!stepped_) return false;
    for (auto& p : parts_)
        if (!p->isDone()) return false;
    return true;
}

void Spawn::stop() {
    for (auto& p : parts_) p->stop();
    ActionInterval::stop();
}

void Spawn::update(double t) {
    for (auto& p : parts_) {
        const double d = p->getDuration();
        // Rescales the whole's fraction to each part: in a 2 s spawn, a 0.5 s part is at 0.8 when
        // t is 0.2, and stays at 1 from t = 0.25.
        p->update(d <= 0 ? 1.0 : std::min(1.0, t * duration_ / d));
    }
}

FinitePtr Spawn::clone() const {
    std::vector<FinitePtr> c;
    for (auto& p : parts_) c.push_back(p->clone());
    return create(std::move(c));
}

// ---------------------------------------------------------------- repeat

void RepeatForever::startWithTarget(Node* t) {
    Action::startWithTarget(t);
    inner_->startWithTarget(t);
}

void RepeatForever::step(double dt) {
    inner_->step(dt);
    // One restart per frame at most, so a zero-length body cannot spin.
    if (target_ && inner_->isDone()) {
        double left = 0;
        // Read before the restart, which resets the elapsed time. A 0.25 s body that reached 0.3
        // begins its next pass 0.05 in, so the loop does not drift.
        if (auto* iv = dynamic_cast<ActionInterval*>(inner_.get())) left = iv->leftover();
        inner_->startWithTarget(target_);
        if (left > 0 && inner_->getDuration() > 0) inner_->step(left);
    }
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

// ---------------------------------------------------------------- eases

namespace {
// Four parabolas that meet at height 1. As 7.5625 is 2.75 squared, the first reaches 1 at t = 1 /
// 2.75; the later ones dip to 0.75, 0.9375 and 0.984375.
double bounceOut(double t) {
    if (t < 1 / 2.75) return 7.5625 * t * t;
    if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}
}  // namespace

double easeValue(EaseKind kind, double t) {
    switch (kind) {
        case EaseKind::BounceInOut:
            // The first half is the bounce played backwards and upside down at half height; the
            // second half plays it forwards from 0.5.
            return t < 0.5 ? (1 - bounceOut(1 - 2 * t)) * 0.5 : bounceOut(2 * t - 1) * 0.5 + 0.5;
        case EaseKind::ExponentialInOut:
            // The formula only comes near its ends, giving about 0.0005 at 0, so both ends are set
            // by hand.
            if (t <= 0) return 0;
            if (t >= 1) return 1;
            return t < 0.5 ? 0.5 * std::pow(2, 10 * (2 * t - 1))
                           : 0.5 * (2 - std::pow(2, -10 * (2 * t - 1)));
        case EaseKind::CubicInOut:
            return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2;
        case EaseKind::CubicOut:
            return 1 - std::pow(1 - t, 3);
        case EaseKind::ElasticInOut: {
            if (t <= 0) return 0;
            if (t >= 1) return 1;
            const double p = 0.3 * 1.5, s = p / 4;
            const double u = 2 * t - 1;
            const double w = std::sin((u - s) * 2 * M_PI / p);
            // Both halves give 0.5 at u = 0. The swing leaves the 0 to 1 range, for example about
            // -0.105 at t = 0.3875, so inner actions must accept such fractions.
            return u < 0 ? -0.5 * std::pow(2, 10 * u) * w : 0.5 * std::pow(2, -10 * u) * w + 1;
        }
    }
    return t;
}

// The base is initialised before the members, so the duration is read before inner is moved from.
Ease::Ease(EaseKind kind, FinitePtr inner)
    : ActionInterval(inner ? inner->getDuration() : 0), kind_(kind), inner_(std::move(inner)) {}

void Ease::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    if (inner_) inner_->startWithTarget(t);
}

void Ease::update(double t) {
    // The inner action is never stepped: its own elapsed time stays at 0 and this ease alone
    // decides when it is done.
    if (inner_ && target_) inner_->update(easeValue(kind_, t));
}

void Ease::stop() {
    if (inner_) inner_->stop();
    ActionInterval::stop();
}

// ---------------------------------------------------------------- manager

ActionManager::Target* ActionManager::find(const Node* node) { return node->actionTarget_; }

void ActionManager::add(Node* node, ActionPtr action) {
    Target* t = find(node);
    if (!t) {
        if (spare_.empty()) {
            targets_.push_back(std::make_unique<Target>());
        } else {
            targets_.push_back(std::move(spare_.back()));
            spare_.pop_back();
        }
        t = targets_.back().get();
        t->node = node;
        t->weak = node->weak();
        node->actionTarget_ = t;
    }
    // Starts at once, so the node's present state is the starting point, though the first step
    // waits for a later frame.
    action->startWithTarget(node);
    t->slots.push_back({std::move(action), false, frame_});
}

void ActionManager::removeAll(Node* node) {
    Target* t = find(node);
    if (!t) return;
    auto slots = std::move(t->slots);  // stop() may run code that adds new actions
    t->slots.clear();
    emptied_ = true;
    for (auto& s : slots)
        if (!s.removed) s.action->stop();
}

void ActionManager::remove(Node* node, Action* action) {
    Target* t = find(node);
    if (!t) return;
    for (auto& s : t->slots)
        if (s.action.get() == action && !s.removed) {
            // Only marked, because update() may be walking these slots by index; it erases them
            // after its walk.
            s.removed = true;
            s.action->stop();
        }
}

size_t ActionManager::count(const Node* node) const {
    Target* t = find(node);
    if (!t) return 0;
    size_t n = 0;
    for (auto& s : t->slots) n += s.removed ? 0 : 1;
    return n;
}

Action* ActionManager::byTag(const Node* node, int tag) const {
    Target* t = find(node);
    if (!t) return nullptr;
    for (auto& s : t->slots)
        if (!s.removed && s.action->getTag() == tag) return s.action.get();
    return nullptr;
}

void ActionManager::forget(Node* node) {
    // The actions are released last, since an action's closure may own other nodes; the
    // entry keeps its storage for the next node that gets it.
    ActionPtr held[4];
    std::vector<ActionPtr> more;
    if (Target* t = find(node)) {
        node->actionTarget_ = nullptr;
        t->node = nullptr;
        // Let go of the node's memory now, while it is at hand, not at the sweep.
        t->weak.reset();
        size_t n = 0;
        for (Slot& s : t->slots) {
            // The first four fit in the local array, so a node with few actions needs no
            // allocation here.
            if (n < std::size(held))
                held[n++] = std::move(s.action);
            else
                more.push_back(std::move(s.action));
        }
        t->slots.clear();
        ++departed_;
    }
    dropUpdate(node);
    compactIfWorthIt();
}

void ActionManager::dropUpdate(const Node* node) {
    const size_t* at = updateAt_.find(node);
    if (!at) return;
    // The entry is blanked in place, since erasing it would shift the positions kept in updateAt_
    // and the walk in update().
    updates_[*at].first = nullptr;
    updates_[*at].second.reset();
    updateAt_.erase(node);
    ++departed_;
}

// Does nothing during update(), whose loops need entries to stay put. Otherwise 17 departed out of
// 33 entries trigger a sweep, while out of 40 it waits for 21.
void ActionManager::compactIfWorthIt() {
    // Sweeping once the departed are as many as the rest keeps each departure at a constant
    // cost on average.
    if (!updating_ && departed_ > 16 && departed_ * 2 > targets_.size() + updates_.size())
        compact();
}

void ActionManager::compact() {
    // The kept keep their order; the rest go to the spares, their nodes (if alive) let go.
    size_t kept = 0;
    for (auto& t : targets_) {
        if (t->node && !t->slots.empty()) {
            targets_[kept++] = std::move(t);
        } else {
            // A live node without actions also gives up its entry, so its next action puts it at
            // the end of the running order.
            if (t->node) t->node->actionTarget_ = nullptr;
            t->node = nullptr;
            t->weak.reset();
            spare_.push_back(std::move(t));
        }
    }
    targets_.resize(kept);
    const auto gone = std::remove_if(updates_.begin(), updates_.end(),
                                     [](auto& u) { return u.first == nullptr; });
    if (gone != updates_.end()) {
        updates_.erase(gone, updates_.end());
        // The survivors have moved up, so their stored positions are written again.
        for (size_t i = 0; i < updates_.size(); ++i) updateAt_.set(updates_[i].first, i);
    }
    departed_ = 0;
    emptied_ = false;
}

void ActionManager::scheduleUpdate(Node* node) {
    // A repeated request keeps the first place and does not double the calls.
    if (updateAt_.find(node)) return;
    updateAt_.set(node, updates_.size());
    updates_.push_back({node, node->weak()});
}

void ActionManager::unscheduleUpdate(Node* node) {
    dropUpdate(node);
    compactIfWorthIt();
}

void ActionManager::clear() {
    // Emptied first: releasing the actions may destroy nodes, which come back to forget().
    // Nodes that outlive the manager must not keep pointing at its entries.
    for (auto& t : targets_)
        if (t->node) t->node->actionTarget_ = nullptr;
    auto targets = std::move(targets_);
    auto updates = std::move(updates_);
    targets_.clear();
    spare_.clear();
    updates_.clear();
    updateAt_.clear();
    departed_ = 0;
    emptied_ = false;
}

void ActionManager::update(double dt) {
    updating_ = true;
    // Counted up front, so nodes that gain an entry during this pass wait for the next frame.
    const size_t nTargets = targets_.size();
    for (size_t i = 0; i < nTargets; ++i) {
        Target* t = targets_[i].get();
        if (!t->node) continue;
        std::shared_ptr<Node> keep = t->weak.lock();  // alive through its own callbacks
        // A node that is not running keeps its actions, and their time stands still.
        if (!keep || !keep->isRunning()) continue;
        const size_t nSlots = t->slots.size();
        // The size is read again each round because a callback may empty the list through
        // removeAll().
        for (size_t k = 0; k < nSlots && k < t->slots.size() && t->node; ++k) {
            if (t->slots[k].removed || t->slots[k].addedFrame >= frame_) continue;
            // Our own reference keeps the action alive if its callback removes it or makes the
            // slots reallocate.
            ActionPtr a = t->slots[k].action;
            a->step(dt);
            // After the step this slot may be gone or hold another action, so it is matched again
            // before being marked done.
            if (k < t->slots.size() && t->slots[k].action == a && a->isDone() &&
                !t->slots[k].removed) {
                // Marked before stop(), so a remove() reached from there does not stop it twice.
                t->slots[k].removed = true;
                a->stop();
            }
        }
        auto& s = t->slots;
        s.erase(std::remove_if(s.begin(), s.end(), [](const Slot& x) { return x.removed; }),
                s.end());
        if (s.empty()) emptied_ = true;
    }
    // These run after all actions, so a node's own update sees the positions already set for this
    // frame.
    const size_t nUpdates = updates_.size();
    for (size_t i = 0; i < nUpdates; ++i) {
        if (!updates_[i].first) continue;
        std::shared_ptr<Node> keep = updates_[i].second.lock();
        if (keep && keep->isRunning()) keep->update(float(dt));
    }
    updating_ = false;
    // Most frames end with every target still busy: nothing to sweep.
    if (departed_ || emptied_) compact();
}

}  // namespace qm
