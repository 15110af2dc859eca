// The window's event pump, fed SDL events directly: mouse and finger to one touch in design
// space on a stretched window, the back key, resizing, background and quitting.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/runner.h"
#include "engine/input/events.h"
#include "engine/platform/sdl/audio_mixer.h"
#include "engine/platform/sdl/sdl_window.h"
#include "tests/support/test_support.h"

namespace qm::test {
namespace {

// Builds SDL events by hand, passes them to SdlWindow::handle and compares the text they leave in
// log_ with an exact list. SetUp registers a touch listener, a key listener and the two window
// hooks, which append to that same list, so the tests check order and count as well as content.
// PauseLog adds the sound's part to the list. The last test stands apart: it gives
// soundOutputLikely made-up files and variables in place of the machine's own.
class SdlInputTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        stage();
        auto l = TouchListener::create();
        l->onTouchBegan = [this](Touch* t) {
            log_.push_back(phase('b', t->getLocation()));
            // Claims the touch, so that the moves and the end that follow come to this listener
            // too.
            return true;
        };
        l->onTouchMoved = [this](Touch* t) { log_.push_back(phase('m', t->getLocation())); };
        l->onTouchEnded = [this](Touch* t) { log_.push_back(phase('e', t->getLocation())); };
        dispatcher().addEventListenerWithFixedPriority(l, 1);
        auto k = KeyListener::create();
        k->onKeyPressed = [this](KeyCode c) { log_.push_back("press " + std::to_string(int(c))); };
        k->onKeyReleased = [this](KeyCode c) {
            log_.push_back("release " + std::to_string(int(c)));
        };
        dispatcher().addEventListenerWithFixedPriority(k, 2);
        win_.setHooks(
            {[this] { log_.push_back("background"); }, [this] { log_.push_back("foreground"); }});
    }
    // One decimal hides float rounding, so positions can be compared as exact text: 'e' at (240,
    // 160) gives "e 240.0 160.0".
    static std::string phase(char p, Vec2 v) {
        char b[64];
        std::snprintf(b, sizeof b, "%c %.1f %.1f", p, v.x, v.y);
        return b;
    }
    void resize(int w, int h) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
        e.window.data1 = w;
        e.window.data2 = h;
        win_.handle(e);
    }
    // SDL_Event is a union in which motion and button events are laid out differently, so the type
    // decides which member is filled. The motion's button mask is not set here: for a drag to be
    // logged, the window has to remember the press itself.
    void mouse(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.which = which;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.which = which;
            e.button.button = button;
        }
        win_.handle(e);
    }
    // Finger positions are fractions of the window, measured from its top left corner, not pixels.
    // At 960 x 640, (0.25, 0.75) is x = 0.25 * 960 = 240 and, with y turned upwards, (1 - 0.75) *
    // 640 = 160.
    void finger(Uint32 type, float x, float y, SDL_FingerID id) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.x = x;
        e.tfinger.y = y;
        e.tfinger.fingerId = id;
        win_.handle(e);
    }
    // A non-zero repeat marks a key that is being held down rather than newly pressed.
    void key(Uint32 type, SDL_Keycode sym, int repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.repeat = Uint8(repeat);
        win_.handle(e);
    }
    void windowEvent(Uint8 ev) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = ev;
        win_.handle(e);
    }

    SdlWindow win_;  // never opened: only its event handling is used
    std::vector<std::string> log_;
};

TEST_F(SdlInputTest, MouseMapsToDesignSpaceOnAStretchedWindow) {
    // The two axes scale differently: x by 960 / 1280 = 0.75, y by 640 / 720 = 0.889. One shared
    // factor would fail the expectations below.
    resize(1280, 720);  // 16:9: stretched, not letter-boxed
    EXPECT_EQ(runner().windowWidth(), 1280);
    EXPECT_EQ(runner().windowHeight(), 720);
    mouse(SDL_MOUSEBUTTONDOWN, 1280, 0);
    mouse(SDL_MOUSEMOTION, 640, 360);
    mouse(SDL_MOUSEMOTION, 0, 720);
    // x is 320 * 0.75 = 240. Window y runs downwards and design y upwards, so y is (720 - 540) *
    // 640 / 720 = 160.
    mouse(SDL_MOUSEBUTTONUP, 320, 540);
    mouse(SDL_MOUSEMOTION, 10, 10);  // no button held: no touch
    EXPECT_EQ(log_, (std::vector<std::string>{"b 960.0 640.0", "m 480.0 320.0", "m 0.0 0.0",
                                              "e 240.0 160.0"}));
}

TEST_F(SdlInputTest, OnlyOneFingerAndNoDoubledTouches) {
    resize(960, 640);
    mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID);  // a touch screen's mouse copy
    mouse(SDL_MOUSEBUTTONDOWN, 10, 10, 0, SDL_BUTTON_RIGHT);
    // Finger 7 becomes the touch, since neither mouse press above started one. Until it lifts, its
    // id decides which events count.
    finger(SDL_FINGERDOWN, 0.5f, 0.5f, 7);
    finger(SDL_FINGERDOWN, 0.1f, 0.1f, 8);  // a second finger is not a touch
    finger(SDL_FINGERMOTION, 0.1f, 0.1f, 8);
    finger(SDL_FINGERMOTION, 0.25f, 0.75f, 7);
    mouse(SDL_MOUSEBUTTONDOWN, 10, 10);  // the mouse waits for the finger
    // The top right corner itself maps to the full design size, 960 by 640, without being clamped
    // short of it.
    finger(SDL_FINGERUP, 1.0f, 0.0f, 7);
    EXPECT_EQ(log_, (std::vector<std::string>{"b 480.0 320.0", "m 240.0 160.0", "e 960.0 640.0"}));
}

