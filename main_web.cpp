// The browser program: the page's address in place of the command line, the data folder in
// IndexedDB, and the frame loop run from the browser's frame callback.
//
//   index.html?script=NAME  plays NAME (fetched by the page) on the virtual clock, many frames
//                           a browser frame, drawn offscreen as --headless does
//   draw=1                  with a script: drawn with WebGL in the page every frame, so
//                           that shots show what the browser draws
//   realtime=1              with a script: played on the wall clock and drawn, as --realtime
//   seed=N shots=1 trace=1 frame-times=1 parental-gate=0|1
//   promo-server=URL        the promotion server, fetched with the browser's own HTTP
#include <SDL.h>
#include <SDL_mixer.h>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>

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
#include "engine/net/http.h"
#include "engine/platform/desktop/java_side.h"
#include "engine/platform/headless/audio_silent.h"
#include "engine/platform/headless/offscreen_renderer.h"
#include "engine/platform/options.h"
#include "engine/platform/sdl/audio_mixer.h"
#include "engine/platform/sdl/image_codec.h"
#include "engine/platform/sdl/sdl_window.h"
#include "engine/platform/web/fetch_transport.h"
#include "engine/platform/web/web_side.h"
#include "engine/timeline/scene_file.h"
#include "promo/Outside.h"

extern "C" {
// page.js
void qm_web_print_shots(const char* dir);
void qm_web_console(const char* text);  // one console line, batched per browser frame
void qm_web_console_flush();            // the batched lines now
}

