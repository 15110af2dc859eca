// The SDL renderer (on the offscreen driver): the design stretched to the output on each axis,
// the node transform with rotation and unequal scale, opacity, colour, alpha and additive
// blending, and the life of GPU copies of pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/runner.h"
#include "engine/core/sprite.h"
#include "engine/core/texture.h"
#include "engine/platform/headless/offscreen_renderer.h"
#include "engine/platform/sdl/image_codec.h"
#include "engine/platform/sdl/letterbox.h"
#include "engine/render/draw_list.h"
#include "tests/automation/fixture.h"

namespace qm::test {
namespace {

class RenderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir_ = tempDir();
        installSdlImageCodec();
        engine().renderer = &offscreen_;
    }
    void TearDown() override {
        runner().reset();
        engine().renderer = nullptr;
        EngineTest::TearDown();
    }
    // Draws the list and reads the frame back.
    Picture draw(const DrawList& list) {
        offscreen_.drawFrame(list);
        Picture p;
        EXPECT_TRUE(offscreen_.readPixels(p.rgba, p.w, p.h));
        return p;
    }
    Picture drawScene() {
        DrawList list;
        runner().render(list);
        return draw(list);
    }
    static Color3B at(const Picture& p, int x, int y) {
        const uint8_t* px = &p.rgba[(size_t(y) * p.w + x) * 4];
        return Color3B{px[0], px[1], px[2]};
    }

    std::string dir_;
    OffscreenRenderer offscreen_;
};

TEST_F(RenderTest, PlainRectanglesBlendAndStretch) {
    DrawList list;
    const Affine id = Affine::identity();
    list.rect(id, Size(960, 640), 0, 0, 100, 255);                         // backdrop
    list.rect(Affine::translation(0, 0), Size(100, 100), 255, 0, 0, 255);  // bottom-left
    list.rect(Affine::translation(200, 0), Size(100, 100), 255, 255, 255, 128);
    const Vec2 c[4] = {{400, 0}, {500, 0}, {400, 100}, {500, 100}};
    list.quad(nullptr, Blend::Additive, c, 0, 0, 1, 1, 200, 0, 0, 128);

    struct Case {
        int w, h;
    };
    for (const Case& win : {Case{960, 640}, Case{480, 640}, Case{1280, 720}}) {
        runner().setWindowSize(win.w, win.h);
        const Picture p = draw(list);
        ASSERT_EQ(p.w, win.w);
        ASSERT_EQ(p.h, win.h);
        EXPECT_TRUE(near(p.atDesign(50, 50), Color3B{255, 0, 0})) << win.w;
        EXPECT_TRUE(near(p.atDesign(250, 50), Color3B{128, 128, 178})) << win.w;  // half white over
        EXPECT_TRUE(near(p.atDesign(450, 50), Color3B{100, 0, 100})) << win.w;    // added red
        EXPECT_TRUE(near(p.atDesign(150, 50), Color3B{0, 0, 100})) << win.w;
        EXPECT_TRUE(near(p.atDesign(50, 150), Color3B{0, 0, 100})) << win.w;
        // y is up: the red square sits at the bottom-left corner of the picture.
        EXPECT_TRUE(near(at(p, 1, p.h - 2), Color3B{255, 0, 0})) << win.w;
        EXPECT_TRUE(near(at(p, 1, 1), Color3B{0, 0, 100})) << win.w;
        // Its right edge is at 100 / 960 of the width on every window.
        const int edge = 100 * win.w / 960;
        EXPECT_TRUE(near(at(p, edge - 2, p.h - 2), Color3B{255, 0, 0})) << win.w;
        EXPECT_TRUE(near(at(p, edge + 1, p.h - 2), Color3B{0, 0, 100})) << win.w;
    }
}

