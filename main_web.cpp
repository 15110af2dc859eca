// The browser program: the page's address in place of the command line, the data folder in
// IndexedDB, and the frame loop run from the browser's frame callback.
//
//   index.html?script=NAME  plays NAME (fetched by the page) on the virtual clock, many frames
//                           a browser frame, drawn offscreen as --headless does
//   draw=1                  with a script: drawn with WebGL in the page every frame, so
//                           that shots show what the browser draws
//   seed=N shots=1 trace=1 frame-times=1 parental-gate=0|1
#include <emscripten.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <exception>
#include <memory>
#include <optional>

#include "app/AppDelegate.h"
#include "app/Keys.h"
#include "engine/audio/audio.h"
#include "engine/automation/script.h"
#include "engine/automation/script_player.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/frame_loop.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/runner.h"
#include "engine/core/settings.h"
#include "engine/core/texture.h"
#include "engine/core/trace.h"
#include "engine/platform/desktop/java_side.h"
#include "engine/platform/headless/audio_silent.h"
#include "engine/platform/headless/offscreen_renderer.h"
#include "engine/platform/options.h"
#include "engine/platform/sdl/audio_mixer.h"
#include "engine/platform/sdl/image_codec.h"
#include "engine/platform/sdl/sdl_window.h"
#include "engine/platform/web/web_side.h"
#include "promo/Outside.h"

extern "C" void qm_web_print_shots(const char* dir);  // page.js

namespace {

enum ExitCode { kOk = 0, kFailed = 1, kScriptError = 3 };

constexpr const char* kContent = "/content";
constexpr const char* kDataDir = "/data";
constexpr const char* kScriptFile = "/run/script";  // written by the page before the start
constexpr const char* kShotsDir = "/run/shots";

struct Game {
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    bool scripted = false, drawn = true, begun = false, over = false;
    std::optional<qm::automation::Script> script;
    AppDelegate app;
    qm::SdlWindow win;
    qm::OffscreenRenderer offscreen;
    std::unique_ptr<qm::automation::ScriptPlayer> player;
    qm::FrameTimeLog frameTimes;
    std::unique_ptr<qm::FrameLoop> loop;
};
Game* game = nullptr;

void finish(int code, bool quit = false) {
    Game& g = *game;
    g.over = true;
    emscripten_cancel_main_loop();
    qm::settings().flush();
    if (g.frameTimes.isOpen()) g.frameTimes.close();
    qm::trace().emit("exit", {{"code", code}});
    qm::trace().close();
    if (g.scripted && qm::web::queryValue("shots") == "1") qm_web_print_shots(kShotsDir);
    // A child who said "yes" sees a goodbye and a way back, never a blank page.
    if (quit) qm::web::showGoodbye();
    std::printf("qm-done %d\n", code);
    std::fflush(stdout);
}

bool begin() {
    Game& g = *game;
    qm::files().setContentRoot(kContent);
    qm::files().setWritablePath(kDataDir);
    // No writer thread in the browser: each save is written at once, then copied to IndexedDB.
    qm::settings().setSaveInline([](bool ok) {
        if (ok) qm::web::syncDataFolder();
    });
    qm::settings().open(std::string(kDataDir) + "/settings.json");
    for (const char* key : {keys::promoServer, keys::privacyUrl})
        if (!qm::settings().getStringForKey(key, "").empty())
            qm::settings().setStringForKey(key, "");
    const std::string gate = qm::web::queryValue("parental-gate");
    if (gate == "0" || gate == "1") qm::settings().setBoolForKey(keys::parentalGate, gate == "1");
    qm::installSdlImageCodec();

    int w = 960, h = 640;
    if (!g.scripted) qm::web::windowSize(w, h);
    g.drawn = !g.scripted || qm::web::queryValue("draw") == "1";
    qm::runner().setWindowSize(w, h);
    g.app.initGLContextAttrs();
    qm::EngineServices& services = qm::engine();
    std::unique_ptr<qm::AudioBackend> audio;
    if (!g.drawn) {
        services.renderer = &g.offscreen;
    } else {
        qm::WindowOptions wo;
        wo.width = w;
        wo.height = h;
        std::string error;
        if (!g.win.open(wo, error)) {
            std::fprintf(stderr, "quillmoor: %s\n", error.c_str());
            return false;
        }
        services.renderer = g.win.renderer();
        // Every screen is drawn, so its pictures are decoded while it is built; the page has
        // no threads, so each frame decodes a slice of them.
        qm::textures().setDecodeOnMainThread(true);
        qm::textures().setDecodeAhead(true);
        g.win.setHooks({[] { game->app.applicationDidEnterBackground(); },
                        [] { game->app.applicationWillEnterForeground(); }});
        if (!g.scripted) audio = qm::makeMixerAudioBackend();
    }
    if (!audio) audio = qm::makeSilentAudioBackend();
    qm::audio().setBackend(std::move(audio));
    qm::desktop::installJavaSide("none");
    promo::installParentalGate();

    if (g.script)
        g.player = std::make_unique<qm::automation::ScriptPlayer>(
            std::move(*g.script), kShotsDir,
            qm::automation::ScriptPlayer::Hooks{
                [] { game->app.applicationDidEnterBackground(); },
                [] { game->app.applicationWillEnterForeground(); }});
    qm::FrameLoop::Host host;
    if (g.drawn) {
        host.pumpEvents = [] { return game->win.pumpEvents(); };
        host.shown = []() -> qm::RenderBackend* {
            return game->win.inBackground() ? nullptr : game->win.renderer();
        };
    }
    g.loop = std::make_unique<qm::FrameLoop>(std::move(host));
    g.loop->setScript(g.player.get());
    g.loop->setFrameTimes(&g.frameTimes, g.started);
    promo::setQuitHandler([] { game->loop->quit(); });
    if (!g.app.applicationDidFinishLaunching()) {
        std::fprintf(stderr, "quillmoor: the application did not start\n");
        return false;
    }
    qm::web::pageStarted();
    return true;
}

void frameOrStop();

// A C++ exception nobody caught would reach the browser as a bare number and leave the page
// frozen; it is named and the game ends as a failed run instead.
void frame() {
    try {
        frameOrStop();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quillmoor: stopped by an error: %s\n", e.what());
        if (!game->over) finish(kFailed);
    }
}

void frameOrStop() {
    Game& g = *game;
    if (g.over) return;
    if (!g.begun) {
        if (!qm::web::dataReady()) return;
        g.begun = true;
        if (!begin()) return finish(kFailed);
    }
    // A script runs on the virtual clock: as many frames as fit in a slice of this one.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(12);
    bool running;
    do running = g.loop->step();
    while (running && g.scripted && std::chrono::steady_clock::now() < until);
    if (running) return;
    if (!g.loop->error().empty()) std::fprintf(stderr, "quillmoor: %s\n", g.loop->error().c_str());
    switch (g.loop->end()) {
        case qm::FrameLoop::End::ScriptFailed:
            return finish(kScriptError);
        case qm::FrameLoop::End::HostFailed:
            return finish(kFailed);
        case qm::FrameLoop::End::Quit:
            return finish(kOk, true);
        default:
            return finish(kOk);
    }
}

}  // namespace

