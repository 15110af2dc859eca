// The life of a picture's pixels: decoded ahead on workers and handed over through the frame
// loop's queue, taken back by the cache while a leaving screen still shows it, released on
// the CPU once the GPU has it, and every GPU copy still the picture's own pixels.
#include "engine/core/texture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/runner.h"
#include "engine/core/sprite.h"
#include "engine/platform/headless/offscreen_renderer.h"
#include "engine/platform/sdl/image_codec.h"
#include "engine/render/draw_list.h"
#include "tests/automation/fixture.h"

namespace qm::test {
namespace {

class TextureTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        installSdlImageCodec();
        dir_ = tempDir();
        files().setContentRoot(dir_);
    }
    void TearDown() override {
        runner().reset();
        engine().renderer = nullptr;
        EngineTest::TearDown();
    }
    std::string picture(const std::string& name, Color3B c, int w = 16, int h = 16) {
        return std::filesystem::path(writePicture(dir_, name, w, h, c)).filename().string();
    }
    static Color3B first(const Texture& t) {
        const auto& px = t.pixels();
        return px.size() < 4 ? Color3B{1, 2, 3} : Color3B{px[0], px[1], px[2]};
    }
    Picture drawScene() {
        DrawList list;
        runner().render(list);
        offscreen_.drawFrame(list);
        Picture p;
        EXPECT_TRUE(offscreen_.readPixels(p.rgba, p.w, p.h));
        return p;
    }
    std::string dir_;
    OffscreenRenderer offscreen_;
};

