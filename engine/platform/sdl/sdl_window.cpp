#include "engine/platform/sdl/sdl_window.h"

#include <SDL.h>

#include <cstdio>

#include "engine/core/engine.h"
#include "engine/core/runner.h"
#include "engine/input/events.h"
#include "engine/platform/options.h"
#include "engine/platform/sdl/leak_pause.h"

namespace qm {

SdlWindow::~SdlWindow() { close(); }

namespace {
void applySurfaceAttributes() {
    const SurfaceAttributes& a = surfaceAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencil);
}
}  // namespace

bool SdlWindow::open(const WindowOptions& o, std::string& error) {
    LeakCheckPause pause;
    // A touch screen's fingers are read as fingers; their mouse copies would double them.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start the video system: ") + SDL_GetError();
        return false;
    }
    videoStarted_ = true;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_OPENGL;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    applySurfaceAttributes();
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               o.width, o.height, flags);
    if (!window_) {
        // The display may not offer the asked-for surface (an X server without alpha).
        SDL_GL_ResetAttributes();
        window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   o.width, o.height, flags);
    }
    if (!window_) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return false;
    }
    sdlRenderer_ =
        SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!sdlRenderer_) {
        std::fprintf(stderr, "quillmoor: no accelerated renderer (%s); drawing in software\n",
                     SDL_GetError());
        sdlRenderer_ =
            SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    if (!sdlRenderer_) {
        error = std::string("cannot create a renderer: ") + SDL_GetError();
        return false;
    }
    backend_ = std::make_unique<SdlRenderBackend>(sdlRenderer_);
    if (platformVerbose())
        std::fprintf(stderr, "quillmoor: drawing with SDL's %s renderer\n",
                     backend_->driverName().c_str());
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    runner().setWindowSize(w, h);
    return true;
}

void SdlWindow::close() {
    LeakCheckPause pause;
    backend_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    sdlRenderer_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    videoStarted_ = false;
}

bool SdlWindow::pumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    return !quit_;
}

void SdlWindow::enterBackground() {
    if (background_) return;
    background_ = true;
    if (hooks_.background) hooks_.background();
}

void SdlWindow::enterForeground() {
    if (!background_) return;
    background_ = false;
    if (hooks_.foreground) hooks_.foreground();
}

void SdlWindow::handle(const SDL_Event& e) {
    EventDispatcher& d = dispatcher();
    const SceneRunner& r = runner();
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            enterBackground();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            enterForeground();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    runner().setWindowSize(e.window.data1, e.window.data2);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    enterBackground();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    enterForeground();
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    quit_ = true;
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (mouseDown_ || fingerDown_) break;
            mouseDown_ = true;
            d.touchBegan(r.windowToDesign(float(e.button.x), float(e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            d.touchMoved(r.windowToDesign(float(e.motion.x), float(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (!mouseDown_) break;
            mouseDown_ = false;
            d.touchEnded(r.windowToDesign(float(e.button.x), float(e.button.y)));
            break;
        // Finger positions come normalised to 0..1 of the window.
        case SDL_FINGERDOWN:
            if (mouseDown_ || fingerDown_) break;
            fingerDown_ = true;
            finger_ = e.tfinger.fingerId;
            d.touchBegan(
                r.windowToDesign(e.tfinger.x * r.windowWidth(), e.tfinger.y * r.windowHeight()));
            break;
        case SDL_FINGERMOTION:
            if (!fingerDown_ || e.tfinger.fingerId != finger_) break;
            d.touchMoved(
                r.windowToDesign(e.tfinger.x * r.windowWidth(), e.tfinger.y * r.windowHeight()));
            break;
        case SDL_FINGERUP:
            if (!fingerDown_ || e.tfinger.fingerId != finger_) break;
            fingerDown_ = false;
            d.touchEnded(
                r.windowToDesign(e.tfinger.x * r.windowWidth(), e.tfinger.y * r.windowHeight()));
            break;
        case SDL_KEYDOWN:
            if (e.key.repeat) break;
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
                d.keyPressed(KeyCode::Back);
            break;
        case SDL_KEYUP:
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
                d.keyReleased(KeyCode::Back);
            break;
        default:
            break;
    }
}

}  // namespace qm
