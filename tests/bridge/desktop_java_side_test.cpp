// The desktop stand-in for the Java side: simulated ads answering through the native entry's
// path, the banner and interstitial overlays, the gallery and the address opener.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/automation/script_player.h"
#include "engine/bridge/bridge.h"
#include "engine/core/files.h"
#include "engine/core/settings.h"
#include "engine/core/trace.h"
#include "engine/input/events.h"
#include "engine/platform/desktop/gallery.h"
#include "engine/platform/desktop/java_side.h"
#include "engine/platform/desktop/url_opener.h"
#include "engine/render/draw_list.h"
#include "framework/loadBanner.h"
#include "promo/BridgeMessages.h"
#include "promo/NDKHelper.h"
#include "tests/support/test_support.h"

using namespace qm;

namespace {

// Reads in binary, so zero bytes and line ends come back as they are on disk. A file that cannot
// be opened gives an empty string, so a missing copy shows up in the callers as a mismatch and not
// as an error of its own.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
// before the caller's next step reads or copies it. An existing file is cut to nothing first.
void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Plain `ls` leaves out names that start with a dot, so a copy in progress is not counted here;
// hiddenIn() lists those. A missing folder gives an empty list, since the error text is dropped.
std::vector<std::string> filesIn(const std::string& dir) {
    std::vector<std::string> out;
    const std::string cmd = "ls -1 '" + dir + "' 2>/dev/null";
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char line[512];
        while (fgets(line, sizeof line, p)) {
            std::string s = line;
            if (!s.empty() && s.back() == '\n') s.pop_back();
            out.push_back(s);
        }
        pclose(p);
    }
    return out;
}

// The hidden files of a folder (a gallery copy in progress is one).
std::vector<std::string> hiddenIn(const std::string& dir) {
    std::vector<std::string> out;
    if (DIR* d = opendir(dir.c_str())) {
        while (const dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            // Each folder holds "." and "..", so they are left out: an empty result then means
            // that no copy left anything behind.
            if (name[0] == '.' && name != "." && name != "..") out.push_back(name);
        }
        closedir(d);
    }
    return out;
}

// Runs each test with the simulated Java side installed and a fresh layer on the stage. The tests
// send messages as the game would, step frames by hand, and read the outcome from the trace, the
// settings, the overlay nodes and the folders on disk.
class DesktopJavaSideTest : public test::EngineTest {
protected:
    void SetUp() override {
        // The base comes first because the stage and the runner used below belong to the engine it
        // sets up.
        EngineTest::SetUp();
        bridge::clearSelectors();
        bridge::setJvmSink(nullptr);
        desktop::installJavaSide("simulated");
        screen_ = Layer::create();
        stage()->addChild(screen_);
    }
    void TearDown() override {
        // The Java side and the spawn function go before the engine does. A test that leaves early
        // through an ASSERT can still have a spawn function installed that refers to its own
        // locals, so it is dropped here and not in the test.
        desktop::uninstallJavaSide();
        desktop::setSpawnFunction(nullptr);
        bridge::clearSelectors();
        EngineTest::TearDown();
    }

    // Looks for the message as quoted text inside the trace line, so it has to match to the
    // character: the order of keys and the spacing count, and a number sent as a string must be
    // written as one.
    bool traced(const std::string& ev, const std::string& json) const {
        const std::string field = "\"json\":" + Trace::quote(json);
        for (const auto& l : events(ev))
            if (l.find(field) != std::string::npos) return true;
        return false;
    }
    bool logged(const std::string& text) const {
        const std::string field = "\"text\":" + Trace::quote(text);
        for (const auto& l : events("log"))
            if (l.find(field) != std::string::npos) return true;
        return false;
    }
    // Vertices of the frame's drawing with this colour.
    static std::vector<Vertex> drawn(uint8_t r, uint8_t g, uint8_t b) {
        // Collects a draw list of its own from the current scene, so a test can look at the
        // drawing at any point between frames. The colour must match exactly; the callers pass the
        // colours that the overlays are painted in.
        DrawList list;
        runner().render(list);
        std::vector<Vertex> out;
        for (const auto& v : list.vertices)
            if (v.r == r && v.g == g && v.b == b) out.push_back(v);
        return out;
    }

    // Owns the selectors and listeners that the tests register. The fixture holds it as well as
    // the scene, so a test can carry it over into another scene.
    NodePtr screen_;
    int closed_ = 0;
};

