// A level on stage in-process: the built content, the start values in the stored settings, a
// renderer for captures, and helpers to touch the screen and read the trace.
#pragma once

#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/runner.h"
#include "engine/core/scene.h"
#include "engine/platform/headless/offscreen_renderer.h"
#include "tests/support/test_support.h"

namespace qm::test {

// The prepared content the tests play with: $QM_TEST_CONTENT when set, else the build's.
std::string levelContent();

class LevelTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs `scene` as the first scene and its first frame (its entry transition finishes there).
    void start(ScenePtr scene);
    // Frames of the program's loop, the end-of-frame work (captures) included.
    void frames(int n);
    void wait(double seconds) { frames(int(seconds * 60 + 0.5)); }
    double now() const { return runner().gameTime(); }

    // Down at p on this frame, up on the next (as the script's `tap`).
    void tap(Vec2 p);
    void tap(const Node* node);
    void down(Vec2 p);
    void move(Vec2 p);
    void up(Vec2 p);

    size_t mark() const { return lines().size(); }
    // Lines from index `from` on holding every piece.
    std::vector<std::string> find(size_t from, const std::vector<std::string>& pieces) const;
    bool traced(size_t from, const std::vector<std::string>& pieces) const {
        return !find(from, pieces).empty();
    }
    // The game time of the first such line; -1 when there is none.
    double timeOf(size_t from, const std::vector<std::string>& pieces) const;

    // The running scene's screen as class T (null when it is another one).
    template <class T>
    T* screen() const {
        Scene* s = runner().getRunningScene();
        if (!s || s->getChildren().empty()) return nullptr;
        return dynamic_cast<T*>(s->getChildren().front().get());
    }

    bool withRenderer_ = true;
    OffscreenRenderer offscreen_;
};

// The centre of a node's box in design space.
Vec2 centreOf(const Node* node);

// Whether two boxes are the same, to a thousandth of a point.
::testing::AssertionResult sameBox(const Rect& a, const Rect& b);

// Level L on stage from its first frame, with its main scene node and look-ups below it.
template <class L>
class LevelOnStage : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        start(L::createScene());
        level = screen<L>();
        ASSERT_TRUE(level);
        scene = level->mainNode();
    }
    // A node below the main scene node ("a/b" narrows as in scripts); a failure when absent.
    Node* node(const std::string& path) const {
        Node* n = scene->findNode(path);
        EXPECT_TRUE(n) << path;
        return n;
    }
    L* level = nullptr;
    Node* scene = nullptr;
};

}  // namespace qm::test
