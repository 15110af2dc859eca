#include "engine/platform/sdl/sdl_renderer.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/runner.h"
#include "engine/core/texture.h"
#include "engine/platform/sdl/leak_pause.h"
#include "engine/platform/sdl/letterbox.h"

namespace qm {

SdlRenderBackend::SdlRenderBackend(SDL_Renderer* renderer) : renderer_(renderer) {
    software_ = driverName() == "software";
    if (driverName() != "opengl") return;
    glFinish_ = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
    glFlush_ = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFlush"));
    // The renderer's context is current once the renderer is made.
    if (SDL_GL_ExtensionSupported("GL_ARB_copy_image")) {
        glCopyImageSubData_ = reinterpret_cast<decltype(glCopyImageSubData_)>(
            SDL_GL_GetProcAddress("glCopyImageSubData"));
        glGetIntegerv_ =
            reinterpret_cast<decltype(glGetIntegerv_)>(SDL_GL_GetProcAddress("glGetIntegerv"));
        glGetError_ = reinterpret_cast<decltype(glGetError_)>(SDL_GL_GetProcAddress("glGetError"));
        if (!glGetIntegerv_ || !glGetError_) glCopyImageSubData_ = nullptr;
    }
}

SdlRenderBackend::~SdlRenderBackend() {
    for (auto& [tex, gpu] : gpu_) destroy(*gpu);
    gpu_.clear();
    if (target_) SDL_DestroyTexture(target_);
}

size_t SdlRenderBackend::gpuCopyCount() const {
    size_t n = 0;
    for (const auto& [tex, gpu] : gpu_) n += !!gpu->linear + !!gpu->nearest + !!gpu->copy;
    return n;
}

std::string SdlRenderBackend::driverName() const {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) != 0 || !info.name) return "";
    return info.name;
}

void SdlRenderBackend::forgetTexture(const Texture* tex) {
    auto it = gpu_.find(tex);
    if (it == gpu_.end()) return;
    destroy(*it->second);
    gpu_.erase(it);
    const_cast<Texture*>(tex)->backendHandle = nullptr;
}

void SdlRenderBackend::destroy(Gpu& gpu) {
    for (SDL_Texture* t : {gpu.linear, gpu.nearest, gpu.copy})
        if (t) SDL_DestroyTexture(t);
    gpu.linear = gpu.nearest = gpu.copy = nullptr;
    gpu.copyName = 0;
}

SdlRenderBackend::Gpu* SdlRenderBackend::gpuTexture(const Texture* tex) {
    auto it = gpu_.find(tex);
    if (it != gpu_.end() && tex->backendHandle == it->second.get()) return it->second.get();
    if (it != gpu_.end()) {
        // A picture at a dead picture's address: the old GPU copy is not its picture.
        destroy(*it->second);
        gpu_.erase(it);
    }
    auto gpu = std::make_unique<Gpu>();
    const std::vector<uint8_t>& px = tex->pixels();
    const int w = tex->width(), h = tex->height();
    if (!px.empty() && px.size() == size_t(w) * size_t(h) * 4) {
        gpu->usable = true;
        gpu->opaque = true;
        for (size_t i = 3; i < px.size() && gpu->opaque; i += 4) gpu->opaque = px[i] == 255;
    }
    // An undecodable picture keeps an unusable entry so it is not retried every frame.
    Gpu* out = gpu.get();
    const_cast<Texture*>(tex)->backendHandle = out;
    gpu_[tex] = std::move(gpu);
    return out;
}