int main() {
    game = new Game();  // lives as long as the page
    Game& g = *game;
    qm::initEngine();
    // Each trace line goes to the console, where the test driver collects it.
    if (qm::web::queryValue("trace") == "1" || qm::web::hasQuery("script"))
        qm::trace().setSink(
            [](const std::string& line) { std::printf("qm-trace %s\n", line.c_str()); });
    qm::trace().setClock([] { return qm::runner().gameTime(); });
    const std::string seed = qm::web::queryValue("seed");
    qm::seedRandom(seed.empty() ? uint32_t(std::time(nullptr))
                                : uint32_t(std::strtoul(seed.c_str(), nullptr, 10)));
    if (qm::web::queryValue("frame-times") == "1" && !g.frameTimes.open("/dev/stdout"))
        std::fprintf(stderr, "quillmoor: the frame times cannot be written\n");

    if (qm::web::hasQuery("script")) {
        g.scripted = true;
        const std::string name = qm::web::queryValue("script");
        std::string text, error, why;
        if (!qm::Files::readWholeFile(kScriptFile, text, qm::Files::kMaxReadBytes, &why)) {
            std::fprintf(stderr, "quillmoor: cannot read the script %s: %s\n", name.c_str(),
                         why.c_str());
            finish(kScriptError);
            return 0;
        }
        g.script.emplace();
        if (!qm::automation::parseScript(text, name, *g.script, error)) {
            std::fprintf(stderr, "quillmoor: %s\n", error.c_str());
            finish(kScriptError);
            return 0;
        }
    }
    qm::web::mountDataFolder(kDataDir);
    emscripten_set_main_loop(frame, 0, 0);
    return 0;
}