TEST_F(SdlInputTest, EscapeAndAndroidBackAreTheBackKey) {
    key(SDL_KEYDOWN, SDLK_ESCAPE);
    key(SDL_KEYDOWN, SDLK_ESCAPE, 1);  // auto-repeat is not a new press
    key(SDL_KEYUP, SDLK_ESCAPE);
    key(SDL_KEYDOWN, SDLK_AC_BACK);
    key(SDL_KEYUP, SDLK_AC_BACK);
    // A key without a mapping reaches no listener, so the log ends with the second release.
    key(SDL_KEYDOWN, SDLK_SPACE);
    EXPECT_EQ(log_, (std::vector<std::string>{"press 6", "release 6", "press 6", "release 6"}));
}

TEST_F(SdlInputTest, MinimiseAndRestoreCallTheHooksOnce) {
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    SDL_Event bg{};
    // A second report of the same change: the window is already in the background from being
    // minimised, so the hook must not run again.
    bg.type = SDL_APP_WILLENTERBACKGROUND;
    win_.handle(bg);
    windowEvent(SDL_WINDOWEVENT_RESTORED);
    windowEvent(SDL_WINDOWEVENT_RESTORED);
    // The repeated restore above was ignored, but it must not block a real change: this one counts
    // again.
    win_.handle(bg);
    SDL_Event fg{};
    fg.type = SDL_APP_DIDENTERFOREGROUND;
    win_.handle(fg);
    EXPECT_EQ(log_,
              (std::vector<std::string>{"background", "foreground", "background", "foreground"}));
    EXPECT_FALSE(win_.quitRequested());
    // Quitting shows as a flag on the window; none of the background events before it may have set
    // it.
    SDL_Event q{};
    q.type = SDL_QUIT;
    win_.handle(q);
    EXPECT_TRUE(win_.quitRequested());
}

// Records what the window asks of the sound.
class PauseLog : public AudioBackend {
public:
    explicit PauseLog(std::vector<std::string>& log) : log_(log) {}
    // The calls that do nothing keep the log down to pausing and resuming.
    void playMusic(const std::string&, bool) override {}
    void setMusicVolume(float) override {}
    void playEffect(unsigned, const std::string&, bool, float, float, float) override {}
    void stopAllEffects() override {}
    void pauseAll() override { log_.push_back("sound paused"); }
    void resumeAll() override { log_.push_back("sound resumed"); }

private:
    // A reference to the fixture's list, so the backend must be gone before the fixture is.
    std::vector<std::string>& log_;
};

TEST_F(SdlInputTest, HidingGoesToTheBackgroundWithTheSoundAndFocusChangesNothing) {
    audio().setBackend(std::make_unique<PauseLog>(log_));
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    // Going away silences the sound before the background hook runs; coming back runs the
    // foreground hook before the sound resumes.
    windowEvent(SDL_WINDOWEVENT_HIDDEN);
    EXPECT_TRUE(win_.inBackground());
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);  // already there
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    // One show undoes both the hide and the minimise: the background is a state, not a count of
    // the events that led to it.
    windowEvent(SDL_WINDOWEVENT_SHOWN);
    EXPECT_FALSE(win_.inBackground());
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_EQ(log_, (std::vector<std::string>{"sound paused", "background", "foreground",
                                              "sound resumed"}));
    // Takes the PauseLog out of the shared audio object while the log_ it refers to still exists.
    audio().setBackend(nullptr);
}

TEST(SoundOutput, ProbedOnlyWhereSoundCanGo) {
    struct Case {
        std::vector<std::string> paths;
        std::vector<std::pair<std::string, std::string>> env;
        bool likely;
    };
    // The socket paths count only together with the variable that names their folder:
    // "/run/user/5/pulse/native" is found when XDG_RUNTIME_DIR is "/run/user/5" and missed when it
    // is not set. A device node or a named server is enough alone.
    const Case cases[] = {
        {{}, {}, false},  // a build machine: no card, no server, nothing asked
        {{}, {{"XDG_RUNTIME_DIR", "/run/user/5"}, {"HOME", "/home/a"}}, false},
        {{"/dev/snd/controlC0"}, {}, true},
        {{"/run/user/5/pulse/native"}, {{"XDG_RUNTIME_DIR", "/run/user/5"}}, true},
        {{"/run/user/5/pipewire-0"}, {{"XDG_RUNTIME_DIR", "/run/user/5"}}, true},
        {{"/run/user/5/pulse/native"}, {}, false},  // no runtime folder to look in
        {{"/home/a/.asoundrc"}, {{"HOME", "/home/a"}}, true},
        {{"/etc/asound.conf"}, {}, true},
        {{}, {{"SDL_AUDIODRIVER", "disk"}}, true},
        {{}, {{"SDL_AUDIODRIVER", ""}}, false},
        {{}, {{"PULSE_SERVER", "tcp:host"}}, true},
    };
    for (const Case& c : cases) {
        // Matches whole paths, so a probe for a parent folder or a differently joined path finds
        // nothing.
        const auto exists = [&](const std::string& p) {
            return std::find(c.paths.begin(), c.paths.end(), p) != c.paths.end();
        };
        // Answers as getenv does, with null for a variable that is not set. The pointer leads into
        // the case's own string, which outlives the call.
        const auto env = [&](const char* name) -> const char* {
            for (auto& [k, v] : c.env)
                if (k == name) return v.c_str();
            return nullptr;
        };
        EXPECT_EQ(soundOutputLikely(exists, env), c.likely)
            << (c.paths.empty() ? "-" : c.paths[0]) << " "
            << (c.env.empty() ? "-" : c.env[0].first);
    }
}

}  // namespace
}  // namespace qm::test
