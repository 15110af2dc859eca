// The one drawing back-end: SDL's 2D renderer fed the frame's textured triangles with
// SDL_RenderGeometry, the 960 x 640 design stretched to the output on each axis.
//
// In a window a frame is drawn straight into the window's back buffer, where readPixels() finds
// it until present() (a capture or recording reads it between the two). Headless, or when asked,
// a frame is drawn into a target texture of the output's size, copied to the window on present(),
// so readPixels() sees the last drawn frame before or after presenting. The copy costs Mesa's
// software rasteriser a second fill of every pixel. Where the window keeps its buffer's pixels
// through a present, a frame drawn straight redraws only the areas that changed, each clipped.
//
// Pictures are filtered linearly, except where a batch lays a picture's texels one to one on
// whole pixels: there nearest sampling gives the same pixels and costs Mesa's software
// rasteriser about half as much. A frame that starts with an opaque picture covering the
// whole output texel for pixel (a backdrop at the design size) starts as a copy of that
// picture, made by OpenGL without drawing, in place of the clear and the full-screen quad.
//
// Once a picture has a GPU copy and OpenGL can copy between textures, its CPU pixels are
// released: a second copy for the other filter comes from the first on the GPU (a backdrop's
// copy in the frame's format is made before they go). The linear copy sent ahead is replaced,
// not kept beside, when the picture's first drawing wants the nearest one. Pictures the texture
// cache has decoded ahead are sent to the GPU at the start of a frame, for at most a few
// milliseconds a frame, before they are first drawn.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/platform/sdl/letterbox.h"
#include "engine/render/damage.h"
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

    // Draws into the window itself rather than a target texture (off by default).
    void drawStraightToWindow(bool on) {
        straight_ = on;
        damage_.forget();
    }
    // The window's buffer keeps its pixels through a present (a preserved swap): a frame drawn
    // straight to it then redraws only what changed since the frame before.
    void windowKeepsFrames(bool on) {
        keepsFrames_ = on;
        damage_.forget();
    }
    bool keepsFrames() const { return keepsFrames_; }
    // How many changed areas the last frame redrew; -1 when it was drawn whole.
    int areasDrawn() const { return areasDrawn_; }

    // Waits until the GPU has finished the frame (benchmarks).
    void finish();
    // "opengl", "software", ...
    std::string driverName() const;
    size_t gpuTextureCount() const { return gpu_.size(); }
    // The SDL textures those pictures hold (a picture drawn with both filters holds two).
    size_t gpuCopyCount() const;

private:
    struct Gpu {
        bool usable = false;  // the pixels could be read; otherwise the picture draws nothing
        bool opaque = false;  // every pixel has alpha 255
        // The picture on the GPU, each copy made on first use. Two copies rather than one
        // switched between modes: SDL applies a scale mode at once, not in draw order, and
        // rebinds the texture behind its own bookkeeping when it does.
        SDL_Texture* linear = nullptr;
        SDL_Texture* nearest = nullptr;
        bool aheadOnly = false;  // the linear copy was sent ahead and has not been drawn yet
        // For copying into the frame: the frame's pixel format, and its OpenGL name.
        SDL_Texture* copy = nullptr;
        unsigned copyName = 0;
    };
    Gpu* gpuTexture(const Texture* tex);
    SDL_Texture* sdlTexture(const Texture* tex, Gpu& gpu, bool nearest);
    static void destroy(Gpu& gpu);
    bool ensureTarget(int w, int h);
    bool copyCover(const DrawList& list, const Batch& b, int outW, int outH);
    bool gpuCopy(SDL_Texture* from, SDL_Texture* to, int w, int h);
    void uploadAhead();
    void drawBatches(const DrawList& list, const Batch* cover, const PixelArea* within = nullptr);
    void drawAreas(const DrawList& list);
    unsigned glName(SDL_Texture* tex);

    SDL_Renderer* renderer_;
    SDL_Texture* target_ = nullptr;
    int targetW_ = 0, targetH_ = 0;
    bool drawn_ = false;
    bool straight_ = false;
    bool keepsFrames_ = false;
    FrameDamage damage_;
    int areasDrawn_ = -1;
    std::vector<PixelArea> areas_;
    std::vector<int> areaIndices_;  // a batch's quads inside one changed area
    bool software_ = false;         // SDL's software renderer
    PixelBox straightBox_{};        // where the frame lies in the window
    std::vector<SDL_Vertex> vertices_;
    // Keyed by the picture; Texture::backendHandle points at the entry, which tells a live
    // entry from a stale key left by a picture that died while another back-end was current.
    std::unordered_map<const Texture*, std::unique_ptr<Gpu>> gpu_;
    void (*glFinish_)() = nullptr;
    void (*glFlush_)() = nullptr;
    // OpenGL entry points for copyCover (null: never copy).
    void (*glCopyImageSubData_)(unsigned, unsigned, int, int, int, int, unsigned, unsigned, int,
                                int, int, int, int, int, int) = nullptr;
    void (*glGetIntegerv_)(unsigned, int*) = nullptr;
    unsigned (*glGetError_)() = nullptr;
    unsigned targetName_ = 0;
};

}  // namespace qm