TEST_F(RenderTest, SpritesCarryRotationUnequalScaleOpacityAndColour) {
    Scene* scene = stage();
    const std::string white = writePicture(dir_, "white", 100, 20, Color3B{255, 255, 255});
    // 100 x 20 scaled (2, 1) is 200 x 20; turned 90 degrees it stands 200 tall, 20 wide.
    auto bar = Sprite::create(white);
    bar->setPosition(200, 320);
    bar->setScale(2, 1);
    bar->setRotation(90);
    scene->addChild(bar);
    // 30 degrees clockwise: the tip of a long bar goes right and down.
    auto tilted = Sprite::create(white);
    tilted->setAnchorPoint(Vec2(0, 0.5f));
    tilted->setPosition(500, 400);
    tilted->setScale(2, 0.5f);
    tilted->setRotation(30);
    scene->addChild(tilted);
    auto tinted = Sprite::create(white);
    tinted->setPosition(800, 100);
    tinted->setColor(Color3B{255, 0, 0});
    tinted->setOpacity(128);
    scene->addChild(tinted);
    auto glow = Sprite::create(writePicture(dir_, "grey", 10, 10, Color3B{100, 100, 100}));
    glow->setPosition(800, 500);
    glow->setScale(4);
    glow->setBlend(Blend::Additive);
    scene->addChild(glow);
    auto under = Sprite::create(writePicture(dir_, "blue", 10, 10, Color3B{0, 0, 200}));
    under->setPosition(800, 500);
    under->setScale(8);
    scene->addChild(under, -1);

    const Picture p = drawScene();
    const Color3B black{0, 0, 0}, whiteC{255, 255, 255};
    EXPECT_TRUE(near(p.atDesign(200, 320), whiteC));
    EXPECT_TRUE(near(p.atDesign(200, 415), whiteC));
    EXPECT_TRUE(near(p.atDesign(200, 225), whiteC));
    EXPECT_TRUE(near(p.atDesign(200, 430), black));
    EXPECT_TRUE(near(p.atDesign(215, 320), black));
    EXPECT_TRUE(near(p.atDesign(185, 320), black));
    // Along the tilted bar: 150 points from its start at 30 degrees below the horizontal.
    EXPECT_TRUE(near(p.atDesign(500 + 150 * 0.866f, 400 - 150 * 0.5f), whiteC));
    EXPECT_TRUE(near(p.atDesign(500 + 150, 400), black));
    EXPECT_TRUE(near(p.atDesign(800, 100), Color3B{128, 0, 0}));      // red at half opacity
    EXPECT_TRUE(near(p.atDesign(800, 500), Color3B{100, 100, 255}));  // grey added onto blue
    EXPECT_TRUE(near(p.atDesign(800, 530), Color3B{0, 0, 200}));      // blue outside the glow
}

TEST_F(RenderTest, OpacityCascadesAndHiddenNodesDrawNothing) {
    Scene* scene = stage();
    const std::string white = writePicture(dir_, "white", 40, 40, Color3B{255, 255, 255});
    auto parent = Sprite::create(white);
    parent->setPosition(100, 100);
    parent->setOpacity(128);
    scene->addChild(parent);
    auto child = Sprite::create(white);
    child->setPosition(220, 20);  // in the parent's space: (300, 100) on screen
    parent->addChild(child);
    auto hidden = Sprite::create(white);
    hidden->setPosition(500, 100);
    hidden->setVisible(false);
    scene->addChild(hidden);
    const Picture p = drawScene();
    EXPECT_TRUE(near(p.atDesign(100, 100), Color3B{128, 128, 128}));
    EXPECT_TRUE(near(p.atDesign(300, 100), Color3B{128, 128, 128}));
    EXPECT_TRUE(near(p.atDesign(500, 100), Color3B{0, 0, 0}));
}

TEST_F(RenderTest, PicturesGoToTheGpuOnceAndAreForgotten) {
    Scene* scene = stage();
    const std::string path = writePicture(dir_, "one", 8, 8, Color3B{0, 255, 0});
    auto a = Sprite::create(path);
    a->setPosition(100, 100);
    scene->addChild(a);
    auto b = Sprite::create(path);
    b->setPosition(200, 100);
    scene->addChild(b);
    drawScene();
    drawScene();
    ASSERT_TRUE(offscreen_.started());
    EXPECT_EQ(offscreen_.backend()->gpuTextureCount(), 1u);  // one picture, shared
    EXPECT_NE(a->getTexture()->backendHandle, nullptr);

    // A picture that dies tells the renderer, which lets its copy go.
    a.reset();
    b.reset();
    scene->removeAllChildren();
    textures().removeAllTextures();
    EXPECT_EQ(offscreen_.backend()->gpuTextureCount(), 0u);

    // A file that is not a picture draws nothing and breaks nothing.
    auto broken = std::make_shared<Texture>("broken", dir_ + "/missing.png", 8, 8);
    auto s = Sprite::create();
    s->setTexture(broken);
    s->setPosition(100, 100);
    scene->addChild(s);
    const Picture p = drawScene();
    EXPECT_TRUE(near(p.atDesign(100, 100), Color3B{0, 0, 0}));
}

