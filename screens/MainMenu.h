// The title screen: the game's name, the play button, the more-fun button, four girls and a
// boy who breathe, nod and follow the finger with their eyes. It starts the game's music and
// allows the banner from now on.
#pragma once

#include <array>
#include <memory>

#include "engine/timeline/timeline.h"
#include "framework/loadAd.h"

namespace qm {
struct Touch;
}

class MainMenu : public loadAd {
public:
    static qm::ScenePtr createScene();
    static std::shared_ptr<MainMenu> create();
    bool init();
    const char* className() const override { return "MainMenu"; }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;

    bool onTouchBegan(qm::Touch* touch);
    void onTouchMoved(qm::Touch* touch);
    void onTouchEnded(qm::Touch* touch);

    // The store's list of the maker's other apps.
    static constexpr const char* kMoreFunAddress = "market://search?q=pub:Tarn+Works";

private:
    struct Character {
        qm::Node* node = nullptr;
        qm::TimelinePtr timeline;
        qm::Node* lens = nullptr;
        qm::Vec2 lensRest;
    };

    void followFinger(qm::Vec2 p);
    void restEyes();
    void startIdleLoops();

    qm::Node* main_ = nullptr;
    qm::TimelinePtr mainTimeline_;
    qm::Node* title_ = nullptr;
    qm::TimelinePtr titleTimeline_;
    qm::Node* play_ = nullptr;
    qm::TimelinePtr playTimeline_;
    qm::Node* moreFun_ = nullptr;
    qm::TimelinePtr moreFunTimeline_;
    // girl1 ... girl4, then the boy.
    std::array<Character, 5> characters_;
    qm::Node* promoPanel_ = nullptr;
};
