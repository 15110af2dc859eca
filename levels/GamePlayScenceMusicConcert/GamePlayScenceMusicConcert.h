// Level 10: the closing fashion show. After the opening talk the player calls two models onto
// the stage one after the other, the boy announces the card, the pencil writes the two models'
// names on it, the magazine comes out, and the camera's photo leads to the snapshot screen.
// There is no next button and no level-up overlay: the camera works from the first moment.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/core/progress_bar.h"
#include "levels/frame/LevelFrame.h"

class GamePlayScenceMusicConcert : public LevelFrame {
public:
    GamePlayScenceMusicConcert() : LevelFrame(10) {}
    static qm::ScenePtr createScene();
    static std::shared_ptr<GamePlayScenceMusicConcert> create(qm::PhysicsWorld* world);
    const char* className() const override { return "GamePlayScenceMusicConcert"; }

    void onScreenShot(bool succeeded, const std::string& path) override;

    // The step flags (tests look at them).
    bool girl3Callable = false, girl4Callable = false;
    bool cardButtonEnabled = false, pencilButtonEnabled = false, magazineButtonEnabled = false;
    bool pencilEnabled = false;

    qm::ProgressBar* nameBar(int n) const { return nameBars_[n - 1]; }

protected:
    const char* mainSceneFile() const override { return "MusicConcert.csb"; }
    void buildLevel() override;
    void startLevel() override;
    void levelTouchBegan(qm::Vec2 point) override;
    void cameraTapped() override;

private:
    void callModel(int model);
    void announceCard();
    void writeFirstName();
    void writeSecondName();
    void openMagazine();
    // Fills a name bar from 0 % to 100 % in 2 s, after `delay`.
    void fillNameBar(int n, float delay);
    void cueCamera();

    std::array<qm::Node*, 4> girls_{};  // "girl1" .. "girl3", "girl4"
    std::array<qm::TimelinePtr, 4> girlTimelines_;
    qm::Node* boy_ = nullptr;
    qm::TimelinePtr boyTimeline_;
    std::array<qm::Node*, 3> popUps_{};
    std::array<qm::TimelinePtr, 3> popUpTimelines_;
    std::array<qm::Node*, 3> buttons_{};  // card, pencil, magazine
    qm::Node* light_ = nullptr;
    qm::TimelinePtr lightTimeline_;
    qm::Node* cardPanel_ = nullptr;  // "Crad"
    qm::TimelinePtr cardTimeline_;
    qm::Node* card_ = nullptr;
    qm::Node* pencil_ = nullptr;
    std::array<qm::ProgressBar*, 2> nameBars_{};
    bool cameraCued_ = false;  // the show has asked for the photo
};