// A picture sent to the GPU ahead and then only drawn texel for pixel keeps one copy, not
// the one sent ahead beside the one drawn; drawn scaled as well, it holds both.
TEST_F(RenderTest, APictureSentAheadKeepsOneCopyUntilDrawnBothWays) {
    textures().setDecodeAhead(true);
    Scene* scene = stage();
    auto s = Sprite::create(writePicture(dir_, "ahead", 40, 40, Color3B{200, 60, 20}));
    s->setPosition(300, 300);
    scene->addChild(s);
    textures().finishDecodes();
    const Picture one = drawScene();
    ASSERT_TRUE(offscreen_.started());
    EXPECT_TRUE(near(one.atDesign(300, 300), Color3B{200, 60, 20}));
    EXPECT_EQ(offscreen_.backend()->gpuCopyCount(), 1u);
    s->setScale(1.5f);
    const Picture scaled = drawScene();
    EXPECT_TRUE(near(scaled.atDesign(300, 300), Color3B{200, 60, 20}));
    // SDL's software renderer has one copy for both filters.
    const bool software = offscreen_.backend()->driverName() == "software";
    EXPECT_EQ(offscreen_.backend()->gpuCopyCount(), software ? 1u : 2u);
    s->setScale(1);
    const Picture again = drawScene();
    EXPECT_TRUE(near(again.atDesign(300, 300), Color3B{200, 60, 20}));
}

TEST_F(RenderTest, ReadPixelsSeesTheLastFrameAfterPresent) {
    DrawList list;
    list.rect(Affine::identity(), Size(960, 640), 10, 200, 30, 255);
    offscreen_.drawFrame(list);
    offscreen_.present();
    Picture p;
    ASSERT_TRUE(offscreen_.readPixels(p.rgba, p.w, p.h));
    EXPECT_TRUE(near(p.atDesign(480, 320), Color3B{10, 200, 30}));
}

// A window's frame is drawn into the window itself: the same pixels as through the target
// texture, letterboxed or not, readable until it is presented.
TEST_F(RenderTest, DrawingStraightToTheWindowGivesTheSamePixels) {
    Scene* scene = stage();
    // A full-screen opaque backdrop (copied, not drawn, into a target) and a turned sprite.
    auto back = Sprite::create(writePicture(dir_, "back", 960, 640, Color3B{20, 90, 160}));
    back->setPosition(480, 320);
    scene->addChild(back);
    auto bar = Sprite::create(writePicture(dir_, "bar", 100, 20, Color3B{250, 200, 10}));
    bar->setPosition(300, 200);
    bar->setRotation(30);
    scene->addChild(bar);
    // The offscreen surface keeps the size it was made with, so the letterbox comes from a
    // narrower design on the same 960 x 640 output: a box of 800 x 640 at x = 80.
    for (const bool keep : {false, true}) {
        setKeepAspect(keep);
        runner().setDesignResolution(Size(keep ? 800 : 960, 640));
        ASSERT_TRUE(offscreen_.start());
        offscreen_.backend()->drawStraightToWindow(false);
        const Picture viaTarget = drawScene();
        offscreen_.backend()->drawStraightToWindow(true);
        const Picture straight = drawScene();
        ASSERT_EQ(straight.w, keep ? 800 : 960);
        ASSERT_EQ(straight.h, 640);
        ASSERT_EQ(straight.w, viaTarget.w);
        ASSERT_EQ(straight.h, viaTarget.h);
        int differing = 0;
        for (size_t i = 0; i < straight.rgba.size(); ++i)
            differing += std::abs(int(straight.rgba[i]) - int(viaTarget.rgba[i])) > 3;
        EXPECT_EQ(differing, 0) << "keep aspect " << keep;
        EXPECT_TRUE(near(at(straight, 700, 100), Color3B{20, 90, 160}));
        EXPECT_TRUE(near(at(straight, 300, 640 - 200), Color3B{250, 200, 10}));
        // After the swap the window's buffer holds nothing to read: a capture draws anew.
        offscreen_.backend()->present();
        Picture after;
        EXPECT_FALSE(offscreen_.readPixels(after.rgba, after.w, after.h));
        offscreen_.backend()->drawStraightToWindow(false);
    }
    runner().setDesignResolution(Size(960, 640));
    setKeepAspect(false);
}

