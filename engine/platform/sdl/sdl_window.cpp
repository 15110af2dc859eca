#include "engine/platform/sdl/sdl_window.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/runner.h"
#include "engine/input/events.h"
#include "engine/platform/options.h"
#include "engine/platform/sdl/leak_pause.h"
#include "engine/platform/sdl/letterbox.h"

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
// Where EGL is at hand, X11 windows draw through it rather than GLX: an EGL window can be asked
// to keep its buffer's pixels through a swap, so a frame redraws only what changed. GLX has no
// such promise. Set as a default: SDL_VIDEO_X11_FORCE_EGL=0 in the environment still wins.
void* g_egl = nullptr;
bool preferEgl() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::string(driver) != "x11") return false;
    if (!g_egl) g_egl = SDL_LoadObject("libEGL.so.1");
    if (!g_egl) return false;
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    return SDL_GetHintBoolean(SDL_HINT_VIDEO_X11_FORCE_EGL, SDL_FALSE);
}

// Asks the current EGL surface (the renderer's window) to keep its pixels through a swap;
// true when it will. A GLX context has no current EGL surface, and so answers no.
bool keepPixelsThroughSwaps() {
    if (!g_egl) g_egl = SDL_LoadObject("libEGL.so.1");
    if (!g_egl) return false;
    using Display = void*;
    using Surface = void*;
    constexpr int kSwapBehavior = 0x3093, kBufferPreserved = 0x3094, kDraw = 0x3059;
    auto current = reinterpret_cast<Display (*)()>(SDL_LoadFunction(g_egl, "eglGetCurrentDisplay"));
    auto surface =
        reinterpret_cast<Surface (*)(int)>(SDL_LoadFunction(g_egl, "eglGetCurrentSurface"));
    auto setAttrib = reinterpret_cast<unsigned (*)(Display, Surface, int, int)>(
        SDL_LoadFunction(g_egl, "eglSurfaceAttrib"));
    auto query = reinterpret_cast<unsigned (*)(Display, Surface, int, int*)>(
        SDL_LoadFunction(g_egl, "eglQuerySurface"));
    if (!current || !surface || !setAttrib || !query) return false;
    Display d = current();
    Surface s = d ? surface(kDraw) : nullptr;
    if (!d || !s) return false;
    int behaviour = 0;
    return setAttrib(d, s, kSwapBehavior, kBufferPreserved) &&
           query(d, s, kSwapBehavior, &behaviour) && behaviour == kBufferPreserved;
}

bool isBackKey(SDL_Keycode k) {
    return k == SDLK_ESCAPE || k == SDLK_BACKSPACE || k == SDLK_AC_BACK;
}
}  // namespace

bool SdlWindow::open(const WindowOptions& o, std::string& error) {
    LeakCheckPause pause;
    // A touch screen's fingers are read as fingers; their mouse copies would double them.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    noDisplay_ = false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        noDisplay_ = true;
        error = std::string("cannot start the video system: ") + SDL_GetError();
        return false;
    }
    videoStarted_ = true;
    // Without a display SDL falls back to a driver that shows nothing, and the game would run
    // unseen at full speed; only a driver chosen on purpose (SDL_VIDEODRIVER, or its hint) is
    // taken.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") &&
        !(asked && driver == asked)) {
        noDisplay_ = true;
        error = "there is no display to show a window on";
        return false;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_OPENGL;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const auto openWith = [&] {
        applySurfaceAttributes();
        window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   o.width, o.height, flags);
        if (!window_) {
            // The display may not offer the asked-for surface (an X server without alpha).
            SDL_GL_ResetAttributes();
            window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                       SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
        }
        if (!window_) return;
        sdlRenderer_ =
            SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    };
    const bool egl = preferEgl();
    openWith();
    if (egl && !sdlRenderer_) {
        // EGL is installed but will not serve this display or driver: GLX, as without it. SDL
        // picks its OpenGL loader once per video start, so the video system starts again.
        if (window_) SDL_DestroyWindow(window_);
        window_ = nullptr;
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "0");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("cannot start the video system: ") + SDL_GetError();
            return false;
        }
        openWith();
    }
    if (!window_) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return false;
    }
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
    backend_->drawStraightToWindow(true);
    const bool kept = backend_->driverName() == "opengl" && keepPixelsThroughSwaps();
    backend_->windowKeepsFrames(kept);
    if (platformVerbose())
        std::fprintf(stderr, "quillmoor: drawing with SDL's %s renderer%s\n",
                     backend_->driverName().c_str(), kept ? ", redrawing only what changed" : "");
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    setSize(w, h);
    return true;
}

bool SdlWindow::takePixelsLost() {
    const bool lost = pixelsLost_;
    pixelsLost_ = false;
    // Drawn whole then, kept pixels or not: a resized buffer holds nothing of the last frame.
    if (lost && backend_) backend_->windowKeepsFrames(backend_->keepsFrames());
    return lost;
}

// Keeps the whole window's size for mapping events, but tells the runner only the picture's. With
// the aspect kept, a 1920 x 1080 window and a 960 x 640 design give the runner 1620 x 1080, and
// toDesign() takes the 150 pixel left bar off x first.
void SdlWindow::setSize(int w, int h) {
    width_ = w;
    height_ = h;
    const PixelBox box = designBox(w, h);
    runner().setWindowSize(box.w, box.h);
}

