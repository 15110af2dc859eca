/*
 * Routes touches and keys to the registered listeners. For a press or a key, ordered() lists those
 * on nodes first, topmost node first, then those with a fixed priority, lowest number first.
 * Listeners that accept a press are kept in claimers_, and the moves and the end of that touch go
 * to them alone. Callbacks run over copies of the lists, and each listener's removed_ and enabled_
 * are checked just before its call, so a callback may add, remove or disable listeners.
 */
#include "engine/input/events.h"

#include <algorithm>
#include <map>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/runner.h"

namespace qm {

void setAccelerometerEnabled(bool) {}

void EventDispatcher::addEventListenerWithSceneGraphPriority(std::shared_ptr<EventListener> l,
                                                             Node* node) {
    if (!l || !node) return;
    l->node_ = node;
    node->listened_ = true;
    // Cleared so that a listener taken out earlier can be registered again.
    l->removed_ = false;
    l->order_ = ++nextOrder_;
    listeners_.push_back({std::move(l)});
}

void EventDispatcher::addEventListenerWithFixedPriority(std::shared_ptr<EventListener> l,
                                                        int priority) {
    if (!l) return;
    l->node_ = nullptr;
    l->fixedPriority_ = priority;
    l->removed_ = false;
    l->order_ = ++nextOrder_;
    listeners_.push_back({std::move(l)});
}

void EventDispatcher::removeEventListener(EventListener* l) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
        if (it->listener.get() == l) {
            // A dispatch in progress may still hold this listener in its own list, and the flag
            // stops the call. It is set before the erase, which may destroy the listener.
            l->removed_ = true;
            listeners_.erase(it);
            return;
        }
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (!node || listeners_.empty()) return;
    // The list grows while it is walked, so each child's own children are reached in turn. The
    // loop uses an index because push_back() may move the elements.
    std::vector<Node*> targets{node};
    if (recursive)
        for (size_t i = 0; i < targets.size(); ++i)
            for (auto& c : targets[i]->getChildren()) targets.push_back(c.get());
    std::sort(targets.begin(), targets.end());
    for (auto& e : listeners_)
        if (e.listener->node_ &&
            std::binary_search(targets.begin(), targets.end(), e.listener->node_))
            e.listener->removed_ = true;
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [](const Entry& e) { return e.listener->removed_; }),
                     listeners_.end());
}

void EventDispatcher::removeAllEventListeners() {
    for (auto& e : listeners_) e.listener->removed_ = true;
    listeners_.clear();
}

size_t EventDispatcher::listenerCount() const { return listeners_.size(); }

// A touch in progress is forgotten without its claimers being told.
void EventDispatcher::reset() {
    removeAllEventListeners();
    claimers_.clear();
    down_ = false;
    enabled_ = true;
}

namespace {
// Position of each node of the running scene in drawing order.
void drawOrder(Node* n, std::map<const Node*, size_t>& order) {
    // Children with a negative z are numbered before their parent, the others after it: with
    // children at -1 and 2, the first gets 0, the parent 1 and the second 2.
    auto kids = n->sortedChildren();
    size_t i = 0;
    for (; i < kids.size() && (kids[i]->getGlobalZOrder() < 0 ||
                               (kids[i]->getGlobalZOrder() == 0 && kids[i]->getLocalZOrder() < 0));
         ++i)
        drawOrder(kids[i], order);
    // The right side is evaluated first, so size() does not yet count this node and numbering
    // starts at 0.
    order[n] = order.size();
    for (; i < kids.size(); ++i) drawOrder(kids[i], order);
}
}  // namespace