TEST_F(TextureTest, DecodedAheadPicturesArriveThroughTheFrameLoop) {
    textures().setDecodeAhead(true);
    const std::string names[] = {picture("a", {200, 10, 10}), picture("b", {10, 200, 10}),
                                 picture("c", {10, 10, 200})};
    std::vector<std::shared_ptr<Texture>> texs;
    for (const auto& n : names) texs.push_back(textures().addImage(n));
    // The workers hand their results to the main thread only: until a frame runs, nothing
    // is ready, and nothing is taken for the GPU.
    // The workers finish in any order: wait for all three.
    const auto allReady = [&texs] {
        return std::all_of(texs.begin(), texs.end(), [](auto& t) { return t->pixelsReady(); });
    };
    for (int i = 0; i < 200 && !allReady(); ++i) {
        runner().frame();
        if (!allReady()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (auto& t : texs) EXPECT_TRUE(t->pixelsReady()) << t->name();
    std::vector<std::string> ready;
    while (auto t = textures().nextReadyForUpload()) ready.push_back(t->name());
    EXPECT_EQ(ready.size(), 3u);
    EXPECT_EQ(first(*texs[1]), (Color3B{10, 200, 10}));

    // Asked for at once, a picture whose decode is under way (or still queued) gets its own
    // pixels, decoded once.
    auto d = textures().addImage(picture("d", {1, 100, 250}));
    EXPECT_EQ(first(*d), (Color3B{1, 100, 250}));
    runner().frame();
    runner().frame();
    EXPECT_EQ(first(*d), (Color3B{1, 100, 250}));

    // A picture gone before its decode comes back, and decodes still in flight when the
    // engine shuts down, are dropped harmlessly.
    for (int i = 0; i < 20; ++i) textures().addImage(picture("e" + std::to_string(i), {9, 9, 9}));
    textures().removeAllTextures();
    texs.clear();
    d.reset();
    runner().frame();
    for (int i = 0; i < 20; ++i) textures().addImage(picture("f" + std::to_string(i), {9, 9, 9}));
}

TEST_F(TextureTest, APictureStillShownIsTakenBackNotLoadedTwice) {
    const std::string name = picture("shared", {50, 60, 70});
    auto held = textures().addImage(name);  // the leaving screen still shows it
    textures().removeAllTextures();         // the next screen starts with an empty cache
    EXPECT_EQ(textures().size(), 0u);
    EXPECT_EQ(textures().addImage(name), held);
    // Once nothing shows it, it is loaded anew: the file may have changed.
    held.reset();
    textures().removeAllTextures();
    auto fresh = textures().addImage(name);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(textures().size(), 1u);
    // A capture rewritten on disk is forgotten for good, even while it is still shown.
    textures().removeTextureForKey(name);
    EXPECT_NE(textures().addImage(name), fresh);
}

TEST_F(TextureTest, TheGpuKeepsThePictureAndTheCpuLetsGo) {
    engine().renderer = &offscreen_;
    ASSERT_TRUE(offscreen_.start()) << offscreen_.error();
    if (offscreen_.backend()->driverName() != "opengl") GTEST_SKIP() << "no OpenGL";
    // A backdrop with a pattern that any resampling would smear, copied into the frame, and
    // one small picture drawn both texel for pixel and rotated.
    std::vector<uint8_t> px(size_t(960) * 640 * 4);
    for (int y = 0; y < 640; ++y)
        for (int x = 0; x < 960; ++x) {
            uint8_t* p = &px[(size_t(y) * 960 + x) * 4];
            p[0] = uint8_t(x * 7);
            p[1] = uint8_t(y * 3);
            p[2] = uint8_t((x ^ y) & 0xff);
            p[3] = 255;
        }
    ASSERT_TRUE(encodePng(dir_ + "/back.png", px, 960, 640));
    const std::string dot = picture("dot", {250, 20, 120}, 40, 40);
    Scene* scene = stage();
    auto back = Sprite::create("back.png");
    back->setPosition(480, 320);
    scene->addChild(back);
    auto straight = Sprite::create(dot);
    straight->setPosition(100, 100);
    scene->addChild(straight);
    runner().frame();
    Picture p = drawScene();
    EXPECT_FALSE(back->getTexture()->pixelsReady());
    EXPECT_FALSE(straight->getTexture()->pixelsReady());
    ASSERT_EQ(p.w, 960);
    bool same = true;
    for (int y = 0; y < 640 && same; y += 7)
        for (int x = 0; x < 960 && same; x += 5)
            if (x < 60 || x > 140 || y < 500 || y > 600)  // away from the dot
                same = std::equal(p.rgba.begin() + (size_t(y) * 960 + x) * 4,
                                  p.rgba.begin() + (size_t(y) * 960 + x) * 4 + 4,
                                  px.begin() + (size_t(y) * 960 + x) * 4);
    EXPECT_TRUE(same) << "the backdrop did not reach the frame unchanged";
    EXPECT_TRUE(near(p.atDesign(100, 100), Color3B{250, 20, 120}));

    // The same picture turned needs its other GPU copy, made without the CPU pixels.
    auto turned = Sprite::create(dot);
    turned->setPosition(300, 300);
    turned->setRotation(30);
    scene->addChild(turned);
    p = drawScene();
    EXPECT_TRUE(near(p.atDesign(300, 300), Color3B{250, 20, 120}));
    EXPECT_TRUE(near(p.atDesign(100, 100), Color3B{250, 20, 120}));
    EXPECT_FALSE(turned->getTexture()->pixelsReady());
}

// A back-end that only notes which pictures it is told to forget.
class ForgettingBackend : public RenderBackend {
public:
    void drawFrame(const DrawList&) override {}
    void present() override {}
    bool readPixels(std::vector<uint8_t>&, int&, int&) override { return false; }
    void forgetTexture(const Texture* tex) override { forgotten.insert(tex->name()); }
    std::set<std::string> forgotten;
};

// The leaving screen's own pictures leave the GPU and the CPU before it goes: those it does not
// show (a hidden sprite's, for a later step) as the fade starts, those it shows once the fade
// has passed its middle and it is not drawn again; one the new screen asked for again stays.
TEST_F(TextureTest, TheLeavingScreensOwnPicturesGoHiddenAtOnceShownAtTheMiddleOfTheFade) {
    ForgettingBackend backend;
    engine().renderer = &backend;
    const std::string own = picture("own", {10, 20, 30}), shared = picture("both", {40, 50, 60});
    const std::string later = picture("later", {70, 80, 90});
    const std::string sharedLater = picture("laterBoth", {15, 25, 35});
    auto old = Scene::create();
    auto ownSprite = Sprite::create(own);
    old->addChild(ownSprite);
    old->addChild(Sprite::create(shared));
    auto laterSprite = Sprite::create(later);
    laterSprite->setVisible(false);
    old->addChild(laterSprite);
    auto sharedLaterSprite = Sprite::create(sharedLater);
    sharedLaterSprite->setVisible(false);
    old->addChild(sharedLaterSprite);
    runner().runWithScene(old);
    DrawList list;
    runner().frame();
    runner().render(list);
    ownSprite->getTexture()->pixels();    // as drawing it does
    laterSprite->getTexture()->pixels();  // as sending it to the GPU ahead does
    ASSERT_TRUE(ownSprite->getTexture()->pixelsReady());

    textures().removeAllTextures();  // as each screen starts
    auto next = Scene::create();
    next->addChild(Sprite::create(shared));
    next->addChild(Sprite::create(sharedLater));
    runner().replaceScene(next, 1.0f);
    EXPECT_EQ(backend.forgotten, std::set<std::string>{later});
    EXPECT_FALSE(laterSprite->getTexture()->pixelsReady());
    for (int i = 0; i < 29; ++i) {  // the first half: the old screen fades out
        runner().frame();
        runner().render(list);
    }
    EXPECT_EQ(backend.forgotten, std::set<std::string>{later});
    EXPECT_TRUE(ownSprite->getTexture()->pixelsReady());
    for (int i = 0; i < 2; ++i) {  // past the middle
        runner().frame();
        runner().render(list);
    }
    EXPECT_EQ(backend.forgotten, (std::set<std::string>{later, own}));
    EXPECT_FALSE(ownSprite->getTexture()->pixelsReady());
    for (int i = 0; i < 40; ++i) runner().frame();
    EXPECT_FALSE(runner().isInTransition());
    EXPECT_EQ(backend.forgotten, (std::set<std::string>{later, own}));  // the new screen's stay
    engine().renderer = nullptr;
}

// Without threads (the browser) the pictures a screen asks for wait, and each frame decodes a
// slice of them; one drawn before its turn is decoded on the spot, and one let go is skipped.
TEST_F(TextureTest, WithoutThreadsFramesDecodeTheWaitingPicturesInSlices) {
    textures().setDecodeOnMainThread(true);
    textures().setDecodeAhead(true);
    const Color3B colours[] = {{200, 10, 10}, {10, 200, 10}, {10, 10, 200}, {90, 90, 9}};
    std::vector<std::shared_ptr<Texture>> texs;
    for (int i = 0; i < 4; ++i)
        texs.push_back(textures().addImage(picture("s" + std::to_string(i), colours[i])));
    for (auto& t : texs) EXPECT_FALSE(t->pixelsReady());
    EXPECT_EQ(textures().decodeSome(0), 3u);  // no time left: still one
    EXPECT_TRUE(texs[0]->pixelsReady());
    EXPECT_FALSE(texs[1]->pixelsReady());
    EXPECT_EQ(first(*texs[2]), colours[2]);  // drawn before its turn
    texs[3].reset();
    textures().removeAllTextures();  // its screen has gone
    EXPECT_EQ(textures().decodeSome(1000), 0u);
    EXPECT_EQ(first(*texs[0]), colours[0]);
    EXPECT_EQ(first(*texs[1]), colours[1]);
    std::vector<std::string> ready;
    while (auto t = textures().nextReadyForUpload()) ready.push_back(t->name());
    EXPECT_EQ(ready, (std::vector<std::string>{texs[0]->name(), texs[1]->name()}));
}

TEST_F(TextureTest, PicturesDecodedAheadReachTheGpuBeforeTheyAreDrawn) {
    engine().renderer = &offscreen_;
    ASSERT_TRUE(offscreen_.start()) << offscreen_.error();
    textures().setDecodeAhead(true);
    Scene* scene = stage();
    auto hidden = Sprite::create(picture("later", {30, 200, 40}));
    hidden->setVisible(false);  // shown on a later frame
    scene->addChild(hidden);
    textures().finishDecodes();
    EXPECT_EQ(offscreen_.backend()->gpuTextureCount(), 0u);
    drawScene();
    EXPECT_EQ(offscreen_.backend()->gpuTextureCount(), 1u);
    hidden->setVisible(true);
    hidden->setPosition(200, 200);
    const Picture p = drawScene();
    EXPECT_TRUE(near(p.atDesign(200, 200), Color3B{30, 200, 40}));
}

}  // namespace
}  // namespace qm::test

namespace qm::test {
namespace {

// A transparent pixel next to a visible one takes its colour (so filtering at the edge does
// not darken it) and stays transparent; one with no visible neighbour keeps its colour.
TEST(BleedIntoTransparent, EdgesTakeTheirNeighboursColour) {
    std::vector<uint8_t> px = {
        200, 100, 50, 255,  // visible
        0,   0,   0,  0,    // beside it: its colour
        0,   0,   0,  0,    // beside only transparent pixels: unchanged
        0,   0,   0,  0,    // beside the half-visible one: its colour
        10,  20,  30, 128,  // half visible
        0,   0,   0,  0,    // between two visible pixels: their average
        250, 220, 90, 255,
    };
    bleedIntoTransparent(px, 7, 1);
    const std::vector<uint8_t> want = {
        200, 100, 50, 255, 200, 100, 50,  0,   0,  0, 0,   0,   10, 20,
        30,  0,   10, 20,  30,  128, 130, 120, 60, 0, 250, 220, 90, 255,
    };
    EXPECT_EQ(px, want);
}

}  // namespace
}  // namespace qm::test
