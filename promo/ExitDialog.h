// The exit dialog's layout, shared by the exit menu of the levels, the map and the snapshot
// screen and by the main menu's panel: the scene file, its buttons, the pair of promoted apps
// shown and the store ids that go with them.
//
// Layouts: "exitMenu.csb" (under "text": "yes", "no") and, once the exit sheet is on disk,
// "exitMenuLand.csb" (also "rateus", "exitAd_0", "exitAd_1"). Both are closed at frame 0 with
// every button off the screen; "exitIn" opens, "exitOut" closes.
#pragma once

#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/timeline/timeline.h"
#include "promo/PromoLists.h"

namespace promo {

// The store page of an app: "market://details?id=" + id; an id that is not a package id opens
// nothing.
void openStorePage(const std::string& id);
inline constexpr const char* kOwnStoreId = "net.tarnworks.Quillmoor";

class ExitDialog {
public:
    enum class Button { No, RateUs, Ad0, Ad1, Yes };

    // Builds the layout under `parent` (replacing an earlier one): at (480, 320), anchor
    // (0.5, 0.5), global z 20, local z 0, the timeline run and paused at frame 0.
    void build(qm::Node* parent, bool promotion);
    bool ready() const { return node_ != nullptr; }
    bool promotion() const { return promotion_; }

    // The promotion layout's ids and sheet.
    void setIds(const ExitList& list);
    void setSheet(const std::string& path);
    // Picks the pair (0 or 1) at random and shows its two tiles.
    void pickPair();
    int pair() const { return pair_; }

    void playIn();
    void playOut();

    // The buttons whose box holds the design-space point, tested in the space of "text" in the
    // order no, rateus, exitAd_0, exitAd_1, yes.
    std::vector<Button> buttonsAt(qm::Vec2 point) const;
    // The store id a tile button leads to for the pair shown ("" for the other buttons).
    std::string storeIdFor(Button b) const;

private:
    qm::Node* node_ = nullptr;
    qm::TimelinePtr timeline_;
    qm::Node* text_ = nullptr;
    qm::Node* yes_ = nullptr;
    qm::Node* no_ = nullptr;
    qm::Node* rateus_ = nullptr;
    qm::Node* ad_[2] = {nullptr, nullptr};
    bool promotion_ = false;
    std::string ids_[4];
    int pair_ = 0;
};

}  // namespace promo
