// Pictures and the texture cache.
//
// A texture knows its size from the PNG header at once; its pixels are decoded only when a
// back-end first draws it, so a headless run that never draws decodes nothing.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/geometry.h"

namespace qm {

class Texture {
public:
    Texture(std::string name, std::string path, int w, int h);
    ~Texture();
    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    int width() const { return w_; }
    int height() const { return h_; }
    Size size() const { return Size(float(w_), float(h_)); }
    // RGBA pixels, decoded on first use; empty when the file cannot be decoded.
    const std::vector<uint8_t>& pixels() const;

    // Back-end data (a GPU texture), owned by the back-end.
    void* backendHandle = nullptr;

    static bool readPngSize(const std::string& path, int& w, int& h);

private:
    std::string name_, path_;
    int w_, h_;
    mutable bool decoded_ = false;
    mutable std::vector<uint8_t> pixels_;
};

// Decoder for picture files into RGBA, supplied by a platform back-end.
using ImageDecoder = bool (*)(const std::string& path, std::vector<uint8_t>& rgba, int& w, int& h);
void setImageDecoder(ImageDecoder d);
// Encoder for captures and shots.
using ImageEncoder = bool (*)(const std::string& path, const std::vector<uint8_t>& rgba, int w,
                              int h);
void setImageEncoder(ImageEncoder e);
bool encodePng(const std::string& path, const std::vector<uint8_t>& rgba, int w, int h);

class TextureCache {
public:
    // The texture of a content name; null (and a `missing` event) when it cannot be found.
    std::shared_ptr<Texture> addImage(const std::string& name);
    // Drops the cache's hold on every picture; pictures still shown stay alive with their
    // sprites.
    void removeAllTextures() { cache_.clear(); }
    void removeUnusedTextures();
    // Forgets one picture, so that a file rewritten on disk (a capture) is read anew.
    void removeTextureForKey(const std::string& name) { cache_.erase(name); }
    size_t size() const { return cache_.size(); }

private:
    std::map<std::string, std::shared_ptr<Texture>> cache_;
};

}  // namespace qm
