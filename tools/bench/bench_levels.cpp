// Level benchmarks on the built content: each level screen built and its first frame drawn
// (its pictures decoded and sent to the GPU on the way, as a player waits for them), and an
// ordinary frame of the level once it runs. Levels not in this build are skipped.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/ContentPaths.h"
#include "app/LevelOrder.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/picture_writer.h"
#include "engine/core/runner.h"
#include "engine/core/settings.h"
#include "engine/core/texture.h"
#include "engine/input/events.h"
#include "engine/platform/headless/offscreen_renderer.h"
#include "engine/platform/sdl/image_codec.h"
#include "engine/render/draw_list.h"
#include "engine/timeline/scene_file.h"
#include "levels/GamePlayScenceDesigning/GamePlayScenceDesigning.h"
#include "levels/GamePlayScenceInagurationSpa/GamePlayScenceInagurationSpa.h"
#include "levels/frame/LevelFrame.h"

using namespace qm;

namespace {

std::string g_data;

// The engine as the game starts it headless, with the build's content and a scratch data folder.
bool startEngine(OffscreenRenderer& offscreen, benchmark::State& state) {
    if (g_data.empty()) {
        char tmpl[] = "/tmp/qmbenchlevelsXXXXXX";
        g_data = mkdtemp(tmpl);
        std::atexit([] { std::filesystem::remove_all(g_data); });
    }
    initEngine();
    files().setContentRoot(QM_DEFAULT_CONTENT);
    addContentSearchPaths();
    files().setWritablePath(g_data);
    settings().open(g_data + "/settings.json");
    settings().setBoolForKey("soundState", true);
    settings().setBoolForKey("effectState", true);
    settings().setBoolForKey("touchState", true);
    installSdlImageCodec();
    SceneFile::clearCache();
    // As in a window: pictures are decoded on worker threads while a screen is built.
    textures().setDecodeAhead(true);
    engine().renderer = &offscreen;
    if (!offscreen.start()) {
        state.SkipWithError(offscreen.error().c_str());
        return false;
    }
    return true;
}

void drawOneFrame(OffscreenRenderer& offscreen, DrawList& list) {
    runner().frame();
    runner().render(list);
    offscreen.drawFrame(list);
    offscreen.backend()->finish();
}

void stopEngine() {
    runner().reset();
    engine().renderer = nullptr;
    shutdownEngine();
}

// Level n on stage in a started engine, its first frame drawn and `seconds` of play run
// without drawing (20 s: its loading overlay gone, its opening played); null, with the
// benchmark skipped, when the level is not in this build.
template <class L = LevelFrame>
L* levelRunning(unsigned n, OffscreenRenderer& offscreen, DrawList& list, double seconds,
                benchmark::State& state) {
    if (!isLevelBuilt(n)) {
        state.SkipWithError("level not in this build");
        return nullptr;
    }
    runner().runWithScene(createLevelScene(n));
    auto* level = dynamic_cast<L*>(runner().getRunningScene()->getChildren().front().get());
    drawOneFrame(offscreen, list);
    for (int i = 0; i < int(seconds * 60); ++i) runner().frame();
    return level;
}

// range(0): the level. Scene files stay parsed between rounds (as they do in a run); the
// pictures are decoded and uploaded anew, since every level starts with an empty texture cache.
void BM_LevelBuildAndFirstFrame(benchmark::State& state) {
    const unsigned level = unsigned(state.range(0));
    if (!isLevelBuilt(level)) {
        state.SkipWithError("level not in this build");
        return;
    }
    OffscreenRenderer offscreen;
    if (!startEngine(offscreen, state)) return;
    DrawList list;
    for (auto _ : state) {
        runner().runWithScene(createLevelScene(level));
        drawOneFrame(offscreen, list);
        state.PauseTiming();
        runner().reset();
        state.ResumeTiming();
    }
    stopEngine();
}
BENCHMARK(BM_LevelBuildAndFirstFrame)
    ->DenseRange(1, 10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// range(0): the level, 20 s after its start (its loading overlay gone, its opening played).
void BM_LevelFrame(benchmark::State& state) {
    OffscreenRenderer offscreen;
    if (!startEngine(offscreen, state)) return;
    DrawList list;
    if (levelRunning(unsigned(state.range(0)), offscreen, list, 20, state))
        for (auto _ : state) drawOneFrame(offscreen, list);
    stopEngine();
}
BENCHMARK(BM_LevelFrame)->DenseRange(1, 10)->Unit(benchmark::kMillisecond)->UseRealTime();

// Level 4's face mask rubbed on: each round one move of the finger across the face (the rub
// rule, the opacity step, the counter) and the frame drawn, to set against BM_LevelFrame/4.
// When the mask is done it is wiped and taken again outside the timing, so every timed move
// rubs.
void BM_RubFrame(benchmark::State& state) {
    OffscreenRenderer offscreen;
    if (!startEngine(offscreen, state)) return;
    DrawList list;
    auto* spa = levelRunning<GamePlayScenceInagurationSpa>(4, offscreen, list, 0, state);
    if (!spa) return stopEngine();
    for (int i = 0; i < 60 * 60 && !spa->itemReady[0]; ++i) runner().frame();
    Node* main = spa->mainNode();
    Node* mask = main->findNode("WorkingItem1");
    Node* face = main->findNode("dummy");
    Node* layer = main->findNode("girl2/Main/faceBone/SpaThing1");
    if (!spa->itemReady[0] || !mask || !face || !layer) {
        state.SkipWithError("level 4 did not reach its face mask");
        stopEngine();
        return;
    }
    const Vec2 at = face->getBoundingBox().center();
    auto take = [&] {
        layer->setOpacity(0);
        spa->itemReady[0] = true;
        dispatcher().touchBegan(mask->getBoundingBox().center());
        runner().frame();
    };
    take();
    int moves = 0;
    for (auto _ : state) {
        if (!spa->itemDragged[0]) {
            state.PauseTiming();
            dispatcher().touchEnded(at);
            take();
            state.ResumeTiming();
        }
        dispatcher().touchMoved(Vec2(at.x + (moves++ % 2 ? 6.0f : -6.0f), at.y));
        drawOneFrame(offscreen, list);
    }
    state.counters["rub_count"] = spa->rubCount;
    stopEngine();
}
BENCHMARK(BM_RubFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// Level 7 while a decoration flies from its grid cell onto the dress (0.7 s, 42 frames): every
// timed frame has a flight on the way; a new one starts outside the timing when one lands. To
// set against BM_LevelFrame/7.
void BM_FlyFrame(benchmark::State& state) {
    OffscreenRenderer offscreen;
    if (!startEngine(offscreen, state)) return;
    DrawList list;
    auto* studio = levelRunning<GamePlayScenceDesigning>(7, offscreen, list, 20, state);
    if (!studio) return stopEngine();
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % 42 == 0) {
            state.PauseTiming();
            studio->updateTexture(0, "Designing/Apply1/1.png", studio->cell(0, 0, 0),
                                  studio->applyTarget(0));
            state.ResumeTiming();
        }
        drawOneFrame(offscreen, list);
    }
    stopEngine();
}
BENCHMARK(BM_FlyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// range(0): the level, 20 s in; one shot of its frame written as a PNG file, as a script's
// `shot` does (the frame drawn, read back and compressed).
void BM_Shot(benchmark::State& state) {
    OffscreenRenderer offscreen;
    if (!startEngine(offscreen, state)) return;
    DrawList list;
    if (!levelRunning(unsigned(state.range(0)), offscreen, list, 20, state)) return stopEngine();
    const std::string path = g_data + "/shot.png";
    for (auto _ : state)
        if (!renderToFile(path)) state.SkipWithError("no picture");
    state.counters["bytes"] = double(std::filesystem::file_size(path));
    stopEngine();
}
BENCHMARK(BM_Shot)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The compression of a shot alone: level range(0)'s frame, 20 s in, encoded as a PNG file.
void BM_ShotEncode(benchmark::State& state) {
    OffscreenRenderer offscreen;
    if (!startEngine(offscreen, state)) return;
    DrawList list;
    if (!levelRunning(unsigned(state.range(0)), offscreen, list, 20, state)) return stopEngine();
    drawOneFrame(offscreen, list);
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!offscreen.readPixels(rgba, w, h)) state.SkipWithError("no picture");
    const std::string path = g_data + "/shot.png";
    for (auto _ : state)
        if (!encodePng(path, rgba, w, h)) state.SkipWithError("not written");
    stopEngine();
}
BENCHMARK(BM_ShotEncode)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a script's `shot` costs the main thread: the frame drawn and read back, and the pixels
// handed to the picture writer, which compresses and writes them on its own thread (waited for
// outside the timing, as a script's frames go on meanwhile).
void BM_ShotMainThread(benchmark::State& state) {
    OffscreenRenderer offscreen;
    if (!startEngine(offscreen, state)) return;
    DrawList list;
    if (!levelRunning(unsigned(state.range(0)), offscreen, list, 20, state)) return stopEngine();
    const std::string path = g_data + "/shot.png";
    PictureWriter writer;
    for (auto _ : state) {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        if (!renderFrame(rgba, w, h)) state.SkipWithError("no picture");
        writer.write(path, std::move(rgba), w, h, 0);
        state.PauseTiming();
        writer.finish();
        state.ResumeTiming();
    }
    if (!writer.takeFailures().empty()) state.SkipWithError("not written");
    stopEngine();
}
BENCHMARK(BM_ShotMainThread)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a game's photo capture costs the main thread: the frame drawn and read back in the
// after-draw task, the compression and the synced write left to its thread (waited for by
// the next frame, outside the timing, as a window's pacing does). Against BM_Shot, which
// compresses in the frame as captures did before.
void BM_CaptureMainThread(benchmark::State& state) {
    OffscreenRenderer offscreen;
    if (!startEngine(offscreen, state)) return;
    DrawList list;
    if (!levelRunning(unsigned(state.range(0)), offscreen, list, 20, state)) return stopEngine();
    bool ok = true;
    for (auto _ : state) {
        captureScreen("capture.png", [&ok](bool done, const std::string&) { ok = ok && done; });
        for (auto& task : runner().takeAfterDraw()) task();
        state.PauseTiming();
        runner().beginFrame();
        runner().endFrame();
        state.ResumeTiming();
    }
    if (!ok) state.SkipWithError("not written");
    stopEngine();
}
BENCHMARK(BM_CaptureMainThread)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
