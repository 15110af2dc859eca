// Event dispatch: one finger, keys, an accelerometer with no source, physics contacts that
// never fire.
//
// Touch rules:
// - A one-by-one listener that claims a touch on `began` (returns true) receives its `moved`
//   and `ended` (or `cancelled`). A swallowing listener that claims it hides it from the rest.
// - Listeners with scene-graph priority are asked in reverse drawing order (top-most node
//   first); they are asked only while their node is running in the running scene (a
//   hidden node's listener still hears touches: menus and screens check visibility
//   themselves). Then fixed-priority listeners, in ascending priority (earlier-added first on a
//   tie).
// - Removing a listener (or all of a node's, or all) takes effect at once, also for a touch in
//   progress: a removed listener gets nothing more of it.
// Key codes: back is 6 (7 is also treated as back by the game).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/geometry.h"

namespace qm {

class Node;

struct Touch {
    int id = 0;
    Vec2 location;       // design space
    Vec2 startLocation;  // where the gesture began
    Vec2 previous;
    Vec2 getLocation() const { return location; }
    Vec2 getStartLocation() const { return startLocation; }
    Vec2 getPreviousLocation() const { return previous; }
};

enum class KeyCode : int { None = 0, Back = 6, Escape = 7 };

class EventListener {
public:
    virtual ~EventListener() = default;
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }

private:
    friend class EventDispatcher;
    bool enabled_ = true;
    bool removed_ = false;
    Node* node_ = nullptr;  // scene-graph priority target
    int fixedPriority_ = 0;
    uint64_t order_ = 0;
};

class TouchListener : public EventListener {
public:
    static std::shared_ptr<TouchListener> create() { return std::make_shared<TouchListener>(); }
    std::function<bool(Touch*)> onTouchBegan;
    std::function<void(Touch*)> onTouchMoved;
    std::function<void(Touch*)> onTouchEnded;
    std::function<void(Touch*)> onTouchCancelled;
    void setSwallowTouches(bool s) { swallow_ = s; }
    bool isSwallowTouches() const { return swallow_; }

private:
    friend class EventDispatcher;
    bool swallow_ = false;
    bool claimed_ = false;
};

class KeyListener : public EventListener {
public:
    static std::shared_ptr<KeyListener> create() { return std::make_shared<KeyListener>(); }
    std::function<void(KeyCode)> onKeyPressed;
    std::function<void(KeyCode)> onKeyReleased;
};

struct Acceleration {
    double x = 0, y = 0, z = 0, timestamp = 0;
};
class AccelerationListener : public EventListener {
public:
    static std::shared_ptr<AccelerationListener> create(
        std::function<void(const Acceleration&)> f) {
        auto l = std::make_shared<AccelerationListener>();
        l->onAcceleration = std::move(f);
        return l;
    }
    std::function<void(const Acceleration&)> onAcceleration;
};

class PhysicsContact;
class PhysicsContactListener : public EventListener {
public:
    static std::shared_ptr<PhysicsContactListener> create() {
        return std::make_shared<PhysicsContactListener>();
    }
    std::function<bool(PhysicsContact&)> onContactBegin;
    std::function<bool(PhysicsContact&)> onContactPreSolve;
    std::function<void(PhysicsContact&)> onContactPostSolve;
};

class EventDispatcher {
public:
    void addEventListenerWithSceneGraphPriority(std::shared_ptr<EventListener> l, Node* node);
    void addEventListenerWithFixedPriority(std::shared_ptr<EventListener> l, int priority);
    void removeEventListener(EventListener* l);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeAllEventListeners();
    size_t listenerCount() const;

    // Input from the platform or a script, in design space.
    void touchBegan(Vec2 p);
    void touchMoved(Vec2 p);
    void touchEnded(Vec2 p);
    void touchCancelled(Vec2 p);
    void keyPressed(KeyCode k);
    void keyReleased(KeyCode k);
    bool isTouchDown() const { return down_; }

    // Dropping input while a scene fades in or out.
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }

    void reset();

private:
    struct Entry {
        std::shared_ptr<EventListener> listener;
    };
    template <class T>
    std::vector<std::shared_ptr<T>> ordered();
    void endTouch(Vec2 p, bool cancelled);

    std::vector<Entry> listeners_;
    uint64_t nextOrder_ = 0;
    bool enabled_ = true;
    bool down_ = false;
    Touch touch_;
    std::vector<std::weak_ptr<TouchListener>> claimers_;
    friend class Node;
};

// The device's accelerometer: there is none on the desktop; turning it on changes nothing.
void setAccelerometerEnabled(bool on);

}  // namespace qm
