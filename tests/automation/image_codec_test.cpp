// Picture decoding and encoding: the size cap (per side and by area), one decoded copy of a
// picture's pixels, the same pixels SDL_image reads from every picture of the content, and
// shots that read back exactly.
#include "engine/platform/sdl/image_codec.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/texture.h"
#include "tests/automation/fixture.h"

namespace qm::test {
namespace {

// A PNG that is only its signature and header: enough for the size check, nothing to decode.
std::string writePngHeader(const std::string& dir, uint32_t w, uint32_t h) {
    std::string ihdr = "IHDR";
    for (uint32_t v : {w, h})
        for (int s = 24; s >= 0; s -= 8) ihdr += char(v >> s & 0xff);
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(ihdr.data()), uInt(ihdr.size()));
    std::string file = "\x89PNG\r\n\x1a\n";
    file += std::string("\x00\x00\x00\x0d", 4) + ihdr;
    for (int s = 24; s >= 0; s -= 8) file += char(crc >> s & 0xff);
    const std::string path = dir + "/header" + std::to_string(w) + "x" + std::to_string(h) + ".png";
    std::ofstream(path, std::ios::binary) << file;
    return path;
}

long statusKb(const char* field) {
    std::ifstream f("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(f, line))
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
    return -1;
}

class ImageCodecTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        installSdlImageCodec();
        dir_ = tempDir();
    }
    std::string dir_;
};

TEST_F(ImageCodecTest, PicturesAreCappedBySideAndByArea) {
    files().setContentRoot(dir_);
    struct Case {
        uint32_t w, h;
        bool taken;
    };
    const Case cases[] = {
        {960, 640, true},       // a full screen, the largest picture of the game
        {2048, 2048, true},     // the area cap itself
        {16384, 256, true},     // long and thin, within the area
        {2048, 2049, false},    // one row over the area
        {16384, 16384, false},  // within the side cap, far over the area
        {16385, 1, false},      // over the side cap
        {0, 10, false},        {0x80000000u, 1, false},  // a size that does not fit a signed int
    };
    for (const Case& c : cases) {
        const std::string path = writePngHeader(dir_, c.w, c.h);
        const std::string name = std::filesystem::path(path).filename().string();
        auto tex = textures().addImage(name);
        EXPECT_EQ(tex != nullptr, c.taken) << c.w << " x " << c.h;
        if (tex) {
            EXPECT_EQ(tex->size(), Size(float(c.w), float(c.h)));
        }
        // The decoder refuses a file over the cap from its header, before allocating.
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        if (!c.taken) {
            EXPECT_FALSE(sdlDecodeImage(path, px, w, h)) << c.w << " x " << c.h;
        }
        EXPECT_TRUE(px.empty());
    }
}

TEST_F(ImageCodecTest, DecodingKeepsOneCopyOfThePixels) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the thread checker's shadow memory is resident too, four times over";
#endif
    // A 2048 x 2048 picture is 16 MiB of pixels; decoding it should need about that much.
    std::vector<uint8_t> src(size_t(2048) * 2048 * 4);
    for (size_t i = 0; i < src.size(); i += 4) {
        src[i] = uint8_t(i / 4 % 2048 / 8);
        src[i + 1] = 100;
        src[i + 2] = uint8_t(i / 4 / 2048 / 8);
        src[i + 3] = 255;
    }
    const std::string path = dir_ + "/big.png";
    ASSERT_TRUE(encodePng(path, src, 2048, 2048));
    src = {};
    {
        std::ofstream reset("/proc/self/clear_refs");
        reset << "5";  // starts the peak resident size over from the current one
        reset.close();
        if (!reset) GTEST_SKIP() << "the peak resident size cannot be reset here";
    }
    const long before = statusKb("VmRSS");
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(sdlDecodeImage(path, px, w, h));
    const long peak = statusKb("VmHWM");
    ASSERT_EQ(w, 2048);
    ASSERT_EQ(h, 2048);
    EXPECT_EQ(px[(size_t(5) * 2048 + 100) * 4], 100 / 8);
    EXPECT_EQ(px[(size_t(2000) * 2048 + 7) * 4 + 2], 2000 / 8);
    const long copyKb = 2048L * 2048 * 4 / 1024;
    EXPECT_LT(peak - before, copyKb * 3 / 2) << "peak grew by " << (peak - before) << " KiB";
}

TEST_F(ImageCodecTest, ContentPicturesDecodeAsSdlImageReadsThem) {
    // Every picture of the built content, whatever its colour type, comes out as the same
    // RGBA bytes SDL_image gives.
    const std::filesystem::path root = QM_BUILD_DIR "/content";
    if (!std::filesystem::exists(root)) GTEST_SKIP() << "no built content";
    int checked = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
        if (e.path().extension() != ".png") continue;
        std::vector<uint8_t> ours;
        int w = 0, h = 0;
        ASSERT_TRUE(sdlDecodeImage(e.path().string(), ours, w, h)) << e.path();
        SDL_Surface* loaded = IMG_Load(e.path().c_str());
        ASSERT_NE(loaded, nullptr) << e.path();
        SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(w, s->w);
        ASSERT_EQ(h, s->h);
        bool same = true;
        for (int y = 0; y < h && same; ++y)
            same = std::memcmp(ours.data() + size_t(y) * w * 4,
                               static_cast<uint8_t*>(s->pixels) + size_t(y) * s->pitch,
                               size_t(w) * 4) == 0;
        SDL_FreeSurface(s);
        EXPECT_TRUE(same) << e.path();
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

TEST_F(ImageCodecTest, WrittenPicturesReadBackExactlyAndBrokenOnesFail) {
    std::vector<uint8_t> px(size_t(37) * 23 * 4);
    for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(i * 31 + i / 7);
    const std::string path = dir_ + "/odd.png";
    ASSERT_TRUE(encodePng(path, px, 37, 23));
    std::vector<uint8_t> back;
    int w = 0, h = 0;
    ASSERT_TRUE(sdlDecodeImage(path, back, w, h));
    EXPECT_EQ(w, 37);
    EXPECT_EQ(h, 23);
    EXPECT_EQ(back, px);

    // Cut short after its header, the file is refused and leaves nothing behind.
    std::string bytes;
    ASSERT_TRUE(Files::readWholeFile(path, bytes));
    std::ofstream(dir_ + "/cut.png", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    back.assign(5, 1);
    EXPECT_FALSE(sdlDecodeImage(dir_ + "/cut.png", back, w, h));
    EXPECT_TRUE(back.empty());
    EXPECT_FALSE(sdlDecodeImage(dir_ + "/none.png", back, w, h));
    // A folder is not a picture file to write.
    EXPECT_FALSE(encodePng(dir_, px, 37, 23));
}

}  // namespace
}  // namespace qm::test
