// Pictures and the texture cache.
//
// A texture knows its size from the PNG header at once. Its pixels are decoded when a back-end
// first draws it, so a headless run that never draws decodes nothing; or, with the cache's
// decode-ahead on (a window, where every screen is drawn), as soon as a screen asks for the
// picture, on worker threads, while the screen is still being built. A finished decode is
// handed to the main thread through the runner's queue, and the picture joins the cache's
// list of pictures ready to go to the GPU, which a back-end takes a few at a time. Without
// threads the main thread decodes the waiting pictures itself, a few milliseconds a frame. A
// back-end that keeps a picture on the GPU may release its CPU pixels.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/geometry.h"

namespace qm {

// The largest picture the game takes: 16384 on a side, and no more pixels than 2048 x 2048
// (four full screens); a file claiming more is refused before anything is allocated.
constexpr int64_t kMaxPictureSide = 16384;
constexpr int64_t kMaxPicturePixels = int64_t(2048) * 2048;
inline bool pictureSizeAllowed(int64_t w, int64_t h) {
    return w > 0 && h > 0 && w <= kMaxPictureSide && h <= kMaxPictureSide &&
           w * h <= kMaxPicturePixels;
}

class Texture {
public:
    Texture(std::string name, std::string path, int w, int h);
    ~Texture();
    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    int width() const { return w_; }
    int height() const { return h_; }
    Size size() const { return Size(float(w_), float(h_)); }
    // Unique over the process: tells this picture from an earlier one at the same address.
    uint64_t serial() const { return serial_; }
    // RGBA pixels; empty when the file cannot be decoded. Decoded on first use, or taken from
    // the decode-ahead (waiting for it if a worker is at it). Main thread only.
    const std::vector<uint8_t>& pixels() const;
    // Whether the pixels are at hand without decoding or waiting.
    bool pixelsReady() const { return decoded_; }
    // Frees the CPU pixels (the GPU holds the picture); a later pixels() decodes again.
    void releasePixels();

    // Back-end data (a GPU texture), owned by the back-end.
    void* backendHandle = nullptr;

    static bool readPngSize(const std::string& path, int& w, int& h);

    struct DecodeJob;

private:
    friend class TextureCache;
    void adopt(DecodeJob& job) const;

    std::string name_, path_;
    int w_, h_;
    uint64_t serial_;
    mutable bool decoded_ = false;
    mutable std::vector<uint8_t> pixels_;
    mutable std::shared_ptr<DecodeJob> job_;  // a decode handed to a worker
};

// Gives every fully transparent pixel the average colour of its visible neighbours (their
// alpha stays 0), so that linear filtering at a shape's edge does not darken it. Applied to
// every picture as it is decoded.
void bleedIntoTransparent(std::vector<uint8_t>& rgba, int w, int h);

// Decoder for picture files into RGBA, supplied by a platform back-end.
using ImageDecoder = bool (*)(const std::string& path, std::vector<uint8_t>& rgba, int& w, int& h);
void setImageDecoder(ImageDecoder d);
// Encoder for captures and shots.
using ImageEncoder = bool (*)(const std::string& path, const std::vector<uint8_t>& rgba, int w,
                              int h);
void setImageEncoder(ImageEncoder e);
// Writes `path` whole or not at all (Files::replaceWhole); `sync` for files the player keeps.
bool encodePng(const std::string& path, const std::vector<uint8_t>& rgba, int w, int h,
               bool sync = false);

class TextureCache {
public:
    TextureCache();
    ~TextureCache();  // stops the workers; decodes in flight are dropped

    // The texture of a content name; null (and a `missing` event) when it cannot be found.
    // A picture let go by the cache but still shown (by the screen that is leaving) is taken
    // back rather than loaded again, so one picture never has two decoded copies.
    std::shared_ptr<Texture> addImage(const std::string& name);
    // Drops the cache's hold on every picture; pictures still shown stay alive with their
    // sprites.
    void removeAllTextures();
    void removeUnusedTextures();
    // Forgets one picture, so that a file rewritten on disk (a capture) is read anew.
    void removeTextureForKey(const std::string& name);
    size_t size() const { return cache_.size(); }
    // Whether the cache holds this very picture (a screen asked for it since the last purge).
    bool holds(const Texture* tex) const;

    // Decode new pictures ahead on worker threads (off: on first draw).
    void setDecodeAhead(bool on) { decodeAhead_ = on; }
    bool decodeAhead() const { return decodeAhead_; }
    // Decode ahead without threads (a browser build has none): the pictures wait in a queue
    // that decodeSome() works through on the main thread, a slice of each frame.
    void setDecodeOnMainThread(bool on) { mainThreadOnly_ = on; }
    // Decodes waiting pictures on the main thread, one after another, until `budgetMs` has
    // passed: at least one when any waits. Returns how many are still waiting.
    size_t decodeSome(double budgetMs);
    // The next picture whose decode-ahead has finished and that still lives, or null.
    std::shared_ptr<Texture> nextReadyForUpload();
    // Waits for every decode handed to the workers and hands it over (tests, benchmarks).
    void finishDecodes();

    class Workers;

private:
    void startDecode(const std::shared_ptr<Texture>& tex);

    std::map<std::string, std::shared_ptr<Texture>> cache_;
    std::map<std::string, std::weak_ptr<Texture>> letGo_;  // dropped, maybe still shown
    std::deque<std::weak_ptr<Texture>> ready_;
    std::deque<std::weak_ptr<Texture>> waiting_;  // decodes left to decodeSome()
    bool decodeAhead_ = false;
    bool mainThreadOnly_ = false;
    std::unique_ptr<Workers> workers_;  // started on the first decode ahead
};

}  // namespace qm
