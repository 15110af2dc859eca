// The desktop window: a resizable SDL2 window with its renderer, and the event pump that turns
// mouse, finger and key events into the engine's input in design space.
//
// - The mouse (left button) and the first finger on a touch screen are the one finger; the
//   touch screen's synthetic mouse events are ignored so nothing arrives twice.
// - Escape, Backspace and the Android back key are the back key (code 6), pressed and released.
// - F11 switches between the window and the full screen (the desktop's own resolution).
// - A resize tells the scene runner the new size of the design's box (the whole window, or
//   the letterbox with `--keep-aspect`), so touches keep mapping exactly onto the design; a
//   touch that starts on a letterbox bar is no touch.
// - Closing the window asks the program to quit. Minimising or hiding the window (or the
//   system's background notice) sends the game to the background as a phone does when the
//   game leaves the screen: sound paused, then the background hook; restoring or showing it
//   calls the foreground hook and resumes the sound. Focus alone changes nothing, so a run in
//   a window never depends on a window manager. In the background the program neither draws
//   nor presents.
// - The window class (X11 WM_CLASS, Wayland app id) is SDL's default, the program's name
//   "quillmoor", which the desktop entry names as its StartupWMClass.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/geometry.h"
#include "engine/platform/sdl/sdl_renderer.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace qm {

struct WindowOptions {
    int width = 960, height = 640;
    bool fullscreen = false;
    std::string title = "Quillmoor";
};

class SdlWindow {
public:
    struct Hooks {
        std::function<void()> background, foreground;
    };

    SdlWindow() = default;
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Opens the window and its renderer; on failure `error` says why, and noDisplay() whether
    // there was no display to show it on at all.
    bool open(const WindowOptions& options, std::string& error);
    bool noDisplay() const { return noDisplay_; }
    void close();
    void setHooks(Hooks h) { hooks_ = std::move(h); }

    // Delivers every pending event; returns false once the window has been closed.
    bool pumpEvents();
    // One event (tests feed synthetic ones).
    void handle(const SDL_Event& e);
    bool quitRequested() const { return quit_; }
    bool inBackground() const { return background_; }
    // Whether the window's pixels were lost or resized since the last call (exposed, resized,
    // shown again): the next frame must be drawn even if nothing in it changed.
    bool takePixelsLost();

    SdlRenderBackend* renderer() const { return backend_.get(); }
    SDL_Window* window() const { return window_; }

    // Full screen on or off (F11); does nothing before the window is open.
    void toggleFullscreen();
    bool isFullscreen() const;

private:
    void enterBackground();
    void enterForeground();
    void setSize(int w, int h);
    Vec2 toDesign(float px, float py) const;
    bool onPicture(float px, float py) const;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<SdlRenderBackend> backend_;
    Hooks hooks_;
    bool quit_ = false;
    bool background_ = false;
    bool pixelsLost_ = true;
    bool mouseDown_ = false;
    bool fingerDown_ = false;
    long long finger_ = 0;
    bool videoStarted_ = false;
    bool noDisplay_ = false;
    int windowedW_ = 0, windowedH_ = 0, windowedX_ = 0, windowedY_ = 0;  // before full screen
    int width_ = 960, height_ = 640;  // the window in its own coordinates
};

}  // namespace qm
