// Engine benchmarks: the headless frame rate without drawing, and a full frame drawn through
// the offscreen renderer (Mesa's OpenGL here; SDL's software renderer for comparison).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/actions/action.h"
#include "engine/bridge/json.h"
#include "engine/core/engine.h"
#include "engine/core/frame_loop.h"
#include "engine/core/runner.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "engine/core/texture.h"
#include "engine/platform/headless/offscreen_renderer.h"
#include "engine/platform/sdl/image_codec.h"
#include "engine/render/draw_list.h"

using namespace qm;

namespace {

// About 300 nodes: 30 groups of a holder and 9 children; 50 of them run endless actions.
ScenePtr busyScene() {
    auto scene = Scene::create();
    auto layer = Layer::create();
    scene->addChild(layer);
    int actions = 0;
    for (int g = 0; g < 30; ++g) {
        auto group = Node::create();
        group->setPosition(float(g * 30), float(g * 20));
        layer->addChild(group, g % 3);
        for (int i = 0; i < 9; ++i) {
            auto n = Sprite::create();
            n->setContentSize(Size(20, 20));
            n->setPosition(float(i * 10), float(i * 5));
            group->addChild(n, i % 2);
            if (actions < 50 && (g * 9 + i) % 5 == 0) {
                ++actions;
                if (actions % 2)
                    n->runAction(RepeatForever::create(Sequence::create(
                        MoveBy::create(0.5, Vec2(30, 0)), MoveBy::create(0.5, Vec2(-30, 0)))));
                else
                    n->runAction(RepeatForever::create(RotateBy::create(1.0, 90)));
            }
        }
    }
    return scene;
}

// Nodes and running actions below a node, to show what the frame loop is carrying.
void countTree(Node* n, int& nodes, int& actions) {
    ++nodes;
    actions += int(n->getNumberOfRunningActions());
    for (auto& c : n->getChildren()) countTree(c.get(), nodes, actions);
}

void BM_HeadlessFrames(benchmark::State& state) {
    initEngine();
    runner().runWithScene(busyScene());
    runner().frame();
    for (auto _ : state) runner().frame();
    int nodes = 0, actions = 0;
    countTree(runner().getRunningScene(), nodes, actions);
    state.counters["nodes"] = nodes;
    state.counters["actions"] = actions;
    state.counters["frames_per_s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    shutdownEngine();
}
BENCHMARK(BM_HeadlessFrames);

// The same scene walked into a draw list each frame (the CPU half of drawing).
void BM_FramesWithDrawList(benchmark::State& state) {
    initEngine();
    runner().runWithScene(busyScene());
    runner().frame();
    DrawList list;
    for (auto _ : state) {
        runner().frame();
        runner().render(list);
        benchmark::DoNotOptimize(list.vertices.data());
    }
    state.counters["frames_per_s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    shutdownEngine();
}
BENCHMARK(BM_FramesWithDrawList);

std::string g_pictures;

// A backdrop and a few 64 x 64 pictures, written once as PNG files.
void makePictures() {
    if (!g_pictures.empty()) return;
    char tmpl[] = "/tmp/qmbenchXXXXXX";
    g_pictures = mkdtemp(tmpl);
    std::atexit([] { std::filesystem::remove_all(g_pictures); });
    installSdlImageCodec();
    std::vector<uint8_t> px(960 * 640 * 4);
    for (int y = 0; y < 640; ++y)
        for (int x = 0; x < 960; ++x) {
            uint8_t* p = &px[(size_t(y) * 960 + x) * 4];
            p[0] = uint8_t(200 + x % 50);
            p[1] = uint8_t(180 + y % 70);
            p[2] = 230;
            p[3] = 255;
        }
    encodePng(g_pictures + "/backdrop.png", px, 960, 640);
    for (int k = 0; k < 5; ++k) {
        std::vector<uint8_t> s(64 * 64 * 4);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                uint8_t* p = &s[(size_t(y) * 64 + x) * 4];
                const float d = std::hypot(x - 31.5f, y - 31.5f);
                p[0] = uint8_t(60 * k);
                p[1] = uint8_t(255 - 40 * k);
                p[2] = uint8_t(x * 4);
                p[3] = d < 30 ? 255 : d < 32 ? 128 : 0;
            }
        encodePng(g_pictures + "/s" + std::to_string(k) + ".png", s, 64, 64);
    }
}

// The engine started with `offscreen` as its renderer; false (the benchmark skipped) when it
// cannot draw.
bool startDrawing(OffscreenRenderer& offscreen, benchmark::State& state) {
    initEngine();
    engine().renderer = &offscreen;
    if (offscreen.start()) return true;
    state.SkipWithError(offscreen.error().c_str());
    engine().renderer = nullptr;  // `offscreen` goes with the caller
    shutdownEngine();
    return false;
}

// The backdrop (or none) and 150 rotated, translucent sprites cycling through `kinds`
// pictures, turning when `moving`.
ScenePtr spriteScreen(int kinds, bool backdrop, bool moving) {
    auto scene = Scene::create();
    if (backdrop) {
        auto back = Sprite::create(g_pictures + "/backdrop.png");
        back->setPosition(480, 320);
        scene->addChild(back);
    }
    for (int i = 0; i < 150; ++i) {
        auto s = Sprite::create(g_pictures + "/s" + std::to_string(i % kinds) + ".png");
        s->setPosition(float(40 + (i * 67) % 880), float(40 + (i * 41) % 560));
        s->setRotation(float(i * 13));
        s->setScale(1.0f + (i % 3) * 0.2f, 0.8f);
        s->setOpacity(uint8_t(120 + i % 100));
        scene->addChild(s);
        if (moving) s->runAction(RepeatForever::create(RotateBy::create(2.0, 360)));
    }
    return scene;
}

// A full 960 x 640 screen: the backdrop and 150 rotated, translucent sprites that keep moving.
// range(0): how many different pictures the sprites cycle through (1 batches everything).
// Without the backdrop (on the cleared black frame) it shows what the sprites alone cost.
void drawBench(benchmark::State& state, const char* driver, bool backdrop = true) {
    makePictures();
    OffscreenRenderer offscreen(driver);
    if (!startDrawing(offscreen, state)) return;
    if (offscreen.backend()->driverName() != driver) {
        state.SkipWithError(("got the " + offscreen.backend()->driverName() + " renderer").c_str());
        return;
    }
    runner().runWithScene(spriteScreen(int(state.range(0)), backdrop, true));
    DrawList list;
    for (int i = 0; i < 3; ++i) {  // pictures reach the GPU outside the timing
        runner().frame();
        runner().render(list);
        offscreen.drawFrame(list);
        offscreen.backend()->finish();
    }
    for (auto _ : state) {
        runner().frame();
        runner().render(list);
        offscreen.drawFrame(list);
        offscreen.backend()->finish();
    }
    runner().reset();
    engine().renderer = nullptr;
    shutdownEngine();
}

void BM_DrawFrameOpenGL(benchmark::State& state) { drawBench(state, "opengl"); }
BENCHMARK(BM_DrawFrameOpenGL)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DrawFrameSpritesOnlyOpenGL(benchmark::State& state) { drawBench(state, "opengl", false); }
BENCHMARK(BM_DrawFrameSpritesOnlyOpenGL)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DrawFrameSoftware(benchmark::State& state) { drawBench(state, "software"); }
BENCHMARK(BM_DrawFrameSoftware)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// A window's frame as the frame loop runs it, on the screen of BM_DrawFrameOpenGL/1: range(0)
// 1 with its sprites turning (drawn and presented every frame), 0 with nothing moving (the
// frame built and found unchanged: neither drawn nor presented). "core_at_60fps" is the share
// of a core that frame costs 60 times a second, rasteriser threads included.
void BM_WindowFrame(benchmark::State& state) {
    makePictures();
    OffscreenRenderer offscreen;
    if (!startDrawing(offscreen, state)) return;
    runner().runWithScene(spriteScreen(1, true, state.range(0) != 0));
    FrameLoop loop({{}, [&offscreen]() -> RenderBackend* { return &offscreen; }, {}, {}, false});
    for (int i = 0; i < 3; ++i) loop.step();  // pictures reach the GPU outside the timing
    offscreen.backend()->finish();
    std::clock_t cpu0 = std::clock();
    for (auto _ : state) {
        loop.step();
        offscreen.backend()->finish();
    }
    // std::clock counts every thread of the process, the rasteriser's too.
    const double cpuPerFrame = double(std::clock() - cpu0) / CLOCKS_PER_SEC / state.iterations();
    state.counters["core_at_60fps"] = cpuPerFrame * 60.0;
    runner().reset();
    engine().renderer = nullptr;
    shutdownEngine();
}
BENCHMARK(BM_WindowFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// range(0) still sprites of 16 x 16 drawn from range(1) different pictures (a picture each, or
// one for all): each picture is its own batch, so this shows what a batch costs as they grow.
void BM_DrawScaling(benchmark::State& state) {
    makePictures();
    const int sprites = int(state.range(0)), kinds = int(state.range(1));
    const std::string dir = g_pictures + "/scaling";
    std::filesystem::create_directories(dir);
    for (int k = 0; k < kinds; ++k) {
        const std::string path = dir + "/p" + std::to_string(k) + ".png";
        if (std::filesystem::exists(path)) continue;
        std::vector<uint8_t> px(16 * 16 * 4);
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = uint8_t(k * 7);
            px[i + 1] = uint8_t(k * 13);
            px[i + 2] = uint8_t(k * 29);
            px[i + 3] = 255;
        }
        encodePng(path, px, 16, 16);
    }
    initEngine();
    OffscreenRenderer offscreen;
    engine().renderer = &offscreen;
    if (!offscreen.start()) {
        state.SkipWithError(offscreen.error().c_str());
        return;
    }
    auto scene = Scene::create();
    for (int i = 0; i < sprites; ++i) {
        auto s = Sprite::create(dir + "/p" + std::to_string(i % kinds) + ".png");
        s->setPosition(float(8 + (i * 17) % 944), float(8 + (i * 11) % 624));
        scene->addChild(s);
    }
    runner().runWithScene(scene);
    DrawList list;
    runner().frame();
    runner().render(list);
    offscreen.drawFrame(list);  // pictures reach the GPU outside the timing
    offscreen.backend()->finish();
    for (auto _ : state) {
        runner().render(list);
        offscreen.drawFrame(list);
        offscreen.backend()->finish();
    }
    state.counters["batches"] = double(list.batches.size());
    runner().reset();
    engine().renderer = nullptr;
    shutdownEngine();
}
BENCHMARK(BM_DrawScaling)
    ->Args({1000, 1000})
    ->Args({10000, 10000})
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A scene of range(0) nodes, each running an action, torn down (left and destroyed).
void BM_Teardown(benchmark::State& state) {
    initEngine();
    const int nodes = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = Scene::create();
        for (int i = 0; i < nodes; ++i) {
            auto n = Node::create();
            scene->addChild(n);
            n->runAction(RepeatForever::create(RotateBy::create(1.0, 90)));
        }
        runner().runWithScene(scene);
        scene.reset();
        runner().frame();
        state.ResumeTiming();
        runner().reset();
    }
    shutdownEngine();
}
BENCHMARK(BM_Teardown)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

// An incoming bridge message with range(0) parameters decoded into a dictionary. A message
// is capped at 64 KiB (kMaxIncomingBytes), about 3,700 keys of this shape; the larger sizes
// show the trend. Up to 10,000 keys each tenfold step costs 10 to 11 times the time; to
// 100,000 keys (3 MB of text) it costs about 15 times, on all cores and on two. Nothing of
// ours is more than linear there (the dictionary is sized once, its index is flat): the extra
// goes to glibc merging the freed blocks of jansson's tree (malloc_consolidate, a tenth of the
// time at 100,000 keys against a twentieth at 10,000) and to cache misses in jansson's table
// and our index once they outgrow the caches.
void BM_DecodeMessageKeys(benchmark::State& state) {
    std::string m = R"({"calling_method_name":"probe","calling_method_params":{)";
    for (int64_t i = 0; i < state.range(0); ++i)
        m += (i ? "," : "") + std::string("\"key") + std::to_string(i) + "\":\"value\"";
    m += "}}";
    for (auto _ : state) {
        bridge::IncomingCall call;
        bridge::ParseError error;
        benchmark::DoNotOptimize(bridge::decodeMessage(m, call, error));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DecodeMessageKeys)
    ->RangeMultiplier(10)
    ->Range(100, 100000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