SDL_Texture* SdlRenderBackend::sdlTexture(const Texture* tex, Gpu& gpu, bool nearest) {
    // SDL's software renderer samples triangles at the nearest texel whatever the mode: one
    // copy serves both, and it holds the picture, so the decoded pixels can go.
    if (software_) nearest = false;
    SDL_Texture*& out = nearest ? gpu.nearest : gpu.linear;
    if (out || !gpu.usable) {
        if (out && !nearest) gpu.aheadOnly = false;  // drawn as it was sent
        return out;
    }
    const int w = tex->width(), h = tex->height();
    SDL_Texture*& other = nearest ? gpu.linear : gpu.nearest;
    out = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!out) {
        // Without its first copy the picture cannot be shown; a missing second copy only
        // costs speed.
        if (!other) gpu.usable = false;
        return other;
    }
    SDL_SetTextureScaleMode(out, nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    // The second copy comes from the first on the GPU when it can: the CPU pixels may be gone.
    bool filled = other && gpuCopy(other, out, w, h);
    if (!filled) {
        const std::vector<uint8_t>& px = tex->pixels();
        filled = px.size() == size_t(w) * size_t(h) * 4;
        if (filled) SDL_UpdateTexture(out, nullptr, px.data(), w * 4);
    }
    // A linear copy sent ahead and never drawn is replaced rather than kept beside this one:
    // a picture only ever drawn texel for pixel holds one copy, not two.
    if (filled && other && gpu.aheadOnly) {
        SDL_DestroyTexture(other);
        other = nullptr;
    }
    gpu.aheadOnly = false;
    // Every later copy can be made from this one, so the CPU pixels can go; a backdrop keeps
    // them until its copy in the frame's format is made.
    const bool backdrop = !straight_ && gpu.opaque && w == targetW_ && h == targetH_ && !gpu.copy;
    if ((glCopyImageSubData_ && !backdrop) || software_) const_cast<Texture*>(tex)->releasePixels();
    return out;
}

bool SdlRenderBackend::gpuCopy(SDL_Texture* from, SDL_Texture* to, int w, int h) {
    if (!glCopyImageSubData_) return false;
    const unsigned src = glName(from), dst = glName(to);
    if (!src || !dst) return false;
    for (int i = 0; i < 32 && glGetError_() != GL_NO_ERROR; ++i) {
    }  // errors left by earlier calls are not the copy's
    // Both are RGBA8 inside whatever their upload format, so texels move unchanged.
    glCopyImageSubData_(src, GL_TEXTURE_2D, 0, 0, 0, 0, dst, GL_TEXTURE_2D, 0, 0, 0, 0, w, h, 1);
    if (glGetError_() == GL_NO_ERROR) return true;
    glCopyImageSubData_ = nullptr;  // refused once, refused always
    return false;
}

void SdlRenderBackend::uploadAhead() {
    // Pictures decoded ahead go to the GPU a few at a time, so a screen's first frame finds
    // them there without one frame paying for all of them. Without decode threads, the frame
    // first decodes a slice of the waiting ones.
    textures().decodeSome(4.0);
    const auto start = std::chrono::steady_clock::now();
    const auto budget = std::chrono::microseconds(3000);
    while (std::chrono::steady_clock::now() - start < budget) {
        std::shared_ptr<Texture> tex = textures().nextReadyForUpload();
        if (!tex) break;
        Gpu* gpu = gpuTexture(tex.get());
        if (gpu->usable && !gpu->linear && !gpu->nearest) {
            sdlTexture(tex.get(), *gpu, false);
            gpu->aheadOnly = gpu->linear != nullptr;
        }
    }
}

bool SdlRenderBackend::ensureTarget(int w, int h) {
    if (target_ && w == targetW_ && h == targetH_) return true;
    if (target_) SDL_DestroyTexture(target_);
    target_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    targetW_ = target_ ? w : 0;
    targetH_ = target_ ? h : 0;
    targetName_ = 0;
    if (target_) SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
    return target_ != nullptr;
}

