// The desktop side of an installed game: the letterbox of --keep-aspect and its touch mapping,
// the desktop's keys (F11, Backspace), where the content is found from the program's folder,
// and the frame recorder's pace.
#include <SDL.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/runner.h"
#include "engine/input/events.h"
#include "engine/platform/desktop/content_root.h"
#include "engine/platform/desktop/frame_recorder.h"
#include "engine/platform/sdl/image_codec.h"
#include "engine/platform/sdl/letterbox.h"
#include "engine/platform/sdl/sdl_window.h"
#include "engine/render/draw_list.h"
#include "tests/support/test_support.h"

namespace qm::test {
namespace {

TEST(Letterbox, FitsTheDesignShapeCentredOrStretchesWhenOff) {
    struct Case {
        int w, h;
        bool keep;
        PixelBox box;
    } cases[] = {
        {960, 640, true, {0, 0, 960, 640}},      // the design's own shape: no bars
        {1920, 1280, true, {0, 0, 1920, 1280}},  // the same shape, larger
        {1280, 720, true, {100, 0, 1080, 720}},  // wider: bars left and right
        {1281, 720, true, {100, 0, 1080, 720}},  // an odd spare pixel goes to the right bar
        {960, 1000, true, {0, 180, 960, 640}},   // taller: bars above and below
        {1, 1000, true, {0, 499, 1, 1}},         // never an empty box
        {1280, 720, false, {0, 0, 1280, 720}},   // off: the whole output, stretched
        {0, 0, true, {0, 0, 0, 0}},              // no output yet
    };
    for (const Case& c : cases) {
        const PixelBox b = fitBox(c.w, c.h, 960, 640, c.keep);
        EXPECT_EQ(b, c.box) << c.w << "x" << c.h << " keep " << c.keep << ": got " << b.x << ","
                            << b.y << " " << b.w << "x" << b.h;
    }
}

class DesktopWindowTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        stage();
        auto l = TouchListener::create();
        l->onTouchBegan = [this](Touch* t) {
            log_.push_back(phase('b', t->getLocation()));
            return true;
        };
        l->onTouchEnded = [this](Touch* t) { log_.push_back(phase('e', t->getLocation())); };
        dispatcher().addEventListenerWithFixedPriority(l, 1);
        auto k = KeyListener::create();
        k->onKeyPressed = [this](KeyCode c) { log_.push_back("press " + std::to_string(int(c))); };
        k->onKeyReleased = [this](KeyCode c) {
            log_.push_back("release " + std::to_string(int(c)));
        };
        dispatcher().addEventListenerWithFixedPriority(k, 2);
    }
    void TearDown() override {
        setKeepAspect(false);
        EngineTest::TearDown();
    }
    static std::string phase(char p, Vec2 v) {
        char b[64];
        std::snprintf(b, sizeof b, "%c %.1f %.1f", p, v.x, v.y);
        return b;
    }
    void resize(SdlWindow& w, int width, int height) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
        e.window.data1 = width;
        e.window.data2 = height;
        w.handle(e);
    }
    void click(SdlWindow& w, int x, int y) {
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.x = x;
            e.button.y = y;
            e.button.button = SDL_BUTTON_LEFT;
            w.handle(e);
        }
    }
    void touch(SdlWindow& w, float x, float y) {
        for (Uint32 type : {SDL_FINGERDOWN, SDL_FINGERUP}) {
            SDL_Event e{};
            e.type = type;
            e.tfinger.x = x;
            e.tfinger.y = y;
            e.tfinger.fingerId = 3;
            w.handle(e);
        }
    }
    void key(SdlWindow& w, Uint32 type, SDL_Keycode sym) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        w.handle(e);
    }
    std::vector<std::string> log_;
};