// A picture with detail in every texel and soft, see-through edges: a redraw that sampled or
// blended it otherwise than a whole frame does would show.
std::string writePattern(const std::string& dir, const std::string& name, int w, int h) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            p[0] = uint8_t(x * 255 / (w - 1));
            p[1] = uint8_t(y * 255 / (h - 1));
            p[2] = uint8_t((x ^ y) & 1 ? 230 : 30);
            const int edge = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y));
            p[3] = uint8_t(std::min(255, 60 + edge * 40));
        }
    const std::string path = dir + "/" + name + ".png";
    EXPECT_TRUE(encodePng(path, px, w, h)) << path;
    return path;
}

// Where the window keeps its pixels from frame to frame, a frame redraws only the areas that
// changed: whatever changed, the result is the very frame a whole redraw gives.
TEST_F(RenderTest, RedrawingOnlyWhatChangedGivesTheWholeFrame) {
    Scene* scene = stage();
    const std::string pattern = writePattern(dir_, "pattern", 64, 48);
    const std::string backdrop = writePicture(dir_, "back", 960, 640, Color3B{20, 90, 160});
    const std::string red = writePicture(dir_, "red", 30, 30, Color3B{220, 0, 0});
    // On the design's own size, and stretched, where pictures are filtered between texels.
    for (const Size window : {Size(960, 640), Size(1280, 720)}) {
        auto back = Sprite::create(backdrop);
        back->setPosition(480, 320);
        scene->addChild(back);
        auto a = Sprite::create(pattern);
        a->setPosition(200, 200);
        scene->addChild(a);
        auto b = Sprite::create(pattern);
        b->setPosition(230, 215);
        b->setRotation(20);
        scene->addChild(b);
        auto glow = Sprite::create(pattern);
        glow->setPosition(700, 500);
        glow->setBlend(Blend::Additive);
        scene->addChild(glow);
        auto far = Sprite::create(pattern);
        far->setPosition(850, 80);
        scene->addChild(far);
        std::shared_ptr<Sprite> added;

        struct Case {
            const char* what;
            std::function<void()> change;
            bool drawsSomething;
        };
        const Case cases[] = {
            {"nothing", [] {}, false},
            {"moved a pixel", [&] { a->setPosition(201, 200); }, true},
            {"moved part of a pixel", [&] { a->setPosition(201.4f, 199.7f); }, true},
            {"turned", [&] { b->setRotation(35); }, true},
            {"faded", [&] { b->setOpacity(100); }, true},
            {"tinted",
             [&] {
                 glow->setColor(Color3B{255, 120, 0});
             },
             true},
            {"grown", [&] { far->setScale(1.7f); }, true},
            {"hidden", [&] { a->setVisible(false); }, true},
            {"shown", [&] { a->setVisible(true); }, true},
            {"put under its neighbour", [&] { a->setLocalZOrder(2); }, true},
            {"another picture", [&] { far->setTexture(red); }, true},
            {"one added",
             [&] {
                 added = Sprite::create(pattern);
                 added->setPosition(480, 320);
                 scene->addChild(added);
             },
             true},
            {"one taken away", [&] { added->removeFromParent(); }, true},
            {"two far apart moved",
             [&] {
                 a->setPosition(180, 190);
                 far->setPosition(860, 90);
             },
             true},
        };
        runner().setWindowSize(int(window.width), int(window.height));
        ASSERT_TRUE(offscreen_.start());
        SdlRenderBackend* backend = offscreen_.backend();
        backend->drawStraightToWindow(true);
        backend->windowKeepsFrames(true);
        frames(1);
        drawScene();
        backend->present();
        for (const Case& c : cases) {
            c.change();
            frames(1);
            const Picture partly = drawScene();
            const int areas = backend->areasDrawn();
            backend->present();
            if (c.drawsSomething) {
                EXPECT_GT(areas, 0) << c.what << " was not redrawn in part";
            } else {
                EXPECT_EQ(areas, 0) << c.what;
            }
            backend->windowKeepsFrames(true);  // forgets the last frame: the next is drawn whole
            const Picture whole = drawScene();
            EXPECT_EQ(backend->areasDrawn(), -1);
            backend->present();
            ASSERT_EQ(partly.rgba.size(), whole.rgba.size());
            int differing = 0;
            for (size_t i = 0; i < whole.rgba.size(); ++i)
                differing += partly.rgba[i] != whole.rgba[i];
            EXPECT_EQ(differing, 0) << c.what << " on " << window.width << " x " << window.height;
        }
        backend->windowKeepsFrames(false);
        backend->drawStraightToWindow(false);
        scene->removeAllChildren();
    }
    runner().setWindowSize(960, 640);
}

