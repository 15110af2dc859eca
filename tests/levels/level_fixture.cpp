/*
 * Drives a level in-process, one frame at a time, and reads back what it wrote to the trace. SetUp
 * prepares content, settings, random seed and renderer before a scene exists; start then runs the
 * scene and its first frame. The touch helpers each spend one whole frame, so game time advances
 * with every touch. Tests note an index into the trace lines and later search from it with find or
 * timeOf.
 */
#include "tests/levels/level_fixture.h"

#include <cmath>
#include <cstdlib>

#include "app/ContentPaths.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/random.h"
#include "engine/core/settings.h"
#include "engine/core/trace.h"
#include "engine/input/events.h"
#include "engine/platform/sdl/image_codec.h"
#include "engine/timeline/scene_file.h"

namespace qm::test {

// A variable that is set but empty counts as unset, so the build's content is used.
std::string levelContent() {
    if (const char* dir = std::getenv("QM_TEST_CONTENT"); dir && *dir) return dir;
    return builtContent();
}

void LevelTest::SetUp() {
    EngineTest::SetUp();
    // Trace times come from the game clock, the one now() reads, so they don't depend on how fast
    // the test runs.
    trace().setClock([] { return runner().gameTime(); });
    const std::string content = levelContent();
    ASSERT_FALSE(content.empty()) << "no built content (build the 'content' target)";
    files().setContentRoot(content);
    addContentSearchPaths();
    const std::string data = tempDir();
    files().setWritablePath(data);
    settings().open(data + "/settings.json");
    installSdlImageCodec();
    // A fixed seed gives each test the same random sequence.
    seedRandom(1);
    SceneFile::clearCache();
    // What the first screen stores on every launch, as far as the levels read it.
    settings().setBoolForKey("soundState", true);
    settings().setBoolForKey("effectState", true);
    settings().setBoolForKey("touchState", true);
    if (withRenderer_) engine().renderer = &offscreen_;
    // Cleared last, so index 0 is the first line after the setup.
    clearTrace();
}

void LevelTest::TearDown() {
    runner().reset();
    // The engine holds a plain pointer to a member of this fixture, which must not outlive it.
    engine().renderer = nullptr;
    EngineTest::TearDown();
}

void LevelTest::start(ScenePtr scene) {
    ASSERT_TRUE(scene);
    runner().runWithScene(std::move(scene));
    frames(1);
}

void LevelTest::frames(int n) {
    for (int i = 0; i < n; ++i) {
        runner().frame();
        for (auto& task : runner().takeAfterDraw()) task();
    }
}

void LevelTest::down(Vec2 p) {
    // The touch is dispatched inside an open frame, so its effects and any capture it asks for are
    // done when this returns.
    runner().beginFrame();
    dispatcher().touchBegan(p);
    runner().endFrame();
    for (auto& task : runner().takeAfterDraw()) task();
}

void LevelTest::move(Vec2 p) {
    runner().beginFrame();
    dispatcher().touchMoved(p);
    runner().endFrame();
    for (auto& task : runner().takeAfterDraw()) task();
}

void LevelTest::up(Vec2 p) {
    runner().beginFrame();
    dispatcher().touchEnded(p);
    runner().endFrame();
    for (auto& task : runner().takeAfterDraw()) task();
}

void LevelTest::tap(Vec2 p) {
    down(p);
    up(p);
}

void LevelTest::tap(const Node* node) {
    ASSERT_TRUE(node);
    // The centre is taken once; the release lands there even if the node moves on the press.
    tap(centreOf(node));
}

std::vector<std::string> LevelTest::find(size_t from,
                                         const std::vector<std::string>& pieces) const {
    std::vector<std::string> out;
    for (size_t i = from; i < lines().size(); ++i) {
        bool all = true;
        for (auto& p : pieces)
            if (lines()[i].find(p) == std::string::npos) {
                all = false;
                break;
            }
        if (all) out.push_back(lines()[i]);
    }
    return out;
}

double LevelTest::timeOf(size_t from, const std::vector<std::string>& pieces) const {
    auto hits = find(from, pieces);
    if (hits.empty()) return -1;
    // Skips the 4 characters of "t": and atof stops after the number, so "t":2.5, gives 2.5.
    return std::atof(hits.front().c_str() + hits.front().find("\"t\":") + 4);
}

Vec2 centreOf(const Node* node) {
    const Rect r = node->getWorldBoundingBox();
    return r.center();
}

::testing::AssertionResult sameBox(const Rect& a, const Rect& b) {
    // Edges 0.0005 apart match; edges 0.002 apart don't.
    auto close = [](float x, float y) { return std::fabs(x - y) < 1e-3f; };
    if (close(a.minX(), b.minX()) && close(a.minY(), b.minY()) && close(a.maxX(), b.maxX()) &&
        close(a.maxY(), b.maxY()))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << a.minX() << ", " << a.minY() << ", " << a.size.width << ", " << a.size.height
           << ") vs (" << b.minX() << ", " << b.minY() << ", " << b.size.width << ", "
           << b.size.height << ")";
}

}  // namespace qm::test