TEST_F(DesktopWindowTest, KeepAspectMapsTheLetterboxOntoTheDesign) {
    setKeepAspect(true);
    SdlWindow win;  // never opened: only its event handling is used
    resize(win, 1280, 720);
    // The runner sees the box, so the banner and captures are measured on the game's picture.
    EXPECT_EQ(runner().windowWidth(), 1080);
    EXPECT_EQ(runner().windowHeight(), 720);
    click(win, 100, 0);     // the box's top-left corner
    click(win, 1180, 720);  // its bottom-right corner
    click(win, 640, 360);   // the middle
    click(win, 50, 360);    // on the left bar: no touch
    touch(win, 0.05f, 0.5f);
    touch(win, 0.5f, 0.25f);
    EXPECT_EQ(log_, (std::vector<std::string>{"b 0.0 640.0", "e 0.0 640.0", "b 960.0 0.0",
                                              "e 960.0 0.0", "b 480.0 320.0", "e 480.0 320.0",
                                              "b 480.0 480.0", "e 480.0 480.0"}));

    // A press on the picture that slides onto a bar goes on, outside the design.
    log_.clear();
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.x = 110;
    e.button.y = 360;
    e.button.button = SDL_BUTTON_LEFT;
    win.handle(e);
    e.type = SDL_MOUSEBUTTONUP;
    e.button.x = 50;
    win.handle(e);
    EXPECT_EQ(log_, (std::vector<std::string>{"b 8.9 320.0", "e -44.4 320.0"}));

    log_.clear();
    resize(win, 960, 1000);  // taller than the design: bars above and below
    click(win, 480, 100);    // on the top bar
    click(win, 480, 180);
    click(win, 480, 820);
    EXPECT_EQ(log_, (std::vector<std::string>{"b 480.0 640.0", "e 480.0 640.0", "b 480.0 0.0",
                                              "e 480.0 0.0"}));
}

TEST_F(DesktopWindowTest, WithoutKeepAspectTheWholeWindowIsTheDesign) {
    SdlWindow win;
    resize(win, 1280, 720);
    EXPECT_EQ(runner().windowWidth(), 1280);
    click(win, 1280, 0);
    touch(win, 0.25f, 0.75f);
    EXPECT_EQ(log_, (std::vector<std::string>{"b 960.0 640.0", "e 960.0 640.0", "b 240.0 160.0",
                                              "e 240.0 160.0"}));
}

TEST_F(DesktopWindowTest, BackspaceIsTheBackKeyAndF11IsNot) {
    SdlWindow win;
    key(win, SDL_KEYDOWN, SDLK_BACKSPACE);
    key(win, SDL_KEYUP, SDLK_BACKSPACE);
    key(win, SDL_KEYDOWN, SDLK_F11);  // a window that is not open: nothing at all
    key(win, SDL_KEYUP, SDLK_F11);
    EXPECT_EQ(log_, (std::vector<std::string>{"press 6", "release 6"}));
    EXPECT_FALSE(win.isFullscreen());
}

TEST_F(DesktopWindowTest, F11TogglesTheFullScreenOfAnOpenWindow) {
    // A real window on SDL's offscreen driver, which keeps the full-screen flag and size.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    SdlWindow win;
    WindowOptions o;
    o.width = 640;
    o.height = 400;
    std::string error;
    ASSERT_TRUE(win.open(o, error)) << error;
    EXPECT_FALSE(win.isFullscreen());
    key(win, SDL_KEYDOWN, SDLK_F11);
    key(win, SDL_KEYUP, SDLK_F11);
    EXPECT_TRUE(win.isFullscreen());
    int w = 0, h = 0;
    SDL_GetWindowSize(win.window(), &w, &h);
    EXPECT_EQ(runner().windowWidth(), w);  // the runner follows the new size at once
    EXPECT_EQ(runner().windowHeight(), h);
    key(win, SDL_KEYDOWN, SDLK_F11);
    EXPECT_FALSE(win.isFullscreen());
    // The window's own size comes back (nothing else gives it back without a window manager).
    SDL_GetWindowSize(win.window(), &w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 400);
    EXPECT_EQ(runner().windowWidth(), 640);
    EXPECT_TRUE(log_.empty());  // F11 is no game key
}

