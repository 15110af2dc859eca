// Level 3: two girls plan a party for their shop. The player drags five party things into the
// shopping trolley one by one, opens the invitation card, taps the pencil to write its four
// lines, decorates the card from an item grid of three kinds (frames, stickers, bows), and may
// take a photo of it; next goes on to level 4 at any time.
#pragma once

#include <array>
#include <memory>

#include "engine/core/progress_bar.h"
#include "levels/frame/CueGroup.h"
#include "levels/frame/LevelFrame.h"

class GamePlayScenceInvitationCard : public LevelFrame {
public:
    GamePlayScenceInvitationCard() : LevelFrame(3) {}
    static qm::ScenePtr createScene();
    static std::shared_ptr<GamePlayScenceInvitationCard> create(qm::PhysicsWorld* world);
    const char* className() const override { return "GamePlayScenceInvitationCard"; }

    static constexpr int kItems = 5;
    static constexpr int kCategories = 3, kPages = 3, kSlots = 3;

    // The step flags (tests look at them).
    std::array<bool, kItems> itemEnabled{};
    std::array<bool, kItems> itemDragged{};
    bool cardButtonEnabled = false;
    bool pencilButtonEnabled = false;
    std::array<bool, kCategories> categoryEnabled{};
    bool gridOpen = false;
    bool applied = false;
    bool cameraReady = true;

    int category() const { return gridCategory_; }
    int page() const { return gridPage_; }
    qm::ProgressBar* cardText(int line) const { return cardText_[line]; }

    void onScreenShot(bool succeeded, const std::string& path) override;

protected:
    const char* mainSceneFile() const override { return "InvitationScence.csb"; }
    void buildLevel() override;
    void startLevel() override;
    void levelTouchBegan(qm::Vec2 point) override;
    void levelTouchMoved(qm::Vec2 point) override;
    void levelTouchEnded(qm::Vec2 point) override;
    bool cameraGate() override;
    void setToolButtonsVisible(bool visible) override;

private:
    void buildGrid();
    // The drag cue of shopping item i, onto the trolley.
    void cueItem(int item, CueOptions options = {});
    void cueKinds();
    void withdrawKinds();
    bool pickItem(qm::Vec2 point);
    void refuse(qm::Node* item);
    void sendHome(int item);
    void dropItem(int item);
    void finishShopping();
    void openCard();
    void writeCard();
    void openCategory(int category);
    void turnGridPage(int step);
    bool applyItemAt(qm::Vec2 point);
    // The node and every parent up to the screen are visible.
    static bool shown(const qm::Node* node);

    qm::Node* cardButton_ = nullptr;  // "PhoneButton"
    std::array<qm::Node*, 2> girls_{};
    std::array<qm::TimelinePtr, 2> girlTimelines_;
    std::array<qm::TimelinePtr, 2> popUpTimelines_;

    qm::Node* cardDeco_ = nullptr;
    qm::TimelinePtr cardTimeline_;
    qm::Node* pencilButton_ = nullptr;
    qm::ParticleSystem* cardExplosion_ = nullptr;
    std::array<qm::Node*, 2> pageArrows_{};  // next, previous
    std::array<qm::Node*, kCategories> categoryButtons_{};
    std::array<qm::Sprite*, kCategories> applyItems_{};
    std::array<bool, kCategories> used_{};  // a decoration of this kind is on the card
    SpokenLines lines_;

    qm::Node* shopping_ = nullptr;  // "Shoppingbg"
    qm::TimelinePtr shoppingTimeline_;
    std::array<qm::Node*, kItems> items_{};
    qm::Node* trolley_ = nullptr;
    qm::TimelinePtr trolleyTimeline_;
    qm::Node* trolleyGirl_ = nullptr;
    qm::TimelinePtr trolleyGirlTimeline_;

    qm::Node* pencil_ = nullptr;
    qm::TimelinePtr pencilTimeline_;
    std::array<qm::ProgressBar*, 4> cardText_{};
};