namespace {
// Mesa's software rasteriser spends longer on each picture the more different pictures one
// flush has used (10,000 in one frame cost 13 times what 1,000 do); handing it the frame in
// runs of this many textured batches keeps the cost per batch flat.
constexpr int kPicturesPerFlush = 256;
// The vertex that index number `i` of the list (an index into the batch's own vertices)
// points at.
size_t vertexAt(const DrawList& list, const Batch& b, uint32_t i) {
    return size_t(b.firstVertex) + size_t(list.indices[i]);
}

bool opaqueVertices(const DrawList& list, const Batch& b) {
    for (uint32_t i = b.firstVertex; i < b.firstVertex + b.vertexCount; ++i)
        if (list.vertices[i].a != 255) return false;
    return true;
}

// Whether every triangle of the batch maps the picture onto the output by a shift of whole
// texels and nothing else: each pixel centre then falls on a texel centre, where linear
// filtering returns that texel alone, exactly what nearest sampling returns. The slack is well
// inside the half step (1/512 texel) that could change an 8-bit filter weight, and above the
// float rounding of texture coordinates.
bool texelsOnPixels(const DrawList& list, const Batch& b, const std::vector<SDL_Vertex>& out,
                    int texW, int texH) {
    constexpr float kSlack = 1.0f / 4096;
    for (uint32_t t = b.firstIndex; t + 3 <= b.firstIndex + b.indexCount; t += 3) {
        float shiftX = 0, shiftY = 0;
        for (int k = 0; k < 3; ++k) {
            const SDL_Vertex& v = out[vertexAt(list, b, t + k)];
            const float sx = v.tex_coord.x * texW - v.position.x;
            const float sy = v.tex_coord.y * texH - v.position.y;
            if (k == 0) {
                shiftX = std::round(sx);
                shiftY = std::round(sy);
            }
            if (std::fabs(sx - shiftX) > kSlack || std::fabs(sy - shiftY) > kSlack) return false;
        }
    }
    return true;
}

// Whether the batch is two triangles that together cover the output exactly, each corner of
// the output carrying the same corner of the picture in plain white: drawn without blending,
// it would leave every pixel the picture's texel.
bool coversOutput(const DrawList& list, const Batch& b, const std::vector<SDL_Vertex>& out,
                  int outW, int outH) {
    if (b.indexCount != 6) return false;
    int corner[6];
    for (int k = 0; k < 6; ++k) {
        const SDL_Vertex& v = out[vertexAt(list, b, b.firstIndex + k)];
        const bool right = v.position.x == float(outW), bottom = v.position.y == float(outH);
        if ((!right && v.position.x != 0) || (!bottom && v.position.y != 0)) return false;
        if (v.tex_coord.x != (right ? 1.0f : 0.0f) || v.tex_coord.y != (bottom ? 1.0f : 0.0f))
            return false;
        if (v.color.r != 255 || v.color.g != 255 || v.color.b != 255 || v.color.a != 255)
            return false;
        corner[k] = int(right) + 2 * int(bottom);
    }
    // Each triangle takes three different corners; together they take all four, sharing a
    // diagonal (corners 0 and 3, or 1 and 2) and nothing else.
    int first = 0, second = 0;
    for (int k = 0; k < 3; ++k) {
        first |= 1 << corner[k];
        second |= 1 << corner[k + 3];
    }
    const auto count = [](int m) { return (m & 1) + (m >> 1 & 1) + (m >> 2 & 1) + (m >> 3 & 1); };
    const int shared = first & second;
    return count(first) == 3 && count(second) == 3 && (first | second) == 15 &&
           (shared == 0b1001 || shared == 0b0110);
}
}  // namespace

unsigned SdlRenderBackend::glName(SDL_Texture* tex) {
    // SDL tells a texture's OpenGL name only by binding it.
    int name = 0;
    if (SDL_GL_BindTexture(tex, nullptr, nullptr) != 0) return 0;
    glGetIntegerv_(GL_TEXTURE_BINDING_2D, &name);
    SDL_GL_UnbindTexture(tex);
    return unsigned(name);
}

