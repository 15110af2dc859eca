// The desktop program: options, the choice of back-ends, the hand-over to the application,
// and the host of the frame loop (real time in a window, a virtual clock headless).
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <memory>
#include <optional>
#include <regex>
#include <thread>

#include "app/AppDelegate.h"
#include "app/ContentPaths.h"
#include "app/Keys.h"
#include "engine/audio/audio.h"
#include "engine/automation/script.h"
#include "engine/automation/script_player.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/frame_loop.h"
#include "engine/core/log.h"
#include "engine/core/memory.h"
#include "engine/core/random.h"
#include "engine/core/runner.h"
#include "engine/core/settings.h"
#include "engine/core/texture.h"
#include "engine/core/trace.h"
#include "engine/net/http.h"
#include "engine/platform/curl/curl_transport.h"
#include "engine/platform/desktop/content_root.h"
#include "engine/platform/desktop/frame_recorder.h"
#include "engine/platform/desktop/java_side.h"
#include "engine/platform/desktop/url_opener.h"
#include "engine/platform/headless/audio_silent.h"
#include "engine/platform/headless/offscreen_renderer.h"
#include "engine/platform/options.h"
#include "engine/platform/sdl/audio_mixer.h"
#include "engine/platform/sdl/image_codec.h"
#include "engine/platform/sdl/letterbox.h"
#include "engine/platform/sdl/sdl_window.h"
#include "engine/timeline/scene_file.h"
#include "promo/Outside.h"
#include "promo/Promotion.h"

namespace {

// The help text in main promises these numbers to whoever calls the program, so the two must
// change together.
enum ExitCode { kOk = 0, kFailed = 1, kBadOptions = 2, kScriptError = 3 };

// CLI11 writes straight into these fields through the references bound in main, so the initial
// values are what holds when an option is not given. Where capture_default_str is used, the help
// prints them too.
struct Options {
    bool headless = false;
    std::string script, trace, shots = "shots";
    uint32_t seed = 0;
    std::string dataDir, content = qm::desktop::defaultContentRoot();
    int windowW = 960, windowH = 640;
    bool realtime = false, fullscreen = false, verbose = false;
    std::string ads = "none";  // as on a device without the ad service
    bool keepAspect = false;
    std::string record;
    int recordFps = 30;
    std::string promoServer, privacyUrl;  // none: no promotion request, the shipped policy page
    std::optional<bool> parentalGate;     // unset: as stored (off on a fresh install)
    std::string frameTimes;
};

// An absolute XDG_DATA_HOME wins: "/data" gives "/data/quillmoor". A relative one such as "data"
// is passed over for HOME. With HOME unset or empty the result is the relative ".quillmoor", which
// main puts behind the current folder.
std::string defaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/')
        return std::string(x) + "/quillmoor";
    if (const char* h = std::getenv("HOME"); h && *h)
        return std::string(h) + "/.local/share/quillmoor";
    return ".quillmoor";
}

// "-" takes standard input up to its end, so a piped script has to be complete before the game
// starts. A file is read with the limit kMaxReadBytes.
bool readScript(const std::string& path, std::string& text, std::string& why) {
    if (path == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        return !std::cin.bad();
    }
    return qm::Files::readWholeFile(path, text, qm::Files::kMaxReadBytes, &why);
}

void setAudioBackend(bool headless) {
    std::unique_ptr<qm::AudioBackend> backend;
    // Headless runs never try the mixer, so they need no sound device. In a window a null mixer
    // falls through to the silent back-end, and the audio engine gets a back-end either way.
    if (!headless) backend = qm::makeMixerAudioBackend();
    if (!backend) backend = qm::makeSilentAudioBackend();  // no device: the game plays silently
    qm::audio().setBackend(std::move(backend));
}

