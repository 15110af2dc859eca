/*
 * Helpers that start endless actions on nodes, place nodes by a touch point, work out rectangles
 * and switch scenes through the engine's runner. The scene touch flag lives in the settings under
 * one key and not in the object, so all instances share it, and constructing another one turns it
 * on again.
 */
#include "framework/Animations.h"

#include "app/Keys.h"
#include "engine/actions/action.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/runner.h"
#include "engine/core/settings.h"
#include "engine/core/sprite.h"

using namespace qm;

Animations::Animations() { settings().setBoolForKey(keys::touchState, true); }

void Animations::enableSceneTouch() { settings().setBoolForKey(keys::touchState, true); }
void Animations::disableSceneTouch() { settings().setBoolForKey(keys::touchState, false); }
bool Animations::isSceneTouchEnable() { return settings().getBoolForKey(keys::touchState, true); }

void Animations::changeTexture(Sprite* sprite, const std::string& file) {
    if (sprite) sprite->setTexture(file);
}

void Animations::scaleUpDown(Node* node, float t, float a, float b) {
    if (!node) return;
    // The ease wraps the whole sequence, so it bends the timing of waits and scalings together; a
    // round lasts 4 * t seconds.
    node->runAction(RepeatForever::create(
        EaseBounceInOut::create(Sequence::create(DelayTime::create(t), ScaleTo::create(t, a),
                                                 DelayTime::create(t), ScaleTo::create(t, b)))));
}

void Animations::shakeNodeEase(Node* node, float dx, float dy, float t) {
    if (!node) return;
    // The second move undoes the first, so each round of 2 * t seconds ends where it began.
    node->runAction(RepeatForever::create(EaseExponentialInOut::create(
        Sequence::create(MoveBy::create(t, Vec2(dx, dy)), MoveBy::create(t, Vec2(-dx, -dy))))));
}

void Animations::shakeNode(Node* node, float dx, float dy, float t) {
    if (!node) return;
    node->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(t, Vec2(dx, dy)), MoveBy::create(t, Vec2(-dx, -dy)))));
}

// Quadrant of b seen from a: a = (100, 100) and b = (50, 150) give 2. Sharing an x or a y gives 0.
int Animations::getQuardent(Vec2 a, Vec2 b) {
    if (b.x > a.x && b.y > a.y) return 1;
    if (b.x < a.x && b.y > a.y) return 2;
    if (b.x < a.x && b.y < a.y) return 3;
    if (b.x > a.x && b.y < a.y) return 4;
    return 0;
}

void Animations::iMover(float k, Node* node, Vec2 base, Vec2 touch) {
    if (!node) return;
    // A move still running would overwrite the position set below.
    node->stopAllActions();
    const Vec2 w = node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition())
                                     : node->getPosition();
    qm::log("eye position  = %f,%f", double(w.x), double(w.y));
    const int q = getQuardent(w, touch);
    if (q != 0) {
        // One formula for all four quadrants; the design size is the denominator on both sides.
        node->setPosition(base.x + k * (touch.x - w.x) / (960 - w.x),
                          base.y + k * (touch.y - w.y) / (640 - w.y));
    } else {
        node->setPosition(w);
    }
    qm::log("%d", q);
}

Rect Animations::getChildRect(Node* parent, Node* child) {
    if (!parent || !child) return Rect();
    Rect r = child->getBoundingBox();
    // Only the origin goes through the parent's transform; the size stays as measured in the
    // parent's space.
    r.origin = parent->nodeToParentTransform().apply(r.origin);
    return r;
}

void Animations::runScene(ScenePtr scene) { runner().replaceScene(std::move(scene), 0.5f); }

void Animations::runWithInterScene(ScenePtr scene) { runScene(std::move(scene)); }
