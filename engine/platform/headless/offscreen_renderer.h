// Headless drawing: the same SDL renderer as the window, on SDL's "offscreen" video driver
// (OpenGL through Mesa on a machine without a GPU; SDL's software renderer only when OpenGL
// cannot start). Nothing is created until the first picture is asked for, so a run that
// never takes a shot never starts a video system. The offscreen surface, once made, lives for
// the rest of the process and is shared by every OffscreenRenderer of the same driver: making
// a GL context is slow, and tearing one down unloads Mesa's driver. Making an "opengl" one
// sets LP_NUM_THREADS (Mesa's rasteriser threads) to one more than the usable cores, unless
// the environment already sets it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/sdl/sdl_renderer.h"

struct SDL_Window;
struct SDL_Renderer;

namespace qm {

class OffscreenRenderer : public RenderBackend {
public:
    // `driver`: "opengl" (with the software fallback) or "software" (benchmarks comparing).
    explicit OffscreenRenderer(std::string driver = "opengl");
    ~OffscreenRenderer() override;

    void drawFrame(const DrawList& list) override;
    void present() override {}
    bool readPixels(std::vector<uint8_t>& rgba, int& w, int& h) override;
    void forgetTexture(const Texture* tex) override;

    // Starts the surface now; false when no renderer could be made (the reason is in error()).
    bool start();
    bool started() const { return backend_ != nullptr; }
    SdlRenderBackend* backend() const { return backend_.get(); }
    const std::string& error() const { return error_; }

private:
    void fitWindow();
    std::string driver_;
    SDL_Window* window_ = nullptr;  // the shared surface
    std::unique_ptr<SdlRenderBackend> backend_;
    std::string error_;
};

}  // namespace qm