// Follows one load request: the reply waits for the next frame, is stored as the banner height
// under "adData" together with the "scaleY" flag, and a "hideAd" goes back out. The selector
// registered for the same reply is not called on this path.
TEST_F(DesktopJavaSideTest, SimulatedBannerReplyTakesTheBannerHeightPath) {
    int called = 0;
    AddSelector(
        BridgeGroup::bannerSel, BridgeSelector::returnFromBanner,
        [&](Node*, const Dict&) { ++called; }, screen_.get());
    SendMessageWithParams(BridgeMessage::loadAdMobBanner, Dict{{"bundleid", "loadADMob"}});
    EXPECT_TRUE(events("bridge-in").empty());  // never within the sending call
    frames(1);
    EXPECT_TRUE(traced(
        "bridge-in",
        R"({"calling_method_name":"returnFromBanner","calling_method_params":{"bundleid":"64"}})"));
    // The reply carries the text "64", a tenth of the 640 high window; the setting holds it as a
    // number.
    EXPECT_EQ(settings().getIntegerForKey("adData"), 64);
    EXPECT_TRUE(settings().getBoolForKey("scaleY"));
    EXPECT_TRUE(traced("bridge-out", R"({"calling_method_name":"hideAd"})"));
    // A selector can run a frame later than its message is traced, so the zero below is only
    // checked after two more frames.
    frames(2);
    EXPECT_EQ(called, 0);

    // The height follows the window: a tenth of it.
    runner().setWindowSize(1280, 720);
    // Leaves only the second exchange in the trace; 720 / 10 gives the 72 expected from it.
    clearTrace();
    SendMessageWithParams(BridgeMessage::loadAdMobBanner, Dict{{"bundleid", "loadADMob"}});
    frames(1);
    EXPECT_TRUE(traced(
        "bridge-in",
        R"({"calling_method_name":"returnFromBanner","calling_method_params":{"bundleid":"72"}})"));
    EXPECT_EQ(settings().getIntegerForKey("adData"), 72);
}

TEST_F(DesktopJavaSideTest, WithoutTheAdServiceNothingAnswers) {
    // Replaces the simulated side that SetUp() installed.
    desktop::installJavaSide("none");
    AddSelector(
        BridgeGroup::bannerSel, BridgeSelector::returnFromBanner, [](Node*, const Dict&) {},
        screen_.get());
    SendMessageWithParams(BridgeMessage::loadAdMobBanner, Dict{{"bundleid", "loadADMob"}});
    SendMessageWithParams(BridgeMessage::showAd);
    SendMessageWithParams(BridgeMessage::loadAdMobInterstitial, Dict{{"bundleid", "loadADMob"}});
    // The simulated side answers within one frame, so five are ample for a reply that should not
    // come.
    frames(5);
    EXPECT_TRUE(events("bridge-in").empty());
    // Asks for the key itself, because reading an integer could not tell a height that was never
    // stored from a stored zero.
    EXPECT_FALSE(settings().hasKey("adData"));
    EXPECT_EQ(desktop::bannerNode(), nullptr);
    EXPECT_EQ(desktop::interstitialNode(), nullptr);
}