template <class T>
std::vector<std::shared_ptr<T>> EventDispatcher::ordered() {
    std::map<const Node*, size_t> order;
    // The order is worked out anew for each event, so changes to the scene or to z values count at
    // once. Without a running scene, only fixed-priority listeners remain.
    if (Scene* s = runner().getRunningScene()) drawOrder(s, order);
    std::vector<std::pair<size_t, std::shared_ptr<T>>> graph;
    std::vector<std::shared_ptr<T>> fixed;
    for (auto& e : listeners_) {
        auto l = std::dynamic_pointer_cast<T>(e.listener);
        if (!l || !l->enabled_) continue;
        if (l->node_) {
            auto it = order.find(l->node_);
            // A node outside the running scene has no position, so its listeners are left out.
            if (it != order.end() && l->node_->isRunning()) graph.push_back({it->second, l});
        } else {
            fixed.push_back(l);
        }
    }
    // The node drawn last lies on top and comes first. Listeners on the same node keep the order
    // in which they were added.
    std::stable_sort(graph.begin(), graph.end(),
                     [](auto& a, auto& b) { return a.first > b.first; });
    std::stable_sort(fixed.begin(), fixed.end(), [](auto& a, auto& b) {
        return a->fixedPriority_ != b->fixedPriority_ ? a->fixedPriority_ < b->fixedPriority_
                                                      : a->order_ < b->order_;
    });
    std::vector<std::shared_ptr<T>> out;
    for (auto& g : graph) out.push_back(g.second);
    for (auto& f : fixed) out.push_back(f);
    return out;
}

void EventDispatcher::touchBegan(Vec2 p) {
    if (down_) endTouch(touch_.location, true);  // one finger: a new press ends the old one
    down_ = true;
    touch_.id = 0;
    touch_.location = touch_.previous = touch_.startLocation = p;
    claimers_.clear();
    // The press counts as down even while dispatch is off, but nobody claims it: turning dispatch
    // on before the finger lifts brings no moves and no end.
    if (!enabled_) return;
    for (auto& l : ordered<TouchListener>()) {
        if (l->removed_ || !l->enabled_ || !l->onTouchBegan) continue;
        if (l->onTouchBegan(&touch_)) {
            claimers_.push_back(l);
            // Only a listener that accepted the press can swallow it; one that returned false lets
            // it pass on.
            if (l->swallow_) break;
        }
    }
}

void EventDispatcher::touchMoved(Vec2 p) {
    if (!down_) return;
    touch_.previous = touch_.location;
    touch_.location = p;
    if (!enabled_) return;
    // A callback may end the touch or reset the dispatcher, which empties claimers_ during the
    // loop.
    auto claimers = claimers_;
    for (auto& w : claimers) {
        auto l = w.lock();
        if (l && !l->removed_ && l->enabled_ && l->onTouchMoved) l->onTouchMoved(&touch_);
    }
}

void EventDispatcher::touchEnded(Vec2 p) { endTouch(p, false); }
void EventDispatcher::touchCancelled(Vec2 p) { endTouch(p, true); }

void EventDispatcher::endTouch(Vec2 p, bool cancelled) {
    if (!down_) return;
    // Cleared before the callbacks run, so a callback that ends the touch again returns at once.
    down_ = false;
    touch_.previous = touch_.location;
    touch_.location = p;
    auto claimers = std::move(claimers_);
    claimers_.clear();
    if (!enabled_) return;
    for (auto& w : claimers) {
        auto l = w.lock();
        if (!l || l->removed_ || !l->enabled_) continue;
        // A listener without a cancel handler gets onTouchEnded instead, so it still learns that
        // the touch is over.
        auto& f = cancelled && l->onTouchCancelled ? l->onTouchCancelled : l->onTouchEnded;
        if (f) f(&touch_);
    }
}

void EventDispatcher::keyPressed(KeyCode k) {
    if (!enabled_) return;
    // Keys are not claimed or swallowed: each enabled listener in the list with a handler gets
    // them.
    for (auto& l : ordered<KeyListener>())
        if (!l->removed_ && l->enabled_ && l->onKeyPressed) l->onKeyPressed(k);
}

void EventDispatcher::keyReleased(KeyCode k) {
    if (!enabled_) return;
    for (auto& l : ordered<KeyListener>())
        if (!l->removed_ && l->enabled_ && l->onKeyReleased) l->onKeyReleased(k);
}

}  // namespace qm
