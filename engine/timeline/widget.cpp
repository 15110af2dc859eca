#include "engine/timeline/widget.h"

#include "engine/core/engine.h"
#include "engine/input/events.h"

namespace qm {

Widget::Widget() = default;

Widget::~Widget() { unlisten(); }

std::shared_ptr<Widget> Widget::create(const std::string& image) {
    auto w = std::make_shared<Widget>();
    if (!image.empty()) w->setTexture(image);
    return w;
}

void Widget::addTouchEventListener(TouchCallback cb) {
    callback_ = std::move(cb);
    // A fresh registration: the old listener may have been removed with all of a screen's.
    unlisten();
    if (callback_ && isRunning()) listen();
}

void Widget::setTouchEnabled(bool on) { touchEnabled_ = on; }

bool Widget::hitTest(Vec2 p) const { return getWorldBoundingBox().containsPoint(p); }

bool Widget::shown() const {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

void Widget::onEnter() {
    Sprite::onEnter();
    if (callback_) listen();
}

void Widget::onExit() {
    unlisten();
    Sprite::onExit();
}

void Widget::listen() {
    if (listener_) return;
    auto l = TouchListener::create();
    l->setSwallowTouches(true);
    l->onTouchBegan = [this](Touch* t) {
        if (!touchEnabled_ || !callback_ || !shown() || !hitTest(t->getLocation())) return false;
        fire(TouchEventType::Began);
        return true;
    };
    l->onTouchMoved = [this](Touch*) { fire(TouchEventType::Moved); };
    l->onTouchEnded = [this](Touch* t) {
        fire(hitTest(t->getLocation()) ? TouchEventType::Ended : TouchEventType::Cancelled);
    };
    l->onTouchCancelled = [this](Touch*) { fire(TouchEventType::Cancelled); };
    listener_ = l;
    dispatcher().addEventListenerWithSceneGraphPriority(l, this);
}

void Widget::unlisten() {
    if (!listener_) return;
    auto l = std::move(listener_);
    listener_.reset();
    // The engine may be gone already when a widget outlives it (end of a test or the program).
    if (EngineServices* e = engineOrNull(); e && e->dispatcher)
        e->dispatcher->removeEventListener(l.get());
}

void Widget::fire(TouchEventType type) {
    // The callback may remove this widget (or every listener); keep it alive until it returns.
    auto keep = weak().lock();
    auto cb = callback_;
    if (cb) cb(this, type);
}

}  // namespace qm