// Runs load, show, scene change and hide at two window sizes. The expected box stays in the same
// 960 by 640 coordinates for both; only its top edge moves, with the height stored by the reply.
TEST_F(DesktopJavaSideTest, BannerCoversTheFreedStripWhileShownAndFollowsIntoNewScenes) {
    for (auto [w, h] : {std::pair{960, 640}, std::pair{1280, 720}}) {
        SCOPED_TRACE(w);
        runner().setWindowSize(w, h);
        AddSelector(
            BridgeGroup::bannerSel, BridgeSelector::returnFromBanner, [](Node*, const Dict&) {},
            screen_.get());
        // Loading has to come first, with a frame after it: the reply stores "adData", from which
        // the expected top edge is worked out below.
        SendMessageWithParams(BridgeMessage::loadAdMobBanner, Dict{{"bundleid", "loadADMob"}});
        frames(1);
        SendMessageWithParams(BridgeMessage::showAd);
        frames(1);
        Node* banner = desktop::bannerNode();
        ASSERT_NE(banner, nullptr);
        // The banner hangs on the scene itself, beside the game's layer and not inside it.
        EXPECT_EQ(banner->getParent(), runner().getRunningScene());
        // The game's squeeze: the screen keeps its bottom and ends at 640 s.
        const int adData = settings().getIntegerForKey("adData");
        const float top = 640 * bannerSqueeze(adData);
        const Rect box = banner->getBoundingBox();
        EXPECT_NEAR(box.minY(), top, 0.01);
        EXPECT_NEAR(box.maxY(), 640, 0.01);
        EXPECT_NEAR(box.minX(), 0, 0.01);
        EXPECT_NEAR(box.maxX(), 960, 0.01);
        // And it is drawn there.
        const auto quads = drawn(28, 100, 190);
        // Without this check an empty list would let the loop below pass with nothing tested.
        ASSERT_FALSE(quads.empty());
        for (const auto& v : quads) EXPECT_GE(v.y, top - 0.01);

        // A new screen: the banner goes with the game.
        auto next = Scene::create();
        next->addChild(Layer::create());
        runner().replaceScene(next, 0.5f);
        // One frame into the half-second change the banner must already hang on the new scene; it
        // does not wait for the change to finish.
        frames(1);
        EXPECT_EQ(desktop::bannerNode()->getParent(), next.get());
        // 0.6 s outlasts the 0.5 s change, so the running scene is the settled one when the parent
        // is checked again.
        wait(0.6);
        EXPECT_EQ(desktop::bannerNode()->getParent(), runner().getRunningScene());
        EXPECT_FALSE(drawn(28, 100, 190).empty());

        SendMessageWithParams(BridgeMessage::hideAd);
        frames(1);
        EXPECT_EQ(desktop::bannerNode(), nullptr);
        EXPECT_TRUE(drawn(28, 100, 190).empty());
        // The old layer stayed with the replaced scene. The next round registers its selector on a
        // layer that is on the running scene.
        screen_ = Layer::create();
        runner().getRunningScene()->addChild(screen_);
    }
}

// Puts game listeners of both kinds, scene-graph and fixed priority, under the card and counts
// their touches together. A tap must close the card without reaching either, and the game must
// hear of the close once, through the queued message.
TEST_F(DesktopJavaSideTest, InterstitialCardSwallowsTouchesAndCallsOnCloseReturnWhenTapped) {
    int gameTouches = 0;
    auto listener = TouchListener::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [&](Touch*) {
        ++gameTouches;
        return true;
    };
    dispatcher().addEventListenerWithSceneGraphPriority(listener, screen_.get());
    auto low = TouchListener::create();
    low->onTouchBegan = [&](Touch*) {
        ++gameTouches;
        return true;
    };
    dispatcher().addEventListenerWithFixedPriority(low, 1000000);

    int closes = 0;
    RemoveSelectorsInGroup(BridgeGroup::AdSelectors);
    AddSelector(
        BridgeGroup::AdSelectors, BridgeSelector::onCloseReturn,
        [&](Node*, const Dict& p) {
            ++closes;
            // The message has no "calling_method_params" at all; the selector must then get an
            // empty dictionary.
            EXPECT_TRUE(p.empty());
        },
        screen_.get());
    SendMessageWithParams(BridgeMessage::loadAdMobInterstitial, Dict{{"bundleid", "loadADMob"}});
    frames(1);
    ASSERT_NE(desktop::interstitialNode(), nullptr);
    EXPECT_FALSE(drawn(210, 60, 60).empty());  // its close box

    // The game changes scene under the card: the card stays on top and still takes touches.
    auto next = Scene::create();
    next->addChild(screen_);
    // A change of length 0 has no transition, so one frame is enough to find the card on the new
    // scene.
    runner().replaceScene(next, 0);
    frames(1);
    ASSERT_EQ(desktop::interstitialNode()->getParent(), next.get());
    // The game's listener is now registered later than the card went up; the tap below must still
    // go to the card.
    dispatcher().addEventListenerWithSceneGraphPriority(listener, screen_.get());

    dispatcher().touchBegan(Vec2(100, 100));
    dispatcher().touchEnded(Vec2(100, 100));
    EXPECT_EQ(gameTouches, 0);
    // The card goes within the touch itself, but the game is told in steps: nothing yet, the
    // message in the trace after one frame, the selector after a second one.
    EXPECT_EQ(desktop::interstitialNode(), nullptr);
    EXPECT_EQ(closes, 0);
    frames(1);
    EXPECT_TRUE(traced("bridge-in", R"({"calling_method_name":"onCloseReturn"})"));
    frames(1);
    EXPECT_EQ(closes, 1);

    // Gone: touches reach the game again.
    dispatcher().touchBegan(Vec2(100, 100));
    dispatcher().touchEnded(Vec2(100, 100));
    // One touch counts once although two listeners count: the screen's listener swallows it, so
    // the fixed-priority one does not make it 2.
    EXPECT_EQ(gameTouches, 1);
    // Further frames and the later touch must not report the same close a second time.
    frames(3);
    EXPECT_EQ(closes, 1);
}

