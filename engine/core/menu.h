// Menus of image items. A menu claims a touch that begins on an enabled, visible item and
// shows that item's pressed picture while the finger stays on it; the item's callback fires
// when the touch ends on the item it began on.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/sprite.h"

namespace qm {

class EventListener;

class MenuItemImage : public Node {
public:
    using Callback = std::function<void(Node* sender)>;
    MenuItemImage();
    static std::shared_ptr<MenuItemImage> create(const std::string& normal,
                                                 const std::string& pressed, Callback cb);
    const char* className() const override { return "MenuItemImage"; }

    void setNormalImage(std::shared_ptr<Sprite> s);
    void setSelectedImage(std::shared_ptr<Sprite> s);
    Sprite* getNormalImage() const { return normal_.get(); }
    Sprite* getSelectedImage() const { return selected_.get(); }
    void setCallback(Callback cb) { callback_ = std::move(cb); }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }
    void selected();
    void unselected();
    void activate();

private:
    void show();
    std::shared_ptr<Sprite> normal_, selected_;
    Callback callback_;
    bool enabled_ = true;
    bool isSelected_ = false;
};

class Menu : public Layer {
public:
    Menu();
    ~Menu() override;
    static std::shared_ptr<Menu> create();
    static std::shared_ptr<Menu> create(std::vector<std::shared_ptr<MenuItemImage>> items);
    const char* className() const override { return "Menu"; }
    void addItem(std::shared_ptr<MenuItemImage> item) { addChild(std::move(item)); }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }
    void onEnter() override;
    void onExit() override;

private:
    MenuItemImage* itemAt(Vec2 designPoint);
    std::shared_ptr<EventListener> listener_;
    MenuItemImage* active_ = nullptr;
    bool enabled_ = true;
};

}  // namespace qm
