#include "engine/platform/headless/offscreen_renderer.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#ifdef __linux__
#include <sched.h>
#endif

#include "engine/core/engine.h"
#include "engine/core/runner.h"
#include "engine/platform/options.h"
#include "engine/platform/sdl/leak_pause.h"

namespace qm {

namespace {

// Mesa's software rasteriser starts one thread per usable core. One more keeps the cores busy
// through the hand-overs between a frame's setup and its rasterising: on two cores the drawing
// benchmark's frame takes about 4 ms with two threads and 3.5 with three (one core: no change).
// Only while the environment leaves the choice open, and before any OpenGL driver is loaded.
void chooseRasteriserThreads() {
    static bool chosen = false;
    if (chosen) return;
    chosen = true;
    if (std::getenv("LP_NUM_THREADS")) return;
    int cores = SDL_GetCPUCount();
#ifdef __linux__
    cpu_set_t usable;
    if (sched_getaffinity(0, sizeof usable, &usable) == 0) cores = CPU_COUNT(&usable);
#endif
    setenv("LP_NUM_THREADS", std::to_string(cores + 1).c_str(), 0);
}

struct Surface {
    bool tried = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::string error;
};

// One surface per driver asked for ("opengl", "software"), made on first use.
Surface& surfaceFor(const std::string& driver) {
    static Surface gl, soft;
    Surface& s = driver == "software" ? soft : gl;
    if (s.tried) return s;
    s.tried = true;
    LeakCheckPause pause;
    // Headless means headless, whatever the environment asks for.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        s.error = std::string("cannot start the offscreen video driver: ") + SDL_GetError();
        return s;
    }
    const int w = runner().windowWidth() > 0 ? runner().windowWidth() : 960;
    const int h = runner().windowHeight() > 0 ? runner().windowHeight() : 640;
    if (driver != "software") {
        SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "opengl", SDL_HINT_OVERRIDE);
        s.window = SDL_CreateWindow("Quillmoor", 0, 0, w, h, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
        if (s.window) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_TARGETTEXTURE);
        if (!s.renderer) {
            std::fprintf(stderr,
                         "quillmoor: OpenGL is not available offscreen (%s); drawing with SDL's "
                         "software renderer\n",
                         SDL_GetError());
            if (s.window) SDL_DestroyWindow(s.window);
            s.window = nullptr;
        }
    }
    if (!s.renderer) {
        SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
        // SDL would back the window's pixels with an OpenGL texture, loading the very driver
        // this renderer does without.
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
        s.window = SDL_CreateWindow("Quillmoor", 0, 0, w, h, SDL_WINDOW_HIDDEN);
        if (s.window)
            s.renderer = SDL_CreateRenderer(s.window, -1,
                                            SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    if (!s.renderer) {
        s.error = std::string("cannot create an offscreen renderer: ") + SDL_GetError();
        return s;
    }
    if (platformVerbose()) {
        SDL_RendererInfo info;
        SDL_GetRendererInfo(s.renderer, &info);
        std::fprintf(stderr, "quillmoor: headless drawing with SDL's %s renderer\n", info.name);
    }
    return s;
}

}  // namespace

OffscreenRenderer::OffscreenRenderer(std::string driver) : driver_(std::move(driver)) {
    // Here rather than when the surface is made: back-ends are made at start-up, before the
    // program's other threads, and setenv must not race a getenv.
    if (driver_ != "software") chooseRasteriserThreads();
}

OffscreenRenderer::~OffscreenRenderer() = default;

bool OffscreenRenderer::start() {
    if (backend_) return true;
    Surface& s = surfaceFor(driver_);
    if (!s.renderer) {
        error_ = s.error;
        return false;
    }
    window_ = s.window;
    backend_ = std::make_unique<SdlRenderBackend>(s.renderer);
    return true;
}

void OffscreenRenderer::fitWindow() {
    // The virtual window follows the runner's window size (--window, or a test's choice).
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    const int want_w = runner().windowWidth(), want_h = runner().windowHeight();
    if (want_w > 0 && want_h > 0 && (w != want_w || h != want_h))
        SDL_SetWindowSize(window_, want_w, want_h);
}

void OffscreenRenderer::drawFrame(const DrawList& list) {
    if (!start()) return;
    fitWindow();
    backend_->drawFrame(list);
}

bool OffscreenRenderer::readPixels(std::vector<uint8_t>& rgba, int& w, int& h) {
    return backend_ && backend_->readPixels(rgba, w, h);
}

void OffscreenRenderer::forgetTexture(const Texture* tex) {
    if (backend_) backend_->forgetTexture(tex);
}

}  // namespace qm
