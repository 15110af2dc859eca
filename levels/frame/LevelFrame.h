// The skeleton every level screen is built on: creation in a physics scene, the HUD and effects
// (LoadButton), the common start of touch handling (touch gate, eye tracking, home, next,
// camera), talk pop-ups and the tick book, the level end with the level-up overlay, the item
// grid and the camera route. A level class adds only its own play: its scene content, its
// opening sequence and its touch rules.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "engine/input/events.h"
#include "engine/particles/particle_system.h"
#include "engine/timeline/timeline.h"
#include "framework/loadAd.h"
#include "levels/frame/Chain.h"
#include "levels/frame/Cue.h"
#include "levels/frame/LevelTable.h"

class LevelUp;

// Writes the `missing` {what: "node"} event for a child the content does not have.
void reportMissingChild(const std::string& name);

class LevelFrame : public loadAd {
public:
    explicit LevelFrame(unsigned level) : LevelFrame(levelSetup(level)) {}
    // A level laid out by a row of its own (test screens).
    explicit LevelFrame(const LevelSetup& setup) : setup_(setup) {}

    // The build step. Levels are made through createLevelScreen / createLevelSceneOf below.
    bool init(qm::PhysicsWorld* world);
    void setPhyWorld(qm::PhysicsWorld* world);
    // The HUD, the effects, the photo frame and the loading overlay.
    void LoadButton();

    void onEnter() override;
    void onEnterTransitionDidFinish() override;

    bool onTouchBegan(qm::Touch* touch);
    void onTouchMoved(qm::Touch* touch);
    void onTouchEnded(qm::Touch* touch);
    void onTouchCancelled(qm::Touch* touch) { onTouchEnded(touch); }
    // The physics world has no effect on play: contacts are never acted on.
    bool onContactBegin(qm::PhysicsContact&) { return false; }
    bool onContactPreSolve(qm::PhysicsContact&) { return false; }
    void onContactPostSolve(qm::PhysicsContact&) {}
    void onAcceleration(const qm::Acceleration&) {}

    // ---- item grid (levels 3, 5, 6, 7, 8)
    static constexpr size_t kGridSize = 2000;
    static size_t gridIndex(int category, int page, int slot) {
        return size_t(category) * 100 + size_t(page) * 10 + size_t(slot);
    }
    // Shows the current page of the current category, hiding every other item.
    void gridFun();
    // Hides every item and the grid panel.
    void gridFunOut();

    // ---- camera route (levels 3, 5, 6, 7, 10)
    void forwardButtonTapped();
    virtual void onScreenShot(bool succeeded, const std::string& path);

    // ---- tick book and level end (levels 1, 2, 4, 7, 8, 9)
    // "TickAni" once, with the tick sound looped until the level end stops it.
    void playTickBook();
    void levelEnd();

    // ---- cues: what a child is shown while a step waits
    // Shows the child what to do with `target`: it bobs and glows, our hand plays the gesture
    // over it, `voice` (the line naming the action and the thing) plays, and the `hint` trace
    // event is written; all of it again every `repeat` seconds until the cue is withdrawn. A
    // new cue on the same target replaces the old one. A cue due while the loading overlay is
    // up waits for it to go.
    void cue(qm::Node* target, Gesture gesture, const std::string& voice,
             const CueOptions& options = {});
    // The step was taken: hand, glow and bob go (no-op when the target has no cue).
    void withdrawCue(qm::Node* target);
    // The level moves on: every cue goes.
    void withdrawCues();
    // The standing cue on `target`, or null.
    CueNode* cueOn(const qm::Node* target) const;

    // ---- what the frame holds (tests and scripts look at it)
    const LevelSetup& setup() const { return setup_; }
    qm::PhysicsWorld* physicsWorld() const { return world_; }
    qm::Node* mainNode() const { return main_; }
    qm::Timeline* mainTimeline() const { return mainTimeline_.get(); }
    qm::Sprite* homeButton() const { return home_; }
    qm::Sprite* nextButton() const { return next_; }
    qm::Sprite* cameraButton() const { return camera_; }
    qm::Sprite* handHint() const { return hand_; }
    qm::Sprite* photoFrame() const { return photoFrame_; }
    qm::ParticleSystem* burstEffect() const { return burst_; }
    qm::ParticleSystem* trailEffect() const { return trail_; }
    qm::ParticleSystem* dressBurstEffect() const { return dressBurst_; }
    qm::Node* tickBook() const { return tickBook_; }
    qm::Timeline* tickBookTimeline() const { return tickBookTimeline_.get(); }
    qm::Node* levelUpFile() const { return levelUpNode_.get(); }
    qm::Node* gridPanel() const { return gridPanel_; }
    bool photoTaken() const { return photoTaken_; }
    struct Lens {
        qm::Node* node;
        qm::Vec2 rest;  // its position in its parent when the level was built
        float factor;
    };
    const std::vector<Lens>& lenses() const { return lenses_; }

protected:
    // The level's main scene file.
    virtual const char* mainSceneFile() const = 0;
    // Looks up the level's nodes, loads its further files and timelines, stores its lenses.
    virtual void buildLevel() = 0;
    // The opening sequence, when the entry transition has finished.
    virtual void startLevel() = 0;
    // The level's own touch rules, after the common prologue (point in screen space).
    virtual void levelTouchBegan(qm::Vec2 point) {}
    // Called from levelTouchBegan: this touch is not claimed, so the rest of its gesture (moves
    // and the end) is not delivered to the level (category buttons and page arrows).
    void leaveTouchUnclaimed() { touchUnclaimed_ = true; }
    virtual void levelTouchMoved(qm::Vec2 point) {}
    virtual void levelTouchEnded(qm::Vec2 point) {}
    // Whether the camera may be used now.
    virtual bool cameraGate() { return true; }
    // A touch on the camera button: the camera route when the gate allows it.
    virtual void cameraTapped() {
        if (cameraGate()) forwardButtonTapped();
    }
    // The screen's one-touch listener (made at build time; a level that removed it may add it
    // again).
    void addTouchListener();
    // The level's own tool buttons, hidden while the camera takes the picture.
    virtual void setToolButtonsVisible(bool visible) {}

