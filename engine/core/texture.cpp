#include "engine/core/texture.h"

#include <cstdio>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/render/draw_list.h"

namespace qm {

namespace {
ImageDecoder g_decoder = nullptr;
ImageEncoder g_encoder = nullptr;
}  // namespace

void setImageDecoder(ImageDecoder d) { g_decoder = d; }
void setImageEncoder(ImageEncoder e) { g_encoder = e; }

bool encodePng(const std::string& path, const std::vector<uint8_t>& rgba, int w, int h) {
    return g_encoder && g_encoder(path, rgba, w, h);
}

Texture::Texture(std::string name, std::string path, int w, int h)
    : name_(std::move(name)), path_(std::move(path)), w_(w), h_(h) {}

Texture::~Texture() {
    if (backendHandle) {
        EngineServices* e = engineOrNull();
        if (e && e->renderer) e->renderer->forgetTexture(this);
    }
}

const std::vector<uint8_t>& Texture::pixels() const {
    if (!decoded_) {
        decoded_ = true;
        int w = 0, h = 0;
        if (!g_decoder || !g_decoder(path_, pixels_, w, h) || w != w_ || h != h_) {
            if (g_decoder) qm::log("picture %s could not be decoded", name_.c_str());
            pixels_.clear();
        }
    }
    return pixels_;
}

bool Texture::readPngSize(const std::string& path, int& w, int& h) {
    // The size sits in the IHDR chunk, right after the 8-byte signature.
    unsigned char b[24];
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    const size_t n = std::fread(b, 1, sizeof b, f);
    std::fclose(f);
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (n != sizeof b) return false;
    for (int i = 0; i < 8; ++i)
        if (b[i] != sig[i]) return false;
    if (b[12] != 'I' || b[13] != 'H' || b[14] != 'D' || b[15] != 'R') return false;
    auto be = [&](int o) {
        return int(b[o]) << 24 | int(b[o + 1]) << 16 | int(b[o + 2]) << 8 | int(b[o + 3]);
    };
    w = be(16);
    h = be(20);
    return w > 0 && h > 0 && w <= 16384 && h <= 16384;
}

std::shared_ptr<Texture> TextureCache::addImage(const std::string& name) {
    auto it = cache_.find(name);
    if (it != cache_.end()) return it->second;
    const std::string path = files().fullPathFor(name, "picture");
    if (path.empty()) return nullptr;
    int w = 0, h = 0;
    if (!Texture::readPngSize(path, w, h)) {
        qm::log("picture %s is not a PNG", name.c_str());
        return nullptr;
    }
    auto tex = std::make_shared<Texture>(name, path, w, h);
    cache_[name] = tex;
    return tex;
}

void TextureCache::removeUnusedTextures() {
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (it->second.use_count() == 1)
            it = cache_.erase(it);
        else
            ++it;
    }
}

}  // namespace qm