// Keeps frames 1/60 s apart on the wall clock; a long stall is not made up for in a rush.
class Pacer {
public:
    explicit Pacer(double interval) : interval_(std::chrono::duration<double>(interval)) {}
    void wait() {
        const auto now = Clock::now();
        // A zero next_ marks the first call. Being up to 250 ms late keeps the old schedule: at
        // 16.7 ms a frame, a 100 ms delay is worked off by about six frames that do not sleep. A
        // 300 ms delay starts a new schedule from now instead.
        if (next_ == Clock::time_point{} || now - next_ > std::chrono::milliseconds(250))
            next_ = now;
        // The deadline advances from the previous deadline and not from the present moment, so
        // small oversleeps do not add up to a slower frame rate.
        next_ += std::chrono::duration_cast<Clock::duration>(interval_);
        if (next_ > now) std::this_thread::sleep_until(next_);
    }

private:
    using Clock = std::chrono::steady_clock;
    std::chrono::duration<double> interval_;
    Clock::time_point next_{};
};

int finish(int code) {
    qm::trace().emit("exit", {{"code", code}});
    if (!qm::trace().close()) {
        std::fprintf(stderr,
                     "quillmoor: the trace could not be written whole (is the disk full?)\n");
        if (code == kOk) code = kBadOptions;
    }
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();
    qm::keepLargeBlocksApart();
    Options o;
    CLI::App cli{
        "Quillmoor: the game, or a script playing it.\n"
        "Exit status: 0 done, 1 failed to start, 2 bad options, 3 script error."};
    cli.set_version_flag("--version", "quillmoor " QM_VERSION);
    // An empty value is never what was meant (`--script ''` would run headless for ever).
    const CLI::Validator given(
        [](std::string& v) -> std::string { return v.empty() ? "an empty value" : ""; }, "",
        "not empty");
    cli.add_flag("--headless", o.headless, "No window and no audio device; a virtual frame clock");
    cli.add_option("--script", o.script, "Play the commands of FILE ('-': standard input)")
        ->check(given)
        ->type_name("FILE");
    cli.add_option("--trace", o.trace,
                   "Write the trace, one JSON object a line, to FILE ('-': standard output)")
        ->check(given)
        ->type_name("FILE");
    cli.add_option("--shots", o.shots, "Folder for the pictures of 'shot' (created if missing)")
        ->check(given)
        ->type_name("DIR")
        ->capture_default_str();
    CLI::Option* seedOption =
        cli.add_option("--seed", o.seed,
                       "Seed of the game's pseudo-random numbers (default: from the clock)")
            ->check(given)
            ->type_name("N");
    cli.add_option("--data-dir", o.dataDir,
                   "Writable folder (settings, captures); default " + defaultDataDir())
        ->check(given)
        ->type_name("DIR");
    cli.add_option("--content", o.content, "Root of the prepared content")
        ->check(given)
        ->type_name("DIR")
        ->capture_default_str();
    std::string window;
    cli.add_option("--window", window, "Window size in pixels, e.g. 1280x720 (default 960x640)")
        ->type_name("WxH")
        ->check([](const std::string& v) -> std::string {
            static const std::regex re("^([1-9][0-9]{0,4})x([1-9][0-9]{0,4})$");
            std::smatch m;
            if (!std::regex_match(v, m, re) || std::stoi(m[1]) > 16384 || std::stoi(m[2]) > 16384)
                return "expected WxH with sizes from 1 to 16384, e.g. 1280x720";
            return "";
        });
    cli.add_flag("--realtime", o.realtime, "Headless, keep frames 1/60 s apart on the wall clock");
    cli.add_flag("--fullscreen", o.fullscreen, "Start on the full screen (F11 switches back)");
    cli.add_flag("--keep-aspect", o.keepAspect,
                 "Keep the design's shape in any window, with black bars (default: stretch)");
    cli.add_option("--record", o.record,
                   "Write every frame as DIR/000000.png, 000001.png, ... (DIR empty or new)")
        ->check(given)
        ->type_name("DIR");
    cli.add_option("--record-fps", o.recordFps, "Pictures a second of game time for --record")
        ->type_name("N")
        ->check(CLI::Range(1, 60))
        ->capture_default_str();
    cli.add_flag("--verbose", o.verbose, "Log lines and platform notes on standard error");
    cli.add_option("--ads", o.ads, "Desktop stand-in for ads: none or simulated")
        ->check(CLI::IsMember({"none", "simulated"}))
        ->capture_default_str();
    auto webAddress = [](const std::string& v) -> std::string {
        return qm::net::isFetchableUrl(v) ? "" : "expected an http:// or https:// address";
    };
    cli.add_option("--promo-server", o.promoServer,
                   "Promotion server, e.g. http://127.0.0.1:8765 (default: none, no requests)")
        ->type_name("URL")
        ->check(webAddress);
    cli.add_option("--privacy-url", o.privacyUrl,
                   "Privacy-policy page (default: the page shipped with the content)")
        ->type_name("URL")
        ->check(webAddress);
    cli.add_flag_function(
           "--parental-gate,!--no-parental-gate", [&o](int64_t n) { o.parentalGate = n > 0; },
           "Ask a grown-up's question before any address leaves the game (stored)")
        ->disable_flag_override();  // "--parental-gate=abc" is a mistake, not a number
    cli.add_option("--frame-times", o.frameTimes,
                   "Write one line per frame to FILE: frame, game time, wall times of update, "
                   "drawing and presenting")
        ->check(given)
        ->type_name("FILE");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int rc = cli.exit(e);
        return rc == 0 ? 0 : kBadOptions;
    } catch (const std::exception& e) {
        // The parser's own conversions can still throw on a value it did not expect.
        std::fprintf(stderr, "quillmoor: a value on the command line was not understood (%s)\n",
                     e.what());
        return kBadOptions;
    }
    if (!window.empty()) std::sscanf(window.c_str(), "%dx%d", &o.windowW, &o.windowH);
    if (o.dataDir.empty()) o.dataDir = defaultDataDir();
    if (!o.dataDir.empty() && o.dataDir[0] != '/') {
        // Paths under the writable folder are handed around as names; relative ones would be
        // looked up in the content.
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd)) o.dataDir = std::string(cwd) + "/" + o.dataDir;
    }
    qm::setDesktopAdsMode(o.ads);
    qm::setPlatformVerbose(o.verbose);
    qm::setKeepAspect(o.keepAspect);
    qm::setVerboseLog(o.verbose);

    qm::EngineServices& services = qm::initEngine();
    std::string why;
    if (!o.trace.empty() && !qm::trace().open(o.trace, &why)) {
        std::fprintf(stderr, "quillmoor: cannot write the trace to %s: %s\n", o.trace.c_str(),
                     why.c_str());
        return kBadOptions;
    }
    qm::FrameTimeLog frameTimes;
    if (!o.frameTimes.empty() && !frameTimes.open(o.frameTimes, &why)) {
        std::fprintf(stderr, "quillmoor: cannot write the frame times to %s: %s\n",
                     o.frameTimes.c_str(), why.c_str());
        return finish(kBadOptions);
    }
    qm::trace().setClock([] { return qm::runner().gameTime(); });
    qm::seedRandom(seedOption->count() ? o.seed : uint32_t(std::time(nullptr)));

    // The whole script is read and checked before anything starts.
    std::optional<qm::automation::Script> script;
    if (!o.script.empty()) {
        std::string text, error, why;
        if (!readScript(o.script, text, why)) {
            std::fprintf(stderr, "quillmoor: cannot read the script %s: %s\n", o.script.c_str(),
                         why.c_str());
            return finish(kScriptError);
        }
        script.emplace();
        if (!qm::automation::parseScript(text, o.script, *script, error)) {
            std::fprintf(stderr, "quillmoor: %s\n", error.c_str());
            return finish(kScriptError);
        }
    }

    // A game started on no content would be a black window that exits 0.
    if (std::string why; !holdsContent(o.content, why)) {
        std::fprintf(stderr, "quillmoor: the content folder %s %s; give --content DIR\n",
                     o.content.c_str(), why.c_str());
        return finish(kBadOptions);
    }
    qm::files().setContentRoot(o.content);
    qm::files().setWritablePath(o.dataDir);
    if (!qm::Files::makeDirs(o.dataDir)) {
        std::fprintf(stderr, "quillmoor: cannot create the data folder %s\n", o.dataDir.c_str());
        return finish(kFailed);
    }
    qm::settings().open(o.dataDir + "/settings.json");
    // Set from the options at every launch, so that an address given once does not linger in
    // later runs (nothing is written when there is nothing to change).
    for (const auto& [key, value] :
         {std::pair{keys::promoServer, o.promoServer}, std::pair{keys::privacyUrl, o.privacyUrl}})
        if (qm::settings().getStringForKey(key, "") != value)
            qm::settings().setStringForKey(key, value);
    if (o.parentalGate) qm::settings().setBoolForKey(keys::parentalGate, *o.parentalGate);
    qm::installSdlImageCodec();
    qm::runner().setWindowSize(o.windowW, o.windowH);

    AppDelegate app;
    app.initGLContextAttrs();

    // Back-ends. Declared after the engine so they outlive nothing that points at them.
    qm::SdlWindow win;
    // Headless, a run that shows no picture to anyone (no shot, no recording) draws only its
    // captures, a few frames in all: SDL's software renderer makes those without loading
    // OpenGL, whose start costs more time and memory than the rest of such a run.
    const bool picturesShown =
        !o.record.empty() ||
        (script && std::any_of(script->commands.begin(), script->commands.end(),
                               [](const qm::automation::Command& c) {
                                   return c.op == qm::automation::Op::Shot;
                               }));
    qm::OffscreenRenderer offscreen(o.headless && !picturesShown ? "software" : "opengl");
    // Leaves first: the engine's pictures let go of the back-ends before those close.
    struct EngineGuard {
        ~EngineGuard() {
            if (qm::engineOrNull()) qm::engine().renderer = nullptr;
            qm::shutdownEngine();
        }
    } engineGuard;
    if (o.headless) {
        services.renderer = &offscreen;
    } else {
        qm::WindowOptions wo;
        wo.width = o.windowW;
        wo.height = o.windowH;
        wo.fullscreen = o.fullscreen;
        std::string error;
        if (!win.open(wo, error)) {
            if (win.noDisplay()) {
                // Nothing could be seen: say how to play without a window instead.
                std::fprintf(stderr,
                             "quillmoor: %s (is DISPLAY or WAYLAND_DISPLAY set?).\n"
                             "To play without a window, give a script and take pictures:\n"
                             "  quillmoor --headless --script FILE --shots DIR\n"
                             "(see docs/automation.md; tests/scenarios holds scripts that play "
                             "every level)\n",
                             error.c_str());
                return finish(kBadOptions);
            }
            std::fprintf(stderr, "quillmoor: %s (try --headless)\n", error.c_str());
            return finish(kFailed);
        }
        services.renderer = win.renderer();
        // Every screen of a window is drawn: its pictures are decoded while it is built.
        qm::textures().setDecodeAhead(true);
        // A screen's build looks up each of its pictures and files: listed once here, the
        // content answers without asking the file system up to six times a name.
        if (!qm::files().indexContent())
            qm::log("content: %s cannot be listed", qm::files().contentRoot().c_str());
        win.setHooks({[&app] { app.applicationDidEnterBackground(); },
                      [&app] { app.applicationWillEnterForeground(); }});
    }
    setAudioBackend(o.headless);
    qm::desktop::installJavaSide();
    promo::installParentalGate();
    // Headless runs are tests and demos: an address is traced and logged, no browser opens.
    if (o.headless)
        qm::desktop::setSpawnFunction([](const std::vector<std::string>&) { return true; });
    struct JavaSideGuard {
        ~JavaSideGuard() { qm::desktop::uninstallJavaSide(); }
    } javaSideGuard;
    // The network leaves before the engine: its thread hands nothing more to the main thread.
    qm::net::setTransport(qm::makeCurlTransport());
    struct NetGuard {
        ~NetGuard() {
            qm::net::HttpClient::destroyInstance();
            promo::Promotion::destroyInstance();
            qm::net::setTransport(nullptr);
        }
    } netGuard;
    std::unique_ptr<qm::automation::ScriptPlayer> player;
    if (script)
        player = std::make_unique<qm::automation::ScriptPlayer>(
            std::move(*script), o.shots,
            qm::automation::ScriptPlayer::Hooks{[&app] { app.applicationDidEnterBackground(); },
                                                [&app] { app.applicationWillEnterForeground(); }});

    std::optional<qm::FrameRecorder> recorder;
    if (!o.record.empty()) {
        recorder.emplace(o.record, o.recordFps);
        if (!recorder->start()) {
            std::fprintf(stderr, "quillmoor: %s\n", recorder->error().c_str());
            return finish(kFailed);
        }
    }

    qm::FrameLoop loop(
        {o.headless ? std::function<bool()>{} : [&win] { return win.pumpEvents(); },
         // A window in the background (minimised or hidden) draws and presents nothing.
         [&]() -> qm::RenderBackend* {
             return o.headless || win.inBackground() ? nullptr : win.renderer();
         },
         [&](std::string& error) {
             if (!recorder) return true;
             qm::RenderBackend& drawer =
                 o.headless ? static_cast<qm::RenderBackend&>(offscreen) : *win.renderer();
             if (recorder->frame(qm::runner().gameTime(), drawer, !o.headless)) return true;
             error = recorder->error();
             return false;
         },
         o.headless ? std::function<bool()>{} : [&win] { return win.takePixelsLost(); },
         bool(recorder)});
    loop.setScript(player.get());
    loop.setFrameTimes(&frameTimes, started);
    // "Yes" in the exit dialog: the loop stops at the end of this frame and the run ends with 0.
    promo::setQuitHandler([&loop] { loop.quit(); });

    int code = kOk;
    if (!app.applicationDidFinishLaunching()) {
        std::fprintf(stderr, "quillmoor: the application did not start\n");
        code = kFailed;
    } else if (!o.headless) {
        // The scene files are read and checked beside the first screens (the search paths are
        // set now), not in the frame that builds the screen using them.
        qm::SceneFile::readAhead(qm::files().contentRoot().empty() ? "."
                                                                   : qm::files().contentRoot());
    }

    Pacer pacer(qm::runner().getAnimationInterval());
    const bool paced = !o.headless || o.realtime;
    if (code == kOk) {
        while (loop.step()) {
            // A trace or frame-time line that could not be written ends the run (status 2).
            if (qm::trace().failed() || frameTimes.failed()) break;
            if (paced) pacer.wait();
        }
        if (loop.end() == qm::FrameLoop::End::ScriptFailed) code = kScriptError;
        if (loop.end() == qm::FrameLoop::End::HostFailed) code = kFailed;
        if (!loop.error().empty()) std::fprintf(stderr, "quillmoor: %s\n", loop.error().c_str());
    }
    // A tool reading the trace or the frame times must not take a cut-short file for a run.
    if (frameTimes.isOpen() && !frameTimes.close()) {
        std::fprintf(stderr, "quillmoor: the frame times in %s are incomplete\n",
                     o.frameTimes.c_str());
        if (code == kOk) code = kBadOptions;
    }
    if (!qm::settings().flush()) {
        qm::reportSaveFailure("settings", o.dataDir + "/settings.json");
        if (code == kOk) code = kFailed;
    }
    return finish(code);
}