    // A named child, or (with a `missing` event) a detached stand-in so the level carries on.
    template <class T = qm::Node>
    T* need(qm::Node* parent, const std::string& name) {
        qm::Node* n = parent ? parent->getChildByName(name) : nullptr;
        if (T* t = dynamic_cast<T*>(n)) return t;
        return standIn<T>(name);
    }
    // A timeline of `file` run on `node` and paused at frame 0.
    qm::TimelinePtr runTimeline(qm::Node* node, const std::string& file);
    // Stores the eye lens of a character ("Main" -> "faceBone" -> "lenBone" -> "len").
    void addLens(qm::Node* character, float factor = 3.0f);
    // Whether the point (screen space) lies in the node's box (in its parent's space).
    static bool hits(const qm::Node* node, qm::Vec2 point);
    // Restarts the burst effect.
    void burst();
    // Moves the trail effect under the finger and restarts it.
    void trailAt(qm::Vec2 point);
    // Talk pop-ups: the voice once with the lip animation looped; then the lip animation
    // stopped and the pop-up's timeline paused on its rest frame.
    void talk(qm::Timeline& popUp, const std::string& voice, const std::string& lipAnimation);
    static void endTalk(qm::Timeline& popUp, int restFrame);

    // The item grid: the level fills the table and the counts.
    std::array<qm::Node*, kGridSize> gridItems_{};
    qm::Node* gridPanel_ = nullptr;
    int gridCategories_ = 0, gridPages_ = 0, gridSlots_ = 0;
    int gridPage_ = 0, gridCategory_ = 0;
    bool photoTaken_ = false;

private:
    template <class T>
    T* standIn(const std::string& name);
    void loadTickBook();
    void fitHudButtons();
    void homeTapped();
    void nextTapped();
    void setHudVisible(bool visible);
    void endCue(CueNode* cue);
    void flash();
    void celebratePhoto();
    void cueLevelUp(LevelUp& overlay);
    static bool hitsButton(const qm::Node* button, qm::Vec2 point);

    const LevelSetup setup_;
    bool touchUnclaimed_ = false;
    qm::PhysicsWorld* world_ = nullptr;
    qm::Node* exitMenu_ = nullptr;
    qm::Node* main_ = nullptr;
    qm::TimelinePtr mainTimeline_;
    qm::Sprite* home_ = nullptr;
    qm::Sprite* next_ = nullptr;
    qm::Sprite* camera_ = nullptr;
    qm::ParticleSystem* burst_ = nullptr;
    qm::ParticleSystem* trail_ = nullptr;
    qm::ParticleSystem* dressBurst_ = nullptr;
    qm::Sprite* photoFrame_ = nullptr;
    qm::Node* tickBook_ = nullptr;
    qm::TimelinePtr tickBookTimeline_;
    qm::Sprite* hand_ = nullptr;
    qm::Sprite* blackStrip_ = nullptr;
    qm::NodePtr levelUpNode_;  // loaded and kept, never shown
    qm::TimelinePtr levelUpTimeline_;
    std::vector<Lens> lenses_;
    std::vector<qm::NodePtr> standIns_;
    std::vector<CueNode*> cues_;
};

template <class T>
T* LevelFrame::standIn(const std::string& name) {
    reportMissingChild(name);
    auto node = std::make_shared<T>();
    node->setName(name);
    standIns_.push_back(node);
    return node.get();
}

// The screen factory of a level: the screen built for `world`, or null when the build fails.
template <class L, class... A>
std::shared_ptr<L> createLevelScreen(qm::PhysicsWorld* world, A&&... args) {
    auto screen = std::make_shared<L>(std::forward<A>(args)...);
    if (!screen->init(world)) return nullptr;
    return screen;
}

// The scene factory of a level: a physics scene holding the level screen as its only child.
template <class L, class... A>
qm::ScenePtr createLevelSceneOf(const char* screenName, A&&... args) {
    auto scene = qm::Scene::createWithPhysics();
    scene->setScreenName(screenName);
    auto screen = createLevelScreen<L>(scene->getPhysicsWorld(), std::forward<A>(args)...);
    if (!screen) return nullptr;
    scene->addChild(screen);
    return scene;
}
