// Second link of every screen: action helpers, the eye-following geometry, the global touch
// gate and the scene change. Constructing one opens the touch gate: every new screen starts
// with touch enabled.
#pragma once

#include <string>

#include "engine/core/scene.h"
#include "framework/loadBanner.h"

namespace qm {
class Sprite;
}

class Animations : public loadBanner {
public:
    Animations();

    void enableSceneTouch();
    void disableSceneTouch();
    bool isSceneTouchEnable();

    void changeTexture(qm::Sprite* sprite, const std::string& file);
    // For ever, eased with bounce in-out as a whole: wait t, scale to a in t, wait t, scale to b.
    void scaleUpDown(qm::Node* node, float t, float a, float b);
    // For ever, eased with exponential in-out as a whole: move by (dx, dy) in t and back.
    void shakeNodeEase(qm::Node* node, float dx, float dy, float t);
    void shakeNode(qm::Node* node, float dx, float dy, float t);
    // Quadrant (1 to 4) of b seen from a; 0 on a line through a.
    int getQuardent(qm::Vec2 a, qm::Vec2 b);
    // Moves an eye lens towards the touch, k points at most near the middle.
    void iMover(float k, qm::Node* node, qm::Vec2 base, qm::Vec2 touch);
    // The child's box with its origin carried through the parent's node-to-parent transform.
    qm::Rect getChildRect(qm::Node* parent, qm::Node* child);

    // Replaces the running scene through a 0.5 s fade.
    void runScene(qm::ScenePtr scene);
    void runWithInterScene(qm::ScenePtr scene);
};