namespace {

enum ExitCode { kOk = 0, kFailed = 1, kScriptError = 3 };

constexpr const char* kContent = "/content";
constexpr const char* kDataDir = "/data";
constexpr const char* kScriptFile = "/run/script";  // written by the page before the start
constexpr const char* kShotsDir = "/run/shots";
constexpr const char* kFrameTimesFile = "/run/frame-times";  // copied to the console

struct Game {
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    bool scripted = false, drawn = true, begun = false, over = false, away = false;
    bool realtime = false;   // a script played on the wall clock, as --realtime
    double nextFrameMs = 0;  // when the next paced frame is due
    bool drawThisFrame = true;
    std::optional<qm::automation::Script> script;
    AppDelegate app;
    qm::SdlWindow win;
    qm::OffscreenRenderer offscreen;
    std::unique_ptr<qm::automation::ScriptPlayer> player;
    qm::FrameTimeLog frameTimes;
    long frameTimesShown = -1;  // bytes of kFrameTimesFile printed so far; -1: no log
    std::unique_ptr<qm::FrameLoop> loop;
};
Game* game = nullptr;

// Traces `background` / `foreground`, with the music's state, once the window has gone to the
// background or come back (a hidden tab, or the tab shown again).
void noteBackground() {
    Game& g = *game;
    if (!g.drawn || g.win.inBackground() == g.away) return;
    g.away = g.win.inBackground();
    const char* music = !Mix_PlayingMusic() ? "none" : Mix_PausedMusic() ? "paused" : "playing";
    qm::trace().emit(g.away ? "background" : "foreground", {{"music", music}});
}

// How many frames this browser frame runs in a game played by hand: frames stay 1/60 s apart
// on the wall clock as the desktop's pacer keeps them, whatever the display's rate. A faster
// display skips callbacks, a slow one runs up to four frames in one, and a long stall (a tab
// that was hidden) is not made up for in a rush.
int framesDue() {
    Game& g = *game;
    const double interval = qm::runner().getAnimationInterval() * 1000.0;
    const double now = emscripten_get_now();
    if (g.nextFrameMs == 0 || now - g.nextFrameMs > 250) g.nextFrameMs = now;
    int due = 0;
    while (due < 4 && now + interval / 2 >= g.nextFrameMs) {
        ++due;
        g.nextFrameMs += interval;
    }
    return due;
}

// Prints the frame-time lines written since the last call.
void printFrameTimes() {
    Game& g = *game;
    if (g.frameTimesShown < 0) return;
    if (g.frameTimes.isOpen()) std::fflush(nullptr);
    std::FILE* f = std::fopen(kFrameTimesFile, "rb");
    if (!f) return;
    std::string text;
    if (std::fseek(f, g.frameTimesShown, SEEK_SET) == 0) {
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
    }
    std::fclose(f);
    const size_t whole = text.rfind('\n');
    if (whole == std::string::npos) return;
    g.frameTimesShown += long(whole + 1);
    text.resize(whole);
    qm_web_console(text.c_str());
}

void finish(int code, bool quit = false) {
    Game& g = *game;
    g.over = true;
    emscripten_cancel_main_loop();
    qm::settings().flush();
    if (g.frameTimes.isOpen()) g.frameTimes.close();
    printFrameTimes();
    qm::trace().emit("exit", {{"code", code}});
    qm::trace().close();
    qm_web_console_flush();  // every line before the ones that end the run
    if (g.scripted && qm::web::queryValue("shots") == "1") qm_web_print_shots(kShotsDir);
    // A child who said "yes" sees a goodbye and a way back, never a blank page.
    if (quit) qm::web::showGoodbye();
    std::printf("qm-done %d\n", code);
    std::fflush(stdout);
}

bool begin() {
    Game& g = *game;
    qm::files().setContentRoot(kContent);
    // The packaged content never changes: listed once here, every look-up after is answered
    // from the list instead of the browser's slow path-by-path file system.
    if (!qm::files().indexContent()) qm::log("content: %s cannot be listed", kContent);
    qm::files().setWritablePath(kDataDir);
    // No writer thread in the browser: the writes of a browser frame are saved together at its
    // end (and when the page goes away), then copied to IndexedDB.
    qm::settings().setSaveOnFlush([](bool ok) {
        if (ok) qm::web::syncDataFolder();
    });
    qm::settings().open(std::string(kDataDir) + "/settings.json");
    // The promotion server of this visit only (?promo-server=URL): without one, not one
    // request leaves the page.
    std::string promoServer = qm::web::queryValue("promo-server");
    if (!promoServer.empty() && !qm::net::isFetchableUrl(promoServer)) {
        std::fprintf(stderr, "quillmoor: the promotion server %s is not an http or https address\n",
                     promoServer.c_str());
        promoServer.clear();
    }
    for (const auto& [key, value] :
         {std::pair{keys::promoServer, promoServer}, std::pair{keys::privacyUrl, std::string()}})
        if (qm::settings().getStringForKey(key, "") != value)
            qm::settings().setStringForKey(key, value);
    if (!promoServer.empty()) qm::net::setTransport(qm::web::makeFetchTransport());
    const std::string gate = qm::web::queryValue("parental-gate");
    if (gate == "0" || gate == "1") qm::settings().setBoolForKey(keys::parentalGate, gate == "1");
    qm::installSdlImageCodec();

    int w = 960, h = 640;
    if (!g.scripted) qm::web::windowSize(w, h);
    g.realtime = g.scripted && qm::web::queryValue("realtime") == "1";
    g.drawn = !g.scripted || g.realtime || qm::web::queryValue("draw") == "1";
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
        // A hidden tab gets no more frames, so the window's own hidden event would wait for
        // the tab's return: the game goes to the background at once instead (sound paused,
        // loop stopped), and the window's shown event brings it back on the first frame.
        emscripten_set_visibilitychange_callback(
            nullptr, false, [](int, const EmscriptenVisibilityChangeEvent* e, void*) -> EM_BOOL {
                if (e->hidden && !game->over) {
                    SDL_Event hidden{};
                    hidden.type = SDL_WINDOWEVENT;
                    hidden.window.event = SDL_WINDOWEVENT_HIDDEN;
                    game->win.handle(hidden);
                    noteBackground();
                }
                return false;
            });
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
    // Every scene file is read and checked now, while the loading note is still up, so that
    // no scene change later waits for one: in WebAssembly a large screen's files cost a frame
    // and more. The content never changes, so the kept copies stay good.
    const double warmStart = emscripten_get_now();
    int scenes = 0;
    for (const std::string& path : qm::files().indexedFiles())
        if (path.size() > 4 && path.compare(path.size() - 4, 4, ".csb") == 0) {
            qm::SceneFile::load(path, true);
            ++scenes;
        }
    // On the console, not in the trace: the desktop's traces have no such line.
    std::printf("qm-log content: %d scene files read ahead in %.0f ms\n", scenes,
                emscripten_get_now() - warmStart);
    qm::FrameLoop::Host host;
    if (g.drawn) {
        host.pumpEvents = [] { return game->win.pumpEvents(); };
        host.shown = []() -> qm::RenderBackend* {
            return game->win.inBackground() || !game->drawThisFrame ? nullptr
                                                                    : game->win.renderer();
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
    // Played by hand, the frames due on the wall clock run, and only the last one is drawn.
    bool running = true;
    if (g.scripted && !g.realtime) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(12);
        do running = g.loop->step();
        while (running && std::chrono::steady_clock::now() < until);
    } else {
        for (int due = framesDue(); running && due > 0; --due) {
            g.drawThisFrame = due == 1;
            running = g.loop->step();
        }
        noteBackground();
    }
    qm::settings().flush();
    printFrameTimes();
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

// The page is being hidden or left (page.js): what is not saved yet is saved and sent to
// IndexedDB now, as a closed tab runs no further frame.
extern "C" EMSCRIPTEN_KEEPALIVE void qm_web_page_leaving() {
    if (game && game->begun) qm::settings().flush();
}

// For the page's console and the browser tests: prints "qm-locate REF X Y", the centre of the
// node reference REF in design space as a script's `tap @REF` would touch it, or
// "qm-locate REF none" when the running scene has no such node.
extern "C" EMSCRIPTEN_KEEPALIVE void qm_web_locate(const char* ref) {
    qm::Node* n = game && game->begun ? qm::automation::findNodeRef(ref) : nullptr;
    if (!n) {
        std::printf("qm-locate %s none\n", ref);
    } else {
        const qm::Vec2 c = n->getWorldBoundingBox().center();
        std::printf("qm-locate %s %.1f %.1f\n", ref, c.x, c.y);
    }
    std::fflush(stdout);
}

int main() {
    game = new Game();  // lives as long as the page
    Game& g = *game;
    qm::initEngine();
    // Each trace line goes to the console, where the test driver collects it; the lines of one
    // browser frame go together, as one console call per line costs more than a frame has.
    if (qm::web::queryValue("trace") == "1" || qm::web::hasQuery("script"))
        qm::trace().setSink(
            [](const std::string& line) { qm_web_console(("qm-trace " + line).c_str()); });
    qm::trace().setClock([] { return qm::runner().gameTime(); });
    const std::string seed = qm::web::queryValue("seed");
    qm::seedRandom(seed.empty() ? uint32_t(std::time(nullptr))
                                : uint32_t(std::strtoul(seed.c_str(), nullptr, 10)));
    // The log is a file (as on the desktop), whose new lines the console gets after each
    // browser frame.
    mkdir("/run", 0755);
    if (qm::web::queryValue("frame-times") == "1") {
        std::string why;
        if (g.frameTimes.open(kFrameTimesFile, &why))
            g.frameTimesShown = 0;
        else
            std::fprintf(stderr, "quillmoor: the frame times cannot be written: %s\n", why.c_str());
    }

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
