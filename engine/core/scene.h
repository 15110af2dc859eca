// A scene: the root of what is on stage. It knows which screen class it carries (for the
// trace and for scripts) and may hold a physics world stand-in.
#pragma once

#include <memory>
#include <string>

#include "engine/core/node.h"

namespace qm {

// The game asks for physics bodies and contact listeners but never acts on contacts; this
// world keeps the bodies and simulates nothing, so no contact ever fires.
class PhysicsBody {
public:
    static std::shared_ptr<PhysicsBody> createEdgeBox(Size size, float borderWidth = 1) {
        auto b = std::make_shared<PhysicsBody>();
        b->size_ = size;
        b->border_ = borderWidth;
        return b;
    }
    Size size() const { return size_; }
    float borderWidth() const { return border_; }

private:
    Size size_;
    float border_ = 1;
};

class PhysicsWorld {
public:
    Vec2 gravity{0, -98};
};

class Scene : public Node {
public:
    Scene();
    static std::shared_ptr<Scene> create() { return std::make_shared<Scene>(); }
    static std::shared_ptr<Scene> createWithPhysics();
    const char* className() const override { return "Scene"; }

    PhysicsWorld* getPhysicsWorld() const { return physics_.get(); }
    // The class name of the screen this scene shows; defaults to its first child's class.
    std::string screenName() const;
    void setScreenName(const std::string& n) { screenName_ = n; }

private:
    std::unique_ptr<PhysicsWorld> physics_;
    std::string screenName_;
};

using ScenePtr = std::shared_ptr<Scene>;

}  // namespace qm
