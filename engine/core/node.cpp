/*
 * Keeps the node tree: ownership, transforms, life on stage and drawing order. Adding a child to a
 * running node brings it on stage at once, and removing one takes it off, then stops the actions
 * and listeners of its whole subtree. Transforms and opacity are combined from parent to child,
 * both when asked for and during visit. Actions and updates are handed to the action manager, with
 * flags on the node to skip calls that would find nothing.
 */
#include "engine/core/node.h"

#include <algorithm>

#include "engine/actions/action.h"
#include "engine/core/engine.h"
#include "engine/core/runner.h"
#include "engine/core/scene.h"
#include "engine/input/events.h"

namespace qm {

namespace {
// One counter for all trees; a node takes a new number on each insertion, so adding it again moves
// it behind its equals in the order.
uint64_t g_arrival = 0;
}

Node::Node() = default;

Node::~Node() {
    // Children outlive nothing of ours: detach them so they never see a dangling parent.
    for (auto& c : children_) c->parent_ = nullptr;
    // A node may die when the engine is already gone, so its services are used only if they still
    // exist.
    if (EngineServices* e = engineOrNull()) {
        if ((hasActions_ || scheduled_) && e->actions) e->actions->forget(this);
        // Most nodes never had a listener; only those that did look through the list.
        if (listened_ && e->dispatcher) e->dispatcher->removeEventListenersForTarget(this);
    }
}

// Read the product from right to left: the anchor moves to the origin, then scale, rotation and
// position apply. A 100 x 50 node with a centred anchor, scale 2 and position (200, 100) puts its
// corner (0, 0) at (-50, -25), then (-100, -50), then (100, 50).
Affine Node::nodeToParentTransform() const {
    const Vec2 ap = getAnchorPointInPoints();
    // Adding the anchor back cancels the final shift, so an unscaled, unrotated node has its
    // bottom-left corner exactly at position_.
    const Vec2 origin = ignoreAnchor_ ? position_ + ap : position_;
    Affine t = Affine::translation(origin.x, origin.y);
    if (rotation_ != 0) t = t * Affine::rotation(rotation_);
    if (scaleX_ != 1 || scaleY_ != 1) t = t * Affine::scaling(scaleX_, scaleY_);
    if (ap.x != 0 || ap.y != 0) t = t * Affine::translation(-ap.x, -ap.y);
    return t;
}

Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

Rect Node::getBoundingBox() const {
    return nodeToParentTransform().apply(Rect(0, 0, size_.width, size_.height));
}

Rect Node::getWorldBoundingBox() const {
    return nodeToWorldTransform().apply(Rect(0, 0, size_.width, size_.height));
}

uint8_t Node::getDisplayedOpacity() const {
    unsigned o = opacity_;
    // Integer division rounds down at each level: 128 under a parent of 128 gives 64.
    for (const Node* p = parent_; p; p = p->parent_) o = o * p->opacity_ / 255;
    return static_cast<uint8_t>(o);
}

void Node::addChild(std::shared_ptr<Node> child) {
    addChild(std::move(child), child ? child->localZ_ : 0);
}

void Node::addChild(std::shared_ptr<Node> child, int localZ) {
    insertChild(std::move(child), localZ);
}

void Node::addChild(std::shared_ptr<Node> child, int localZ, int tag) {
    if (child) child->tag_ = tag;
    insertChild(std::move(child), localZ);
}

void Node::addChild(std::shared_ptr<Node> child, int localZ, const std::string& name) {
    if (child) child->name_ = name;
    insertChild(std::move(child), localZ);
}

// Null and the node itself are ignored. The by-value pointer keeps the child alive while its
// former parent lets go of it.
void Node::insertChild(std::shared_ptr<Node> child, int localZ) {
    if (!child || child.get() == this) return;
    if (child->parent_) child->removeFromParent();  // a node has one parent
    child->parent_ = this;
    child->localZ_ = localZ;
    child->arrival_ = ++g_arrival;
    children_.push_back(child);
    if (running_) {
        child->onEnter();
        // During a scene transition this call is held back for nodes inside a scene, as the
        // transition has not finished for them yet.
        if (!getScene() || !runner().isInTransition()) child->onEnterTransitionDidFinish();
    }
}

void Node::detachChild(size_t index) {
    std::shared_ptr<Node> child = children_[index];  // keeps it alive through its exit
    // The exit calls come before the unlinking, so the child can still reach its parent and scene
    // from them.
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Removed nodes stop acting at once: no action or listener of theirs runs again.
    std::vector<Node*> stack{child.get()};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        n->stopAllActions();
        dispatcher().removeEventListenersForTarget(n);
        for (auto& c : n->children_) stack.push_back(c.get());
    }
    child->parent_ = nullptr;
    children_.erase(children_.begin() + static_cast<long>(index));
}

void Node::removeChild(Node* child) {
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return detachChild(i);
}

void Node::removeFromParent() {
    if (parent_) parent_->removeChild(this);
}

void Node::removeAllChildren() {
    while (!children_.empty()) detachChild(children_.size() - 1);
}

