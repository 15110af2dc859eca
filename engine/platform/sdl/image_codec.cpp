#include "engine/platform/sdl/image_codec.h"

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/core/texture.h"

namespace qm {

namespace {

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// libpng reports errors by longjmp; a broken file is the caller's to report, and warnings (an
// odd chunk, a colour profile it dislikes) do not stop the picture.
void quietWarning(png_structp, png_const_charp) {}
[[noreturn]] void quietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// Decodes a PNG straight into `rgba`, the one copy of its pixels. The size is checked from
// the header before anything is allocated.
bool decodePng(FILE* f, std::vector<uint8_t>& rgba, int& w, int& h) {
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        rgba.clear();
        return false;
    }
    png_init_io(png, f);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (!pictureSizeAllowed(int64_t(width), int64_t(height))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // Whatever the file holds becomes 8-bit RGBA: palettes and greys expanded, transparency
    // chunks turned into alpha, 16-bit channels cut to their high bytes, opaque files given
    // an alpha of 255. No gamma is applied: the pixels are the file's.
    const int type = png_get_color_type(png, info);
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (png_get_bit_depth(png, info) < 8) png_set_expand(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    png_set_strip_16(png);
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(width) * 4) png_error(png, "unexpected row size");
    rgba.resize(size_t(width) * size_t(height) * 4);
    // Row by row into place (an interlaced file in several passes over the same rows).
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(png, rgba.data() + size_t(y) * width * 4, nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    w = int(width);
    h = int(height);
    return true;
}

// Other formats through SDL_image, still refused above the size cap.
bool decodeOther(const std::string& path, std::vector<uint8_t>& rgba, int& w, int& h) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return false;
    if (!pictureSizeAllowed(loaded->w, loaded->h)) {
        SDL_FreeSurface(loaded);
        return false;
    }
    w = loaded->w;
    h = loaded->h;
    rgba.resize(size_t(w) * size_t(h) * 4);
    const bool ok = SDL_ConvertPixels(w, h, loaded->format->format, loaded->pixels, loaded->pitch,
                                      SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4) == 0;
    SDL_FreeSurface(loaded);
    if (!ok) rgba.clear();
    return ok;
}

}  // namespace

bool sdlDecodeImage(const std::string& path, std::vector<uint8_t>& rgba, int& w, int& h) {
    File f(std::fopen(path.c_str(), "rb"));
    if (!f) return false;
    unsigned char sig[8];
    const bool isPng = std::fread(sig, 1, sizeof sig, f.get()) == sizeof sig &&
                       png_sig_cmp(sig, 0, sizeof sig) == 0;
    if (isPng) {
        std::rewind(f.get());
        return decodePng(f.get(), rgba, w, h);
    }
    f.reset();
    return decodeOther(path, rgba, w, h);
}

namespace {

// The part of a PNG write that libpng may leave by longjmp: no object with a destructor lives
// here, as a jump would skip it (and WebAssembly's exceptions allow no setjmp beside them).
bool writePng(FILE* f, png_bytep* rows, int w, int h) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f);
    // Shots and captures are written often and read rarely: the fastest compression costs a
    // few milliseconds where the default settings cost tens, for files a little larger. Flat
    // drawings repeat whole pixels, which unfiltered rows keep visible to the compressor.
    png_set_compression_level(png, Z_BEST_SPEED);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool sdlEncodePng(const std::string& path, const std::vector<uint8_t>& rgba, int w, int h) {
    if (w <= 0 || h <= 0 || rgba.size() < size_t(w) * size_t(h) * 4) return false;
    File f(std::fopen(path.c_str(), "wb"));
    if (!f) return false;
    std::vector<png_bytep> rows(static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        rows[size_t(y)] = const_cast<png_bytep>(rgba.data() + size_t(y) * size_t(w) * 4);
    if (!writePng(f.get(), rows.data(), w, h)) return false;
    return std::fflush(f.get()) == 0 && !std::ferror(f.get());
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
