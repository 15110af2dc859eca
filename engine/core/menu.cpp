/*
 * Turns touches into presses of image items. An item keeps its two pictures as children and
 * switches their visibility; the menu registers a touch listener when it enters the stage and
 * removes it when it leaves. The touch handlers share active_, the item now shown as pressed,
 * which follows the finger until the touch ends or is cancelled.
 */
#include "engine/core/menu.h"

#include "engine/core/engine.h"
#include "engine/input/events.h"

namespace qm {

MenuItemImage::MenuItemImage() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

std::shared_ptr<MenuItemImage> MenuItemImage::create(const std::string& normal,
                                                     const std::string& pressed, Callback cb) {
    auto item = std::make_shared<MenuItemImage>();
    item->setNormalImage(Sprite::create(normal));
    // Without a pressed picture, a second sprite of the normal one stands in, so pressing changes
    // nothing visible.
    item->setSelectedImage(Sprite::create(pressed.empty() ? normal : pressed));
    item->callback_ = std::move(cb);
    return item;
}

// The normal picture alone sets the item's size, and so its touch area. Passing null removes the
// picture but keeps the last size.
void MenuItemImage::setNormalImage(std::shared_ptr<Sprite> s) {
    if (normal_) normal_->removeFromParent();
    normal_ = std::move(s);
    if (normal_) {
        normal_->setAnchorPoint(Vec2(0, 0));
        normal_->setPosition(0, 0);
        addChild(normal_);
        setContentSize(normal_->getContentSize());
    }
    show();
}

void MenuItemImage::setSelectedImage(std::shared_ptr<Sprite> s) {
    if (selected_) selected_->removeFromParent();
    selected_ = std::move(s);
    if (selected_) {
        selected_->setAnchorPoint(Vec2(0, 0));
        selected_->setPosition(0, 0);
        addChild(selected_);
    }
    show();
}

void MenuItemImage::show() {
    // With no selected picture the normal one stays visible while pressed, so the item does not
    // vanish.
    if (normal_) normal_->setVisible(!isSelected_ || !selected_);
    if (selected_) selected_->setVisible(isSelected_);
}

void MenuItemImage::selected() {
    isSelected_ = true;
    show();
}

void MenuItemImage::unselected() {
    isSelected_ = false;
    show();
}

void MenuItemImage::activate() {
    if (enabled_ && callback_) callback_(this);
}

Menu::Menu() {
    // Menus are placed by their origin; items sit at their positions inside it.
    setIgnoreAnchorPointForPosition(true);
}

Menu::~Menu() = default;

std::shared_ptr<Menu> Menu::create() { return std::make_shared<Menu>(); }

std::shared_ptr<Menu> Menu::create(std::vector<std::shared_ptr<MenuItemImage>> items) {
    auto m = create();
    for (auto& i : items) m->addItem(i);
    return m;
}

namespace {
// The item's own flag is not enough: a hidden ancestor hides the menu too, and its listener is
// still registered.
bool visibleChain(const Node* n) {
    for (; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}
}  // namespace

MenuItemImage* Menu::itemAt(Vec2 p) {
    auto kids = sortedChildren();
    // Reverse drawing order, so the topmost of two overlapping items wins. Hidden or disabled
    // items are passed over and do not shield those beneath.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* item = dynamic_cast<MenuItemImage*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        if (item->getWorldBoundingBox().containsPoint(p)) return item;
    }
    return nullptr;
}

void Menu::onEnter() {
    Layer::onEnter();
    auto l = TouchListener::create();
    l->setSwallowTouches(true);
    l->onTouchBegan = [this](Touch* t) {
        if (!enabled_ || !visibleChain(this)) return false;
        active_ = itemAt(t->getLocation());
        if (!active_) return false;
        active_->selected();
        return true;
    };
    // Sliding off an item releases it, and sliding onto another presses that one, which then
    // becomes the item a release can activate.
    l->onTouchMoved = [this](Touch* t) {
        MenuItemImage* now = itemAt(t->getLocation());
        if (now == active_) return;
        if (active_) active_->unselected();
        active_ = now;
        if (active_) active_->selected();
    };
    l->onTouchEnded = [this](Touch* t) {
        MenuItemImage* item = active_;
        // Cleared before activate, because the callback may take this menu off the stage. Nothing
        // here touches the menu after the callback.
        active_ = nullptr;
        if (!item) return;
        item->unselected();
        if (itemAt(t->getLocation()) == item && enabled_) item->activate();
    };
    l->onTouchCancelled = [this](Touch*) {
        if (active_) active_->unselected();
        active_ = nullptr;
    };
    listener_ = l;
    dispatcher().addEventListenerWithSceneGraphPriority(l, this);
}

void Menu::onExit() {
    // The handlers capture this, so the listener must not stay registered once the menu has left.
    if (listener_) dispatcher().removeEventListener(listener_.get());
    listener_.reset();
    active_ = nullptr;
    Layer::onExit();
}

}  // namespace qm
