/*
 * Loads one of two exit dialog layouts, plays its opening and closing, and reports which buttons
 * lie under a point. build comes first: until then playIn and playOut do nothing and buttonsAt
 * finds nothing. pair_ ties picture and link together, as pickPair sets the tiles by it and
 * storeIdFor picks the ids by it.
 */
#include "promo/ExitDialog.h"

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/sprite.h"
#include "engine/core/trace.h"
#include "engine/timeline/scene_file.h"

using namespace qm;

namespace promo {

namespace {

// A null parent gives null as well, so a layout without "text" is traced and leaves its buttons
// null, which buttonsAt takes as not hit.
Node* child(Node* parent, const char* name) {
    Node* n = parent ? parent->getChildByName(name) : nullptr;
    if (!n) trace().emit("missing", {{"what", "node"}, {"name", name}});
    return n;
}

}  // namespace

void openStorePage(const std::string& id) {
    if (!isStoreId(id)) return;
    openURL("market://details?id=" + id);
}

void ExitDialog::build(Node* parent, bool promotion) {
    if (node_) node_->removeFromParent();
    promotion_ = promotion;
    const char* file = promotion ? "exitMenuLand.csb" : "exitMenu.csb";
    NodePtr node = SceneFile::createNode(file);
    node->setPosition(480, 320);
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setGlobalZOrder(20);
    parent->addChild(node, 0);
    node_ = node.get();
    timeline_ = SceneFile::createTimeline(file);
    node_->runAction(timeline_);
    timeline_->gotoFrameAndPause(0);
    text_ = child(node_, "text");
    yes_ = child(text_, "yes");
    no_ = child(text_, "no");
    // The plain layout lacks these nodes. Setting null directly avoids "missing" events and drops
    // pointers into a replaced layout.
    rateus_ = promotion ? child(text_, "rateus") : nullptr;
    ad_[0] = promotion ? child(text_, "exitAd_0") : nullptr;
    ad_[1] = promotion ? child(text_, "exitAd_1") : nullptr;
}

void ExitDialog::setIds(const ExitList& list) {
    for (int i = 0; i < 4; ++i) ids_[i] = list.ids[i];
}

void ExitDialog::setSheet(const std::string& path) {
    for (int i = 0; i < 2; ++i)
        if (auto* s = dynamic_cast<Sprite*>(ad_[i])) {
            s->setTexture(path);
            // One tile, never the whole sheet, even before the first opening picks the pair.
            s->setTextureRect(Rect(200.0f * i, 0, 200, 200));
        }
}

void ExitDialog::pickPair() {
    pair_ = randomInt() % 2;
    for (int i = 0; i < 2; ++i)
        if (auto* s = dynamic_cast<Sprite*>(ad_[i]); s && s->getTexture())
            s->setTextureRect(Rect(200.0f * i, 200.0f * pair_, 200, 200));
}

void ExitDialog::playIn() {
    if (timeline_) timeline_->play("exitIn", false);
}

void ExitDialog::playOut() {
    if (timeline_) timeline_->play("exitOut", false);
}

std::vector<ExitDialog::Button> ExitDialog::buttonsAt(Vec2 point) const {
    std::vector<Button> hits;
    if (!text_) return hits;
    // Bounding boxes are in the parent's space, and the buttons are children of text_.
    const Vec2 p = text_->convertToNodeSpace(point);
    auto holds = [&p](Node* n) { return n && n->getBoundingBox().containsPoint(p); };
    if (holds(no_)) hits.push_back(Button::No);
    if (holds(rateus_)) hits.push_back(Button::RateUs);
    if (holds(ad_[0])) hits.push_back(Button::Ad0);
    if (holds(ad_[1])) hits.push_back(Button::Ad1);
    if (holds(yes_)) hits.push_back(Button::Yes);
    return hits;
}

std::string ExitDialog::storeIdFor(Button b) const {
    // Each sheet row is a pair: with pair_ 1, Ad1 shows the tile at (200, 200) and leads to
    // ids_[3].
    if (b == Button::Ad0) return ids_[pair_ == 0 ? 0 : 2];
    if (b == Button::Ad1) return ids_[pair_ == 0 ? 1 : 3];
    return "";
}

}  // namespace promo
