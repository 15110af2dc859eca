// A small level screen on the shared frame, for the parts no level of this build uses yet (the
// item grid, the camera route) and for the frame's own rules. It borrows level 1's office
// scene and two girls, adds one tool button and a grid of 2 categories x 2 pages x 3 slots.
#pragma once

#include "levels/frame/LevelFrame.h"

namespace qm::test {

class FrameFixture : public LevelFrame {
public:
    explicit FrameFixture(const LevelSetup& setup) : LevelFrame(setup) {}
    const char* className() const override { return "FrameFixture"; }

    static ScenePtr scene(const LevelSetup& setup) {
        return createLevelSceneOf<FrameFixture>("FrameFixture", setup);
    }
    static ScenePtr scene(unsigned level) { return scene(levelSetup(level)); }

    // What the level's own hooks saw.
    int began = 0, moved = 0, ended = 0, started = 0;
    bool pendingStepRan = false;
    bool cameraAllowed = true;
    Sprite* tool = nullptr;

    Node* item(int category, int page, int slot) const {
        return gridItems_[gridIndex(category, page, slot)];
    }
    void showGridPage(int category, int page) {
        gridCategory_ = category;
        gridPage_ = page;
        gridPanel_->setVisible(true);
        gridFun();
    }
    using LevelFrame::hits;

protected:
    const char* mainSceneFile() const override { return "BusinessTime.csb"; }
    void buildLevel() override {
        addLens(need(mainNode(), "girl1"));
        addLens(need(mainNode(), "girl2"), 1.5f);
        auto t = Sprite::create("camera.png");
        t->setName("tool");
        t->setPosition(480, 80);
        addChild(t, 1);
        tool = t.get();
        auto panel = Node::create();
        panel->setName("gridPanel");
        addChild(panel, 4);
        gridPanel_ = panel.get();
        gridCategories_ = 2;
        gridPages_ = 2;
        gridSlots_ = 3;
        for (int c = 0; c < 2; ++c)
            for (int p = 0; p < 2; ++p)
                for (int s = 0; s < 3; ++s) {
                    auto item = Sprite::create("empty.png");
                    panel->addChild(item);
                    gridItems_[gridIndex(c, p, s)] = item.get();
                }
    }
    void startLevel() override {
        ++started;
        chain(*this).after(2.0, [this] { pendingStepRan = true; });
    }
    void levelTouchBegan(Vec2) override { ++began; }
    void levelTouchMoved(Vec2) override { ++moved; }
    void levelTouchEnded(Vec2) override { ++ended; }
    bool cameraGate() override { return cameraAllowed; }
    void setToolButtonsVisible(bool visible) override { tool->setVisible(visible); }
};

}  // namespace qm::test