TEST_F(DesktopJavaSideTest, AutomationBridgeCommandGoesThroughTheNativeEntryPath) {
    int called = 0;
    AddSelector(
        BridgeGroup::AdSelectors, BridgeSelector::returnFromAD,
        [&](Node*, const Dict&) { ++called; }, screen_.get());
    // Stops the test here if no hook is installed, since the next line calls it.
    ASSERT_TRUE(automation::bridgeHook());
    automation::bridgeHook()(R"({"calling_method_name":"returnFromAD"})");
    // A scripted message is queued like a real reply: traced on the next frame, given to the
    // selector on the one after.
    EXPECT_TRUE(events("bridge-in").empty());
    frames(1);
    EXPECT_TRUE(traced("bridge-in", R"({"calling_method_name":"returnFromAD"})"));
    frames(1);
    EXPECT_EQ(called, 1);
}

TEST_F(DesktopJavaSideTest, SavePhotoCopiesTheCaptureUnderANewNameEachTime) {
    const std::string writable = tempDir(), pictures = tempDir();
    files().setWritablePath(writable);
    // The length is given because the text holds a zero byte: 13 bytes up to and including it,
    // then 5 for "bytes". Without the 18 the string would end before the zero, and a copy that
    // stops there would go unnoticed.
    writeFile(writable + "/GalleryImageName.png", std::string("\x89PNG picture\0bytes", 18));
    setenv("QM_PICTURES_DIR", pictures.c_str(), 1);
    EXPECT_EQ(desktop::photoFolder(), pictures + "/Quillmoor");
    // Three saves with no frame between them: the copies are made within the sending call, and
    // each must find a name of its own however close together they come.
    for (int i = 0; i < 3; ++i) SendMessageWithParams(BridgeMessage::savePhoto);
    const auto saved = filesIn(pictures + "/Quillmoor");
    ASSERT_EQ(saved.size(), 3u);
    for (const auto& f : saved) {
        // rfind() from position 0 can only match at the start, so this tests the prefix.
        EXPECT_EQ(f.rfind("Quillmoor-", 0), 0u) << f;
        EXPECT_EQ(readFile(pictures + "/Quillmoor/" + f),
                  std::string("\x89PNG picture\0bytes", 18));
    }
    EXPECT_EQ(events("log").size(), 3u);
    EXPECT_TRUE(logged("photo saved"));

    // With the capture gone there is nothing to copy: the count stays at 3 and the log says so.
    unlink((writable + "/GalleryImageName.png").c_str());
    clearTrace();
    SendMessageWithParams(BridgeMessage::savePhoto);
    EXPECT_EQ(filesIn(pictures + "/Quillmoor").size(), 3u);
    EXPECT_TRUE(logged("photo not saved"));
    unsetenv("QM_PICTURES_DIR");

    // "savePhoto" is the desktop's in every ads mode.
    desktop::installJavaSide("none");
    writeFile(writable + "/GalleryImageName.png", "again");
    setenv("QM_PICTURES_DIR", pictures.c_str(), 1);
    SendMessageWithParams(BridgeMessage::savePhoto);
    unsetenv("QM_PICTURES_DIR");
    EXPECT_EQ(filesIn(pictures + "/Quillmoor").size(), 4u);
}

// The gallery answers every "savePhoto" on a later frame, so the game can show how it went.
TEST_F(DesktopJavaSideTest, SavePhotoAnswersWhetherThePhotoWasKept) {
    const std::string writable = tempDir(), pictures = tempDir();
    files().setWritablePath(writable);
    setenv("QM_PICTURES_DIR", pictures.c_str(), 1);
    writeFile(writable + "/GalleryImageName.png", "\x89PNG");
    SendMessageWithParams(BridgeMessage::savePhoto);
    // The first copy is already complete when the message call returns, so removing the capture
    // here fails only the second save. Both answers then arrive on one frame, in the order of the
    // requests.
    unlink((writable + "/GalleryImageName.png").c_str());
    SendMessageWithParams(BridgeMessage::savePhoto);
    unsetenv("QM_PICTURES_DIR");
    frames(1);
    const auto in = events("bridge-in");
    ASSERT_EQ(in.size(), 2u);
    EXPECT_NE(in[0].find("onPhotoSaved"), std::string::npos);
    EXPECT_NE(in[1].find("onPhotoNotSaved"), std::string::npos);
    // Only the failed save is traced as such; the one that was kept adds no event of this kind.
    ASSERT_EQ(events("save-failed").size(), 1u);
    EXPECT_NE(events("save-failed")[0].find("\"what\":\"photo\""), std::string::npos);
}