bool SdlRenderBackend::copyCover(const DrawList& list, const Batch& b, int outW, int outH) {
    // It copies into the target texture; a window's own buffer is no texture.
    if (straight_ || !glCopyImageSubData_ || !b.texture || b.blend != Blend::Alpha) return false;
    if (b.texture->width() != outW || b.texture->height() != outH) return false;
    Gpu* gpu = gpuTexture(b.texture);
    if (!gpu->usable || !gpu->opaque || !coversOutput(list, b, vertices_, outW, outH)) return false;
    if (!gpu->copy) {
        // The frame's format, so the copy moves bytes and converts nothing.
        const std::vector<uint8_t>& rgba = b.texture->pixels();
        if (rgba.size() != size_t(outW) * size_t(outH) * 4) return false;
        std::vector<uint8_t> px(rgba.size());
        gpu->copy = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                      outW, outH);
        if (!gpu->copy) return false;
        SDL_ConvertPixels(outW, outH, SDL_PIXELFORMAT_RGBA32, rgba.data(), outW * 4,
                          SDL_PIXELFORMAT_ARGB8888, px.data(), outW * 4);
        SDL_UpdateTexture(gpu->copy, nullptr, px.data(), outW * 4);
        gpu->copyName = glName(gpu->copy);
        // Drawn otherwise some day (moved, scaled), the picture is decoded again.
        const_cast<Texture*>(b.texture)->releasePixels();
    }
    if (!targetName_) targetName_ = glName(target_);
    if (!gpu->copyName || !targetName_) return false;
    // Whatever is queued (for the frame before) lands first; what follows is drawn on top.
    SDL_RenderFlush(renderer_);
    for (int i = 0; i < 32 && glGetError_() != GL_NO_ERROR; ++i) {
    }  // errors left by earlier calls are not the copy's
    glCopyImageSubData_(gpu->copyName, GL_TEXTURE_2D, 0, 0, 0, 0, targetName_, GL_TEXTURE_2D, 0, 0,
                        0, 0, outW, outH, 1);
    if (glGetError_() == GL_NO_ERROR) return true;
    glCopyImageSubData_ = nullptr;  // refused once, refused always: draw from now on
    return false;
}

void SdlRenderBackend::drawFrame(const DrawList& list) {
    LeakCheckPause pause;
    uploadAhead();
    SDL_SetRenderTarget(renderer_, nullptr);
    int outW = 0, outH = 0;
    if (SDL_GetRendererOutputSize(renderer_, &outW, &outH) != 0 || outW <= 0 || outH <= 0) {
        damage_.forget();
        return;
    }
    // With --keep-aspect the frame is the letterbox's size; present() centres it.
    const PixelBox box = designBox(outW, outH);
    const bool letterboxed = box.w != outW || box.h != outH;
    if (straight_) {
        if (box.x != straightBox_.x || box.y != straightBox_.y || box.w != straightBox_.w ||
            box.h != straightBox_.h)
            damage_.forget();
        const SDL_Rect viewport{box.x, box.y, box.w, box.h};
        SDL_RenderSetViewport(renderer_, &viewport);
        straightBox_ = box;
    }
    outW = box.w;
    outH = box.h;
    if (!straight_) {
        damage_.forget();
        if (!ensureTarget(outW, outH)) return;
        SDL_SetRenderTarget(renderer_, target_);
    }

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
    if (straight_ && keepsFrames_ &&
        damage_.compare(list, OutputMapping{sx, sy, design.height, outW, outH}, areas_)) {
        drawAreas(list);
        areasDrawn_ = int(areas_.size());
        drawn_ = true;
        return;
    }
    areasDrawn_ = -1;

    if (straight_ && letterboxed) {
        // The bars: a clear ignores the viewport.
        SDL_RenderSetViewport(renderer_, nullptr);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        const SDL_Rect viewport{box.x, box.y, box.w, box.h};
        SDL_RenderSetViewport(renderer_, &viewport);
    }
    const Batch* cover = nullptr;
    for (const Batch& b : list.batches) {
        if (b.indexCount == 0) continue;
        if (copyCover(list, b, outW, outH)) cover = &b;
        break;
    }
    if (!cover) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    drawBatches(list, cover);
    drawn_ = true;
}