TEST_F(RenderTest, RenderToFileWritesTheCurrentFrame) {
    Scene* scene = stage();
    auto box = ColourBox::create(Size(960, 640), Color3B{40, 80, 120});
    scene->addChild(box);
    const std::string out = dir_ + "/frame.png";
    ASSERT_TRUE(renderToFile(out));
    Picture p;
    ASSERT_TRUE(p.load(out));
    EXPECT_EQ(p.w, 960);
    EXPECT_TRUE(near(p.atDesign(10, 10), Color3B{40, 80, 120}));
}

// An encoder that gives up half-way, as libpng does when the disk fills.
bool writeHalfAndFail(const std::string& path, const std::vector<uint8_t>&, int, int) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f) std::fputs("\x89PNG half", f);
    if (f) std::fclose(f);
    return false;
}

// A capture that cannot be written whole leaves the previous one as it was and no stray file.
TEST_F(RenderTest, AFailedCaptureKeepsThePreviousOneWhole) {
    Scene* scene = stage();
    scene->addChild(ColourBox::create(Size(960, 640), Color3B{40, 80, 120}));
    files().setWritablePath(dir_);
    const std::string photo = dir_ + "/GalleryImageName.png";
    ASSERT_TRUE(renderToFile(photo));
    std::string before;
    ASSERT_TRUE(Files::readWholeFile(photo, before));

    setImageEncoder(&writeHalfAndFail);
    bool ok = true;
    captureScreen("GalleryImageName.png", [&ok](bool done, const std::string&) { ok = done; });
    for (auto& task : runner().takeAfterDraw()) task();  // as the frame loop does after drawing
    frames(1);  // the next frame waits for the write and says how it went
    installSdlImageCodec();
    EXPECT_FALSE(ok);
    std::string after;
    ASSERT_TRUE(Files::readWholeFile(photo, after));
    EXPECT_EQ(after, before);
    EXPECT_FALSE(Files::isFile(photo + ".part"));
    ASSERT_EQ(events("save-failed").size(), 1u);
    EXPECT_NE(events("save-failed")[0].find("\"what\":\"capture\""), std::string::npos);
}

// The frame that takes a photo only reads the picture back: the file is written on another
// thread and the level hears of it, good or failed, on the main thread at the next frame.
TEST_F(RenderTest, APhotoIsWrittenOffTheFrameThatTakesIt) {
    Scene* scene = stage();
    scene->addChild(ColourBox::create(Size(960, 640), Color3B{40, 80, 120}));
    files().setWritablePath(dir_);
    const std::string photo = dir_ + "/GalleryImageName.png";
    for (const bool encoderWorks : {true, false}) {
        SCOPED_TRACE(encoderWorks ? "written" : "failed");
        if (!encoderWorks) setImageEncoder(&writeHalfAndFail);
        int calls = 0;
        bool ok = !encoderWorks;
        std::string path;
        captureScreen("GalleryImageName.png",
                      [&](bool done, const std::string& p) { ++calls, ok = done, path = p; });
        for (auto& task : runner().takeAfterDraw()) task();
        EXPECT_EQ(calls, 0);  // not within the frame that took it
        runner().frame();
        installSdlImageCodec();
        ASSERT_EQ(calls, 1);
        EXPECT_EQ(ok, encoderWorks);
        EXPECT_EQ(path, photo);
        EXPECT_FALSE(Files::isFile(photo + ".part"));
        const auto traced = events("capture");
        ASSERT_FALSE(traced.empty());
        EXPECT_NE(traced.back().find(encoderWorks ? "\"ok\":true" : "\"ok\":false"),
                  std::string::npos);
        if (encoderWorks) {
            Picture p;
            ASSERT_TRUE(p.load(photo));
            EXPECT_TRUE(near(p.atDesign(10, 10), Color3B{40, 80, 120}));
        } else {
            EXPECT_EQ(events("save-failed").size(), 1u);
        }
    }
}

}  // namespace
}  // namespace qm::test
