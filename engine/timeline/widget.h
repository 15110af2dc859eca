// A touchable widget with a picture (the scene files' `button`).
//
// - Once it has a touch callback, and while it runs, it holds a swallowing one-by-one touch
//   listener with scene-graph priority. A widget without a callback claims nothing, so a
//   screen may test a button's bounding box with its own listener.
// - A touch that begins inside its bounding box (in design space) is claimed and reported as
//   Began; the finger's moves as Moved; the end as Ended when it lifts inside the box and as
//   Cancelled when it lifts outside or the touch is cancelled.
// - Hidden (it or a parent) or touch-disabled widgets claim nothing.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/sprite.h"

namespace qm {

class TouchListener;

class Widget : public Sprite {
public:
    enum class TouchEventType { Began, Moved, Ended, Cancelled };
    using TouchCallback = std::function<void(Widget* sender, TouchEventType type)>;

    Widget();
    ~Widget() override;
    // A widget showing `image` (none when empty; a missing picture gives size 0).
    static std::shared_ptr<Widget> create(const std::string& image = "");
    const char* className() const override { return "Widget"; }

    void addTouchEventListener(TouchCallback cb);
    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }
    // Whether a design-space point falls in the widget's box.
    bool hitTest(Vec2 designPoint) const;

    void onEnter() override;
    void onExit() override;

private:
    void listen();
    void unlisten();
    void fire(TouchEventType type);
    bool shown() const;  // it and every parent visible

    TouchCallback callback_;
    bool touchEnabled_ = true;
    std::shared_ptr<TouchListener> listener_;
};

using WidgetPtr = std::shared_ptr<Widget>;

}  // namespace qm