void SdlRenderBackend::drawAreas(const DrawList& list) {
    // Each changed area starts black, as a whole frame does, and gets every quad that reaches
    // into it, in the frame's order; the clip keeps the rest of the buffer as it was.
    for (const PixelArea& a : areas_) {
        const SDL_Rect clip{a.x0, a.y0, a.x1 - a.x0, a.y1 - a.y0};
        SDL_RenderSetClipRect(renderer_, &clip);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderFillRect(renderer_, &clip);
        drawBatches(list, nullptr, &a);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void SdlRenderBackend::drawBatches(const DrawList& list, const Batch* cover,
                                   const PixelArea* within) {
    int texturedSinceFlush = 0;
    for (const Batch& b : list.batches) {
        if (b.indexCount == 0 || &b == cover) continue;
        const int* indices = list.indices.data() + b.firstIndex;
        int indexCount = int(b.indexCount);
        if (within) {
            // Only the quads that reach into the area: the others would be set up by the
            // rasteriser only to be clipped away.
            areaIndices_.clear();
            for (uint32_t q = 0; q < b.vertexCount / 4; ++q) {
                const SDL_Vertex* v = vertices_.data() + b.firstVertex + q * 4;
                float minX = v[0].position.x, maxX = minX, minY = v[0].position.y, maxY = minY;
                for (int k = 1; k < 4; ++k) {
                    minX = std::min(minX, v[k].position.x);
                    maxX = std::max(maxX, v[k].position.x);
                    minY = std::min(minY, v[k].position.y);
                    maxY = std::max(maxY, v[k].position.y);
                }
                if (maxX < float(within->x0) || minX > float(within->x1) ||
                    maxY < float(within->y0) || minY > float(within->y1))
                    continue;
                areaIndices_.insert(areaIndices_.end(), indices + q * 6, indices + q * 6 + 6);
            }
            if (areaIndices_.empty()) continue;
            indices = areaIndices_.data();
            indexCount = int(areaIndices_.size());
        }
        SDL_BlendMode mode = b.blend == Blend::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
        SDL_Texture* tex = nullptr;
        if (b.texture) {
            Gpu* gpu = gpuTexture(b.texture);
            if (!gpu->usable) continue;  // a picture that cannot be shown draws nothing
            // Decided on the whole batch, as a whole frame decides it: a quad laid texel on
            // pixel looks the same either way, and the others are drawn linearly in both.
            const bool nearest =
                texelsOnPixels(list, b, vertices_, b.texture->width(), b.texture->height());
            tex = sdlTexture(b.texture, *gpu, nearest);
            if (!tex) continue;
            // An opaque picture drawn fully opaque covers what is below exactly as blending
            // would; skipping the blend spares reading the frame (the backdrop, mostly).
            if (mode == SDL_BLENDMODE_BLEND && gpu->opaque && opaqueVertices(list, b))
                mode = SDL_BLENDMODE_NONE;
            SDL_SetTextureBlendMode(tex, mode);
        } else {
            SDL_SetRenderDrawBlendMode(renderer_, mode);
        }
        // Only the batch's own vertices: SDL checks every vertex it is handed.
        SDL_RenderGeometry(renderer_, tex, vertices_.data() + b.firstVertex, int(b.vertexCount),
                           indices, indexCount);
        if (tex && glFlush_ && ++texturedSinceFlush >= kPicturesPerFlush) {
            SDL_RenderFlush(renderer_);
            glFlush_();
            texturedSinceFlush = 0;
        }
    }
}

void SdlRenderBackend::present() {
    LeakCheckPause pause;
    if (straight_) {
        SDL_RenderPresent(renderer_);
        drawn_ = false;  // the back buffer's pixels are undefined after a swap
        return;
    }
    SDL_SetRenderTarget(renderer_, nullptr);
    if (target_ && drawn_) {
        int outW = 0, outH = 0;
        SDL_GetRendererOutputSize(renderer_, &outW, &outH);
        const PixelBox box = designBox(outW, outH);
        if (box.w != outW || box.h != outH) {
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
            SDL_RenderClear(renderer_);  // the bars
        }
        const SDL_Rect dst{box.x, box.y, box.w, box.h};
        SDL_RenderCopy(renderer_, target_, nullptr, &dst);
    }
    SDL_RenderPresent(renderer_);
}

bool SdlRenderBackend::readPixels(std::vector<uint8_t>& rgba, int& w, int& h) {
    if (straight_) {
        if (!drawn_ || straightBox_.w <= 0 || straightBox_.h <= 0) return false;
        LeakCheckPause pause;
        // Within the viewport the frame was drawn in.
        const int bw = straightBox_.w, bh = straightBox_.h;
        rgba.resize(size_t(bw) * size_t(bh) * 4);
        if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), bw * 4) !=
            0)
            return false;
        w = bw;
        h = bh;
        return true;
    }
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