Node* Node::getChildByName(const std::string& name) const {
    for (auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

Node* Node::getChildByTag(int tag) const {
    for (auto& c : children_)
        if (c->tag_ == tag) return c.get();
    return nullptr;
}

namespace {
// Returns the node matching the last part. With "a/b", a node named "a" passes index 1 to its
// children, while any other name passes index 0 on unchanged.
Node* findBelow(Node* n, const std::vector<std::string>& parts, size_t i) {
    // Depth-first in drawing order; each part may be matched at any depth below the previous.
    const bool match = n->getName() == parts[i];
    if (match && i + 1 == parts.size()) return n;
    const size_t next = match ? i + 1 : i;
    for (Node* c : n->sortedChildren())
        if (Node* f = findBelow(c, parts, next)) return f;
    return nullptr;
}
}  // namespace

Node* Node::findNode(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        // Empty parts are dropped, so "a//b" equals "a/b", and a path of slashes alone finds
        // nothing.
        if (slash > start) parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    if (parts.empty()) return nullptr;
    return findBelow(this, parts, 0);
}

void Node::setLocalZOrder(int z) { localZ_ = z; }
void Node::setGlobalZOrder(float z) { globalZ_ = z; }

// The order is worked out on each call, so the z setters need no re-sorting. The pointers do not
// own the nodes.
std::vector<Node*> Node::sortedChildren() const {
    std::vector<Node*> out;
    out.reserve(children_.size());
    for (auto& c : children_) out.push_back(c.get());
    std::stable_sort(out.begin(), out.end(), [](const Node* a, const Node* b) {
        // Global z outranks local z: a child with global 1 and local -5 comes after one with
        // global 0 and local 9.
        if (a->globalZ_ != b->globalZ_) return a->globalZ_ < b->globalZ_;
        if (a->localZ_ != b->localZ_) return a->localZ_ < b->localZ_;
        return a->arrival_ < b->arrival_;
    });
    return out;
}

void Node::onEnter() {
    // Set first, so a child added during these calls enters through insertChild; the check on
    // running_ below keeps a child from entering twice.
    running_ = true;
    auto kids = children_;  // a child's onEnter may change the list
    for (auto& c : kids)
        if (c->parent_ == this && !c->running_) c->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    auto kids = children_;
    for (auto& c : kids)
        if (c->parent_ == this) c->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    auto kids = children_;
    for (auto& c : kids)
        if (c->parent_ == this) c->onExitTransitionDidStart();
}

void Node::onExit() {
    // Cleared first, so a child added while leaving is not brought on stage.
    running_ = false;
    auto kids = children_;
    for (auto& c : kids)
        if (c->parent_ == this && c->running_) c->onExit();
}

Scene* Node::getScene() {
    Node* n = this;
    while (n->parent_) n = n->parent_;
    // The root counts only if it is a Scene, so a detached subtree gives null.
    return dynamic_cast<Scene*>(n);
}

Action* Node::runAction(std::shared_ptr<Action> action) {
    if (!action) return nullptr;
    // Taken before the move empties the shared pointer. The caller gets a plain pointer that does
    // not keep the action alive.
    Action* raw = action.get();
    hasActions_ = true;
    actionManager().add(this, std::move(action));
    return raw;
}

void Node::stopAllActions() {
    if (hasActions_) actionManager().removeAll(this);
}

void Node::stopAction(Action* a) {
    if (hasActions_) actionManager().remove(this, a);
}

void Node::stopActionByTag(int tag) {
    if (Action* a = getActionByTag(tag)) stopAction(a);
}

Action* Node::getActionByTag(int tag) const {
    return hasActions_ ? actionManager().byTag(this, tag) : nullptr;
}

size_t Node::getNumberOfRunningActions() const {
    return hasActions_ ? actionManager().count(this) : 0;
}

void Node::scheduleUpdate() {
    // The destructor reads this flag to decide whether the action manager must forget the node.
    scheduled_ = true;
    actionManager().scheduleUpdate(this);
}

void Node::unscheduleUpdate() {
    if (scheduled_) actionManager().unscheduleUpdate(this);
    scheduled_ = false;
}

// An invisible node skips its whole subtree. World transform and opacity come down as arguments,
// so ancestors are not walked again for each node.
void Node::visit(DrawList& list, const Affine& parentWorld, uint8_t parentOpacity) {
    if (!visible_) return;
    const Affine world = parentWorld * nodeToParentTransform();
    const uint8_t op = static_cast<uint8_t>(unsigned(opacity_) * parentOpacity / 255);
    auto kids = sortedChildren();
    size_t i = 0;
    // Sorted order puts every child that draws behind its parent first.
    auto behind = [](const Node* k) {
        // Local z counts only when global z is 0: a child with global 1 and local -1 still draws
        // in front.
        return k->globalZ_ < 0 || (k->globalZ_ == 0 && k->localZ_ < 0);
    };
    for (; i < kids.size() && behind(kids[i]); ++i) kids[i]->visit(list, world, op);
    draw(list, world, op);
    for (; i < kids.size(); ++i) kids[i]->visit(list, world, op);
}

Layer::Layer() {
    // Together with the centred anchor, this places a 960 x 640 layer by its corner yet scales and
    // turns it about (480, 320).
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Size(SceneRunner::kDesignWidth, SceneRunner::kDesignHeight));
}

}  // namespace qm