// A copy killed half-way (here by the file-size limit, the way a slow card and a closed lid
// would) leaves no half photo under a gallery name.
TEST_F(DesktopJavaSideTest, APhotoCopyKilledHalfWayLeavesNoHalfPhoto) {
    const std::string dir = tempDir(), src = tempDir() + "/shot.png";
    // 200000 bytes against the 65536 byte limit set below, so the copy cannot finish.
    writeFile(src, std::string(200000, 'p'));
    // The limit and the signal must hit a process of their own; set in the test program they would
    // end the whole run.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const rlimit small{65536, 65536};
        setrlimit(RLIMIT_FSIZE, &small);  // SIGXFSZ ends the child at the limit
        desktop::copyPhotoInto(src, dir, "K");
        // Reached only if the copy was not cut. The child then ends normally, which the
        // WIFSIGNALED check reports, and _exit() keeps it from running the exit handlers it shares
        // with the parent.
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the copy was not cut";
    // The copy is written under a hidden name, so a cut one never shows under a gallery name.
    for (const auto& f : filesIn(dir)) EXPECT_NE(f.rfind("Quillmoor-", 0), 0u) << f;
    // The killed copy's hidden file, once it is old, goes with the next copy.
    const std::vector<std::string> left = hiddenIn(dir);
    ASSERT_EQ(left.size(), 1u);
    // Sets both times of the leftover an hour back, so the test need not wait for it to grow old.
    const timeval old[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
    ASSERT_EQ(utimes((dir + "/" + left[0]).c_str(), old), 0);
    // The same stamp gives the plain name and no "-2", which shows that the killed copy had not
    // taken it.
    EXPECT_EQ(desktop::copyPhotoInto(src, dir, "K"), dir + "/Quillmoor-K.png");
    EXPECT_EQ(readFile(dir + "/Quillmoor-K.png").size(), 200000u);
    EXPECT_TRUE(hiddenIn(dir).empty());
}

// Names are tried in order: with "S" and "S-2" taken the first copy becomes "S-3" and the next
// "S-4", while the files already there keep their contents.
TEST_F(DesktopJavaSideTest, CopyPhotoNeverReplacesAFile) {
    const std::string dir = tempDir(), src = tempDir() + "/shot.png";
    writeFile(src, "new");
    writeFile(dir + "/Quillmoor-S.png", "old");
    writeFile(dir + "/Quillmoor-S-2.png", "older");
    EXPECT_EQ(desktop::copyPhotoInto(src, dir, "S"), dir + "/Quillmoor-S-3.png");
    EXPECT_EQ(desktop::copyPhotoInto(src, dir, "S"), dir + "/Quillmoor-S-4.png");
    EXPECT_EQ(readFile(dir + "/Quillmoor-S.png"), "old");
    EXPECT_EQ(readFile(dir + "/Quillmoor-S-2.png"), "older");
    EXPECT_EQ(readFile(dir + "/Quillmoor-S-4.png"), "new");
    // Made when missing; nothing when it cannot be made or there is nothing to copy.
    EXPECT_EQ(desktop::copyPhotoInto(src, dir + "/a/b", "T"), dir + "/a/b/Quillmoor-T.png");
    // The path runs through a plain file, so the folder cannot be made and the result is an empty
    // string.
    EXPECT_EQ(desktop::copyPhotoInto(src, dir + "/Quillmoor-S.png/x", "T"), "");
    EXPECT_EQ(desktop::copyPhotoInto(dir + "/missing.png", dir, "U"), "");
    EXPECT_EQ(filesIn(dir).size(), 5u);  // four photos and the folder a
}

TEST_F(DesktopJavaSideTest, AddressesOpenOnlyAsWebOrShippedPagesAndAsOneArgument) {
    std::vector<std::vector<std::string>> spawned;
    // Records the command instead of starting a browser.
    desktop::setSpawnFunction([&](const std::vector<std::string>& argv) {
        spawned.push_back(argv);
        return true;
    });
    struct Case {
        std::string url;
        bool opened;
        std::string log;  // expected log line when not opened
    };
    // A page inside the content root, and one beside it.
    const std::string dir = tempDir();
    ASSERT_TRUE(Files::makeDirs(dir + "/content/privacy"));
    ASSERT_TRUE(Settings::writeWhole(dir + "/content/privacy/p.html", "<p>hi</p>"));
    ASSERT_TRUE(Settings::writeWhole(dir + "/outside.html", "<p>no</p>"));
    files().setContentRoot(dir + "/content");
    const std::string page = "file://" + dir + "/content/privacy/p.html";
    const std::string outside = "file://" + dir + "/outside.html";
    // Begins with the content root as text but resolves to outside.html beside it, so comparing
    // the start of the path is not enough to accept a page.
    const std::string around = "file://" + dir + "/content/privacy/../../outside.html";
    const std::vector<Case> cases = {
        {"https://tarnworks.example/privacy", true, ""},
        {"http://tarnworks.example/apps?q=a b&x='1'", true, ""},
        {"https://x.example/$(touch /tmp/qm-pwned);`id`|cat", true, ""},
        {"market://details?id=net.tarnworks.Other", false,
         "store address, not opened on the desktop: market://details?id=net.tarnworks.Other"},
        {"market://search?q=pub:Tarnworks", false,
         "store address, not opened on the desktop: market://search?q=pub:Tarnworks"},
        {"file:///etc/passwd", false, "address not opened: file:///etc/passwd"},
        {page, true, ""},  // a page shipped with the content (the privacy page)
        {outside, false, "address not opened: " + outside},
        {around, false, "address not opened: " + around},
        {"javascript:alert(1)", false, "address not opened: javascript:alert(1)"},
        {"HTTPS://x.example", false, "address not opened: HTTPS://x.example"},
        {" https://x.example", false, "address not opened:  https://x.example"},
        {"--help https://x.example", false, "address not opened: --help https://x.example"},
        {"https://x.example/\n--new-window", false,
         "address not opened: https://x.example/?--new-window"},
        {"https://x.example/\x7f", false, "address not opened: https://x.example/?"},
        {"", false, "address not opened: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        spawned.clear();
        clearTrace();
        openURL(c.url);
        // Each request is traced, whether it is opened or not.
        EXPECT_EQ(events("url").size(), 1u);
        if (c.opened) {
            ASSERT_EQ(spawned.size(), 1u);
            // The address must arrive unchanged as a single argument; nothing in it may be split
            // off or become an option.
            EXPECT_EQ(spawned[0], (std::vector<std::string>{"xdg-open", c.url}));
            EXPECT_TRUE(events("log").empty());
        } else {
            EXPECT_TRUE(spawned.empty());
            EXPECT_TRUE(logged(c.log)) << (events("log").empty() ? "" : events("log")[0]);
        }
    }
    // A spawn that fails must be logged too, even though the address itself was accepted.
    desktop::setSpawnFunction([](const std::vector<std::string>&) { return false; });
    clearTrace();
    openURL("https://x.example");
    EXPECT_TRUE(logged("could not start xdg-open"));
}

TEST_F(DesktopJavaSideTest, SpawnPassesArgumentsUntouchedWithoutAShell) {
    const std::string dir = tempDir();
    // Had a shell read this name, it would have been split at the space and the commands in it
    // run; passed on untouched, it is the name of one file.
    const std::string name = dir + "/a b;$(echo x)|`id` 'q' \"d\"&";
    ASSERT_TRUE(desktop::spawnDetached({"touch", name}));
    bool seen = false;
    // The program runs detached, so there is no end to wait for; the loop looks for its file for
    // up to 500 x 10 ms, about 5 s.
    for (int i = 0; i < 500 && !seen; ++i) {
        struct stat st;
        seen = stat(name.c_str(), &st) == 0;
        if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(seen);
    // Exactly one file: a name split into several arguments would not give this.
    EXPECT_EQ(filesIn(dir).size(), 1u);
    // A program that does not exist must be reported to the caller as false, which is what lets
    // openURL() log a failed start. An empty command is refused the same way.
    EXPECT_FALSE(desktop::spawnDetached({"qm-no-such-program"}));
    EXPECT_FALSE(desktop::spawnDetached({}));
}

}  // namespace
