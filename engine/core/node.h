// The node tree.
//
// Rules the game relies on:
// - A node has a name, tag, position, anchor point, content size, scale x/y, rotation,
//   visibility, opacity (always cascading to children), colour, local z-order and global
//   z-order.
// - Children draw in (global z, local z, order of arrival); a negative local z draws behind
//   the parent. Global z orders only among siblings of one parent here (a deliberate
//   simplification: the game sets it on overlays that are children of the screen).
// - node-to-parent = T(position) * R(rotation) * S(scale) * T(-anchor in points); a node that
//   ignores its anchor for position (layers, scenes) is placed by its bottom-left corner but
//   still scales and rotates about its anchor.
// - getBoundingBox() is the node's own rectangle (0, 0, w, h) carried through node-to-parent,
//   in the parent's space.
// - Parents own their children (shared ownership, created with make_shared / create()).
//   Anything else keeps plain pointers to nodes it knows outlive it, or a WeakNode where a
//   callback may arrive after the node is gone.
// - Removing a child stops its actions and its listeners and, when it was running, calls its
//   onExit. Removal is safe while the tree is being walked: walks hold their own references.
// - Actions run on a node only while it is running (inside the running scene).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/geometry.h"

namespace qm {

class Action;
class DrawList;
class Scene;
class PhysicsBody;
struct ActionTarget;

class Node : public std::enable_shared_from_this<Node> {
public:
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    static std::shared_ptr<Node> create() { return std::make_shared<Node>(); }

    // --- identity
    const std::string& getName() const { return name_; }
    void setName(const std::string& n) { name_ = n; }
    int getTag() const { return tag_; }
    void setTag(int t) { tag_ = t; }
    // Class name for the trace and scripts ("MainMenu"); plain nodes say "Node".
    virtual const char* className() const { return "Node"; }

    // --- geometry
    const Vec2& getPosition() const { return position_; }
    void setPosition(Vec2 p) {
        position_ = p;
        dirty();
    }
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(x, position_.y); }
    void setPositionY(float y) { setPosition(position_.x, y); }
    const Vec2& getAnchorPoint() const { return anchor_; }
    void setAnchorPoint(Vec2 a) {
        anchor_ = a;
        dirty();
    }
    Vec2 getAnchorPointInPoints() const {
        return {anchor_.x * size_.width, anchor_.y * size_.height};
    }
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
    void setIgnoreAnchorPointForPosition(bool v) {
        ignoreAnchor_ = v;
        dirty();
    }
    const Size& getContentSize() const { return size_; }
    virtual void setContentSize(Size s) {
        size_ = s;
        dirty();
    }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    float getScale() const { return scaleX_; }  // meaningful when both are equal
    void setScale(float s) {
        scaleX_ = scaleY_ = s;
        dirty();
    }
    void setScale(float sx, float sy) {
        scaleX_ = sx;
        scaleY_ = sy;
        dirty();
    }
    void setScaleX(float s) {
        scaleX_ = s;
        dirty();
    }
    void setScaleY(float s) {
        scaleY_ = s;
        dirty();
    }
    float getRotation() const { return rotation_; }
    void setRotation(float degrees) {
        rotation_ = degrees;
        dirty();
    }

    Affine nodeToParentTransform() const;
    Affine nodeToWorldTransform() const;  // up to the root of this node's tree
    Affine worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
    Vec2 convertToWorldSpace(Vec2 p) const { return nodeToWorldTransform().apply(p); }
    Vec2 convertToNodeSpace(Vec2 p) const { return worldToNodeTransform().apply(p); }
    Rect getBoundingBox() const;       // in the parent's space
    Rect getWorldBoundingBox() const;  // in world (design) space

    // --- look
    bool isVisible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }
    uint8_t getOpacity() const { return opacity_; }
    virtual void setOpacity(uint8_t o) { opacity_ = o; }
    // Opacity as drawn: own opacity times the parents' (cascading).
    uint8_t getDisplayedOpacity() const;
    const Color3B& getColor() const { return color_; }
    virtual void setColor(Color3B c) { color_ = c; }

    // --- tree
    void addChild(std::shared_ptr<Node> child);
    void addChild(std::shared_ptr<Node> child, int localZ);
    void addChild(std::shared_ptr<Node> child, int localZ, int tag);
    void addChild(std::shared_ptr<Node> child, int localZ, const std::string& name);
    void removeChild(Node* child);
    void removeFromParent();
    void removeAllChildren();
    Node* getParent() const { return parent_; }
    const std::vector<std::shared_ptr<Node>>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    // Direct children only, first match in order of arrival; null when absent.
    Node* getChildByName(const std::string& name) const;
    Node* getChildByTag(int tag) const;
    // Depth-first, this node first; "a/b" finds a "b" somewhere below an "a".
    Node* findNode(const std::string& path);
    template <class T>
    T* getChildByName(const std::string& name) const {
        return dynamic_cast<T*>(getChildByName(name));
    }
    int getLocalZOrder() const { return localZ_; }
    void setLocalZOrder(int z);
    float getGlobalZOrder() const { return globalZ_; }
    void setGlobalZOrder(float z);
    // Children in drawing order (global z, local z, arrival).
    std::vector<Node*> sortedChildren() const;

    std::shared_ptr<Node> shared() { return shared_from_this(); }
    std::weak_ptr<Node> weak() { return weak_from_this(); }

    // --- life on stage
    bool isRunning() const { return running_; }
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // The scene this node is in (null when detached).
    Scene* getScene();

    // --- actions
    Action* runAction(std::shared_ptr<Action> action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- per-frame update for engine parts that animate themselves (particles)
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float /*dt*/) {}

    // --- physics stand-in
    void setPhysicsBody(std::shared_ptr<PhysicsBody> body) { physicsBody_ = std::move(body); }
    PhysicsBody* getPhysicsBody() const { return physicsBody_.get(); }

    // --- drawing: add this node's own quads (children are walked by the caller)
    virtual void draw(DrawList& /*list*/, const Affine& /*world*/, uint8_t /*opacity*/) {}
    // Walks this subtree in drawing order.
    void visit(DrawList& list, const Affine& parentWorld, uint8_t parentOpacity);

    // Bumped on every geometry change; lets callers cache transforms.
    uint64_t geometryVersion() const { return version_; }

private:
    friend class ActionManager;
    friend class EventDispatcher;
    void dirty() { ++version_; }
    void insertChild(std::shared_ptr<Node> child, int localZ);
    void detachChild(size_t index);

    std::string name_;
    int tag_ = -1;
    Vec2 position_;
    Vec2 anchor_;
    Size size_;
    float scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
    bool ignoreAnchor_ = false;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_;
    int localZ_ = 0;
    float globalZ_ = 0;
    uint64_t arrival_ = 0;
    uint64_t version_ = 0;
    Node* parent_ = nullptr;
    std::vector<std::shared_ptr<Node>> children_;
    bool running_ = false;
    bool hasActions_ = false;
    bool scheduled_ = false;
    bool listened_ = false;                 // a listener was ever tied to this node
    ActionTarget* actionTarget_ = nullptr;  // the action manager's entry for this node
    std::shared_ptr<PhysicsBody> physicsBody_;
};

using NodePtr = std::shared_ptr<Node>;
using WeakNode = std::weak_ptr<Node>;

// A layer: a full-screen node placed by its bottom-left corner that scales about its anchor.
class Layer : public Node {
public:
    Layer();
    static std::shared_ptr<Layer> create() { return std::make_shared<Layer>(); }
    const char* className() const override { return "Layer"; }
};

}  // namespace qm
