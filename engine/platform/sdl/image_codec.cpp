#include "engine/platform/sdl/image_codec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/core/texture.h"

namespace qm {

bool sdlDecodeImage(const std::string& path, std::vector<uint8_t>& rgba, int& w, int& h) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return false;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) return false;
    w = s->w;
    h = s->h;
    rgba.resize(size_t(w) * size_t(h) * 4);
    SDL_LockSurface(s);
    for (int y = 0; y < h; ++y)
        std::memcpy(rgba.data() + size_t(y) * w * 4,
                    static_cast<uint8_t*>(s->pixels) + size_t(y) * s->pitch, size_t(w) * 4);
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return true;
}

bool sdlEncodePng(const std::string& path, const std::vector<uint8_t>& rgba, int w, int h) {
    if (w <= 0 || h <= 0 || rgba.size() < size_t(w) * size_t(h) * 4) return false;
    // SDL only reads the pixels here; the surface does not outlive this call.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), w, h, 32,
                                                        w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

void installSdlImageCodec() {
    static bool initialised = false;
    if (!initialised) {
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        initialised = true;
    }
    setImageDecoder(&sdlDecodeImage);
    setImageEncoder(&sdlEncodePng);
}

}  // namespace qm