TEST_F(DesktopWindowTest, ContentIsFoundBesideTheProgramInstalledLayoutFirst) {
    const std::string root = tempDir();
    const std::string rel = "../share/quillmoor/content";
    ASSERT_TRUE(Files::makeDirs(root + "/bin"));
    // Nothing there: the installed place is named, so an error message points at it.
    EXPECT_EQ(desktop::findContentRoot(root + "/bin", rel), root + "/bin/" + rel);
    // A build folder: the content the build wrote beside the program.
    ASSERT_TRUE(Files::makeDirs(root + "/bin/content"));
    EXPECT_EQ(desktop::findContentRoot(root + "/bin", rel), root + "/bin/content");
    // Installed: share/ wins, reported without the "..".
    ASSERT_TRUE(Files::makeDirs(root + "/share/quillmoor/content"));
    char real[PATH_MAX];
    ASSERT_TRUE(realpath((root + "/share/quillmoor/content").c_str(), real));
    EXPECT_EQ(desktop::findContentRoot(root + "/bin", rel), std::string(real));
    // A file of that name is no content folder.
    const std::string other = tempDir();
    std::ofstream(other + "/content") << "x";
    EXPECT_EQ(desktop::findContentRoot(other, "c"), other + "/c");
    // The test program itself lives in the build's tests folder.
    struct stat st;
    EXPECT_EQ(stat((desktop::programFolder() + "/test_install").c_str(), &st), 0);
}

// A back-end that hands out a 4 x 2 picture and counts what is asked of it.
class CountingBackend : public RenderBackend {
public:
    void drawFrame(const DrawList&) override {
        ++draws;
        drawn = true;
    }
    void present() override {}
    bool readPixels(std::vector<uint8_t>& rgba, int& w, int& h) override {
        ++reads;
        if (!drawn) return false;
        rgba.assign(4 * 2 * 4, 200);
        w = 4;
        h = 2;
        return true;
    }
    int draws = 0, reads = 0;
    bool drawn = false;
};

TEST_F(DesktopWindowTest, RecorderKeepsItsRateInGameTime) {
    installSdlImageCodec();
    struct Case {
        int rate, frames, pictures;
    } cases[] = {
        {30, 60, 30},  // every second frame of one second
        {60, 60, 60},  // every frame
        {24, 60, 24},  // uneven steps, still 24 in the second
        {30, 61, 31},  // the frame at exactly 1 s starts the next second
        {1, 150, 3},   // at 0, 1 and 2 s
    };
    for (const Case& c : cases) {
        const std::string dir = tempDir() + "/frames";
        FrameRecorder rec(dir, c.rate);
        ASSERT_TRUE(rec.start()) << rec.error();
        CountingBackend headless;
        // Game time after each frame: the first recorded frame is the first frame run.
        for (int i = 1; i <= c.frames; ++i) ASSERT_TRUE(rec.frame(i / 60.0, headless, false));
        EXPECT_EQ(rec.written(), uint64_t(c.pictures)) << "rate " << c.rate;
        EXPECT_EQ(headless.draws, c.pictures);  // headless, each picture is drawn for it
        EXPECT_TRUE(Files::isFile(dir + "/" + FrameRecorder::frameName(c.pictures - 1)));
        EXPECT_FALSE(Files::isFile(dir + "/" + FrameRecorder::frameName(c.pictures)));
    }
}

TEST_F(DesktopWindowTest, RecorderReusesTheWindowsFrameAndRefusesAFolderWithFrames) {
    installSdlImageCodec();
    const std::string dir = tempDir() + "/frames";
    EXPECT_EQ(FrameRecorder::frameName(42), "000042.png");
    {
        FrameRecorder rec(dir, 60);
        ASSERT_TRUE(rec.start());
        CountingBackend window;
        ASSERT_TRUE(rec.frame(1 / 60.0, window, true));  // nothing drawn yet: drawn here
        ASSERT_TRUE(rec.frame(2 / 60.0, window, true));  // the window's frame is read back
        EXPECT_EQ(window.draws, 1);
        EXPECT_EQ(rec.written(), 2u);
    }
    FrameRecorder again(dir, 30);
    EXPECT_FALSE(again.start());
    EXPECT_NE(again.error().find("is not empty"), std::string::npos) << again.error();
    for (int bad : {0, 61}) {
        FrameRecorder r(tempDir(), bad);
        EXPECT_FALSE(r.start()) << bad;
    }
    // A folder that cannot be made (below a file) is refused before the run.
    const std::string file = tempDir() + "/plain";
    std::ofstream(file) << "x";
    FrameRecorder below(file + "/frames", 30);
    EXPECT_FALSE(below.start());
}

}  // namespace
}  // namespace qm::test
