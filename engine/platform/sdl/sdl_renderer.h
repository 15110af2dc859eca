// The one drawing back-end: SDL's 2D renderer fed the frame's textured triangles with
// SDL_RenderGeometry, the 960 x 640 design stretched to the output on each axis.
//
// A frame is drawn into a target texture of the output's size and copied to the window on
// present(), so readPixels() always sees the last drawn frame, before or after presenting.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/draw_list.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace qm {

class SdlRenderBackend : public RenderBackend {
public:
    // Does not own the renderer; the window (or the offscreen surface) does, and it must
    // outlive this back-end.
    explicit SdlRenderBackend(SDL_Renderer* renderer);
    ~SdlRenderBackend() override;

    void drawFrame(const DrawList& list) override;
    void present() override;
    bool readPixels(std::vector<uint8_t>& rgba, int& w, int& h) override;
    void forgetTexture(const Texture* tex) override;

    // Waits until the GPU has finished the frame (benchmarks).
    void finish();
    // "opengl", "software", ...
    std::string driverName() const;
    size_t gpuTextureCount() const { return gpu_.size(); }

private:
    struct Gpu {
        SDL_Texture* texture = nullptr;
        bool opaque = false;  // every pixel has alpha 255
    };
    Gpu* gpuTexture(const Texture* tex);
    bool ensureTarget(int w, int h);

    SDL_Renderer* renderer_;
    SDL_Texture* target_ = nullptr;
    int targetW_ = 0, targetH_ = 0;
    bool drawn_ = false;
    std::vector<SDL_Vertex> vertices_;
    // Keyed by the picture; Texture::backendHandle points at the entry, which tells a live
    // entry from a stale key left by a picture that died while another back-end was current.
    std::unordered_map<const Texture*, std::unique_ptr<Gpu>> gpu_;
    void (*glFinish_)() = nullptr;
};

}  // namespace qm