// Window positions to design points. A finger already down that slides onto a letterbox bar
// maps outside the design, where nothing is hit.
Vec2 SdlWindow::toDesign(float px, float py) const {
    const PixelBox box = designBox(width_, height_);
    return runner().windowToDesign(px - float(box.x), py - float(box.y));
}

// The bars are not the game's: a touch starts only on its picture.
bool SdlWindow::onPicture(float px, float py) const {
    // Both edges count as inside: a finger at 1.0 of the width lands on x = width_, one past the
    // last pixel, and must still be able to start a touch.
    const PixelBox box = designBox(width_, height_);
    return px >= float(box.x) && px <= float(box.x + box.w) && py >= float(box.y) &&
           py <= float(box.y + box.h);
}

void SdlWindow::toggleFullscreen() {
    if (!window_) return;
    // Without a window manager nobody moves the window to the screen's corner or gives it its
    // old size back, so the picture was cut off by the screen's edge, also after a second F11:
    // the window covers the screen first and comes back to its place and size afterwards.
    const bool leaving = isFullscreen();
    if (!leaving) {
        SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
        SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
        SDL_Rect screen;
        if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &screen) == 0) {
            SDL_SetWindowPosition(window_, screen.x, screen.y);
            SDL_SetWindowSize(window_, screen.w, screen.h);
        }
    }
    if (SDL_SetWindowFullscreen(window_, leaving ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        std::fprintf(stderr, "quillmoor: cannot switch the full screen: %s\n", SDL_GetError());
        if (!leaving) {
            SDL_SetWindowSize(window_, windowedW_, windowedH_);
            SDL_SetWindowPosition(window_, windowedX_, windowedY_);
        }
        return;
    }
    if (leaving && windowedW_ > 0 && windowedH_ > 0) {
        SDL_SetWindowSize(window_, windowedW_, windowedH_);
        SDL_SetWindowPosition(window_, windowedX_, windowedY_);
    }
    // Some drivers send no size change for this; the runner must not keep the old size.
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    setSize(w, h);
}

bool SdlWindow::isFullscreen() const {
    // The desktop full-screen flag contains the SDL_WINDOW_FULLSCREEN bit, so this one test holds
    // for both kinds.
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlWindow::close() {
    LeakCheckPause pause;
    // The order matters: the back-end destroys its textures while their renderer still exists, and
    // the renderer goes before its window. Cleared pointers and flags make a second call harmless.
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
    // A quit only sets the flag, so events queued behind it are still handled before the caller is
    // told to stop.
    return !quit_;
}

void SdlWindow::enterBackground() {
    // One minimise can arrive as several events (minimised, hidden); only the first pauses the
    // audio and calls the hook.
    if (background_) return;
    background_ = true;
    audio().pauseAll();
    if (hooks_.background) hooks_.background();
}

void SdlWindow::enterForeground() {
    if (!background_) return;
    background_ = false;
    // The reverse of enterBackground(): the hook runs first, and sound resumes after it.
    if (hooks_.foreground) hooks_.foreground();
    audio().resumeAll();
}

void SdlWindow::handle(const SDL_Event& e) {
    EventDispatcher& d = dispatcher();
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
                    setSize(e.window.data1, e.window.data2);
                    pixelsLost_ = true;
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    pixelsLost_ = true;
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    enterBackground();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                    enterForeground();
                    pixelsLost_ = true;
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
            if (mouseDown_ || fingerDown_ || !onPicture(float(e.button.x), float(e.button.y)))
                break;
            mouseDown_ = true;
            d.touchBegan(toDesign(float(e.button.x), float(e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            d.touchMoved(toDesign(float(e.motion.x), float(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (!mouseDown_) break;
            mouseDown_ = false;
            d.touchEnded(toDesign(float(e.button.x), float(e.button.y)));
            break;
        // Finger positions come normalised to 0..1 of the window.
        case SDL_FINGERDOWN:
            if (mouseDown_ || fingerDown_ ||
                !onPicture(e.tfinger.x * width_, e.tfinger.y * height_))
                break;
            fingerDown_ = true;
            finger_ = e.tfinger.fingerId;
            d.touchBegan(toDesign(e.tfinger.x * width_, e.tfinger.y * height_));
            break;
        case SDL_FINGERMOTION:
            if (!fingerDown_ || e.tfinger.fingerId != finger_) break;
            d.touchMoved(toDesign(e.tfinger.x * width_, e.tfinger.y * height_));
            break;
        case SDL_FINGERUP:
            if (!fingerDown_ || e.tfinger.fingerId != finger_) break;
            fingerDown_ = false;
            d.touchEnded(toDesign(e.tfinger.x * width_, e.tfinger.y * height_));
            break;
        case SDL_KEYDOWN:
            if (e.key.repeat) break;
            if (isBackKey(e.key.keysym.sym)) d.keyPressed(KeyCode::Back);
            if (e.key.keysym.sym == SDLK_F11) toggleFullscreen();
            break;
        case SDL_KEYUP:
            if (isBackKey(e.key.keysym.sym)) d.keyReleased(KeyCode::Back);
            break;
        default:
            break;
    }
}

}  // namespace qm
