#include "engine/platform/sdl/sdl_renderer.h"

#include <SDL.h>

#include "engine/core/engine.h"
#include "engine/core/runner.h"
#include "engine/core/texture.h"
#include "engine/platform/sdl/leak_pause.h"

namespace qm {

SdlRenderBackend::SdlRenderBackend(SDL_Renderer* renderer) : renderer_(renderer) {
    if (driverName() == "opengl")
        glFinish_ = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
}

SdlRenderBackend::~SdlRenderBackend() {
    for (auto& [tex, gpu] : gpu_)
        if (gpu->texture) SDL_DestroyTexture(gpu->texture);
    gpu_.clear();
    if (target_) SDL_DestroyTexture(target_);
}

std::string SdlRenderBackend::driverName() const {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) != 0 || !info.name) return "";
    return info.name;
}

void SdlRenderBackend::forgetTexture(const Texture* tex) {
    auto it = gpu_.find(tex);
    if (it == gpu_.end()) return;
    if (it->second->texture) SDL_DestroyTexture(it->second->texture);
    gpu_.erase(it);
    const_cast<Texture*>(tex)->backendHandle = nullptr;
}

SdlRenderBackend::Gpu* SdlRenderBackend::gpuTexture(const Texture* tex) {
    auto it = gpu_.find(tex);
    if (it != gpu_.end() && tex->backendHandle == it->second.get()) return it->second.get();
    if (it != gpu_.end()) {
        // A picture at a dead picture's address: the old GPU copy is not its picture.
        if (it->second->texture) SDL_DestroyTexture(it->second->texture);
        gpu_.erase(it);
    }
    auto gpu = std::make_unique<Gpu>();
    const std::vector<uint8_t>& px = tex->pixels();
    const int w = tex->width(), h = tex->height();
    if (!px.empty() && px.size() == size_t(w) * size_t(h) * 4) {
        gpu->texture =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
        if (gpu->texture) {
            SDL_UpdateTexture(gpu->texture, nullptr, px.data(), w * 4);
            SDL_SetTextureScaleMode(gpu->texture, SDL_ScaleModeLinear);
            gpu->opaque = true;
            for (size_t i = 3; i < px.size() && gpu->opaque; i += 4) gpu->opaque = px[i] == 255;
        }
    }
    // An undecodable picture keeps an empty entry so it is not retried every frame.
    Gpu* out = gpu.get();
    const_cast<Texture*>(tex)->backendHandle = out;
    gpu_[tex] = std::move(gpu);
    return out;
}

bool SdlRenderBackend::ensureTarget(int w, int h) {
    if (target_ && w == targetW_ && h == targetH_) return true;
    if (target_) SDL_DestroyTexture(target_);
    target_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    targetW_ = target_ ? w : 0;
    targetH_ = target_ ? h : 0;
    if (target_) SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
    return target_ != nullptr;
}

namespace {
bool opaqueVertices(const DrawList& list, const Batch& b) {
    for (uint32_t i = b.firstIndex; i < b.firstIndex + b.indexCount; ++i)
        if (list.vertices[size_t(list.indices[i])].a != 255) return false;
    return true;
}
}  // namespace

void SdlRenderBackend::drawFrame(const DrawList& list) {
    LeakCheckPause pause;
    SDL_SetRenderTarget(renderer_, nullptr);
    int outW = 0, outH = 0;
    if (SDL_GetRendererOutputSize(renderer_, &outW, &outH) != 0 || outW <= 0 || outH <= 0) return;
    if (!ensureTarget(outW, outH)) return;
    SDL_SetRenderTarget(renderer_, target_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);

    // Exact fit: each axis on its own; design y is up, the renderer's is down.
    const Size design = runner().getDesignResolution();
    const float sx = float(outW) / design.width, sy = float(outH) / design.height;
    vertices_.resize(list.vertices.size());
    for (size_t i = 0; i < list.vertices.size(); ++i) {
        const Vertex& v = list.vertices[i];
        SDL_Vertex& o = vertices_[i];
        o.position.x = v.x * sx;
        o.position.y = (design.height - v.y) * sy;
        o.color = SDL_Color{v.r, v.g, v.b, v.a};
        o.tex_coord.x = v.u;
        o.tex_coord.y = v.v;
    }
    for (const Batch& b : list.batches) {
        if (b.indexCount == 0) continue;
        SDL_BlendMode mode = b.blend == Blend::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
        SDL_Texture* tex = nullptr;
        if (b.texture) {
            const Gpu* gpu = gpuTexture(b.texture);
            tex = gpu->texture;
            if (!tex) continue;  // a picture that cannot be shown draws nothing
            // An opaque picture drawn fully opaque covers what is below exactly as blending
            // would; skipping the blend spares reading the frame (the backdrop, mostly).
            if (mode == SDL_BLENDMODE_BLEND && gpu->opaque && opaqueVertices(list, b))
                mode = SDL_BLENDMODE_NONE;
            SDL_SetTextureBlendMode(tex, mode);
        } else {
            SDL_SetRenderDrawBlendMode(renderer_, mode);
        }
        SDL_RenderGeometry(renderer_, tex, vertices_.data(), int(vertices_.size()),
                           list.indices.data() + b.firstIndex, int(b.indexCount));
    }
    drawn_ = true;
}

void SdlRenderBackend::present() {
    LeakCheckPause pause;
    SDL_SetRenderTarget(renderer_, nullptr);
    if (target_ && drawn_) SDL_RenderCopy(renderer_, target_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

bool SdlRenderBackend::readPixels(std::vector<uint8_t>& rgba, int& w, int& h) {
    if (!drawn_ || !target_) return false;
    LeakCheckPause pause;
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, target_);
    rgba.resize(size_t(targetW_) * size_t(targetH_) * 4);
    const int rc =
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), targetW_ * 4);
    SDL_SetRenderTarget(renderer_, previous);
    if (rc != 0) return false;
    w = targetW_;
    h = targetH_;
    return true;
}

void SdlRenderBackend::finish() {
    SDL_RenderFlush(renderer_);
    if (glFinish_) glFinish_();
}

}  // namespace qm
