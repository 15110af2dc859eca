// The interstitial loading overlay of loadAd, on a small screen that shows it as soon as it is
// entered, driven frame by frame on the virtual clock.
#include <gtest/gtest.h>

#include <vector>

#include "app/ContentPaths.h"
#include "app/Keys.h"
#include "engine/bridge/bridge.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/menu.h"
#include "engine/core/progress_bar.h"
#include "engine/core/runner.h"
#include "engine/core/settings.h"
#include "framework/loadAd.h"
#include "tests/framework/trace_lines.h"
#include "tests/support/test_support.h"

using namespace qm;
using namespace qm::test;

namespace {

// Puts the overlay up in a minimal host and compares the times of trace lines with times worked
// out from the stored switches. start() has to come first: it stores the switches, runs the first
// frame and sets the host that the other helpers use. runUntil() then advances the clock frame by
// frame, and times() lists when matching lines appeared, so one comparison checks both how often
// and when something happened.
const std::string kRequest =
    R"({"calling_method_name":"requestAdMobInterstitial","calling_method_params":{"bundleid":"loadADMob"}})";
// Unlike the request above, which goes out as the overlay appears, this one follows later, at a
// moment set by the "show" switch or by the quick mode.
const std::string kShowRequest =
    R"({"calling_method_name":"loadAdMobInterstitial","calling_method_params":{"bundleid":"loadADMob"}})";
const std::string kHide = R"({"calling_method_name":"hideAd"})";
const std::string kShow = R"({"calling_method_name":"showAd"})";
const std::string kBanner =
    R"({"calling_method_name":"loadAdMobBanner","calling_method_params":{"bundleid":"loadADMob"}})";

// A screen that puts the overlay up on entry, as a level's LoadButton does.
class OverlayHost : public loadAd {
public:
    const char* className() const override { return "OverlayHost"; }
    // The base class finishes its own entry first. The menu pointer must be set before the scene
    // runs, because it is handed on here during the first frame.
    void onEnterTransitionDidFinish() override {
        loadAd::onEnterTransitionDidFinish();
        loadInterAd(this, menu);
    }
    Menu* menu = nullptr;
};

class LoadingOverlay : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Several tests expect a selector to be absent or newly registered, so one left over from
        // an earlier test would falsify them.
        bridge::clearSelectors();
        const std::string content = builtContent();
        if (!content.empty()) {
            files().setContentRoot(content);
            addContentSearchPaths();
        }
    }
    void TearDown() override {
        bridge::clearSelectors();
        EngineTest::TearDown();
    }

    // Starts the host with these stored switches; the overlay goes up on frame 0 (t = 0).
    OverlayHost* start(int useCase, int load, int show, bool bannerAllowed = false) {
        settings().setIntegerForKey(keys::useCase, useCase);
        settings().setIntegerForKey(keys::load, load);
        settings().setIntegerForKey(keys::show, show);
        settings().setBoolForKey(keys::bannerAllowed, bannerAllowed);
        auto scene = Scene::create();
        auto host = std::make_shared<OverlayHost>();
        auto menu = Menu::create();
        host->addChild(menu);
        host->menu = menu.get();
        host->setScaleY(0.8f);  // as if squeezed for a banner
        scene->addChild(host);
        host_ = host.get();
        // Cleared before the scene starts and not after the first frame, since the lines written
        // on entry at t = 0 are among those checked.
        clearTrace();
        runner().runWithScene(scene);
        frames(1);
        return host_;
    }
    // Runs frames until the frame at time t has run.
    void runUntil(double t) {
        while (runner().frameCount() <= uint64_t(t * 60 + 0.5)) frames(1);
    }
    std::vector<double> times(std::initializer_list<std::string> pieces) {
        return timesOf(lines(), pieces);
    }
    std::vector<double> loadingSets(bool v) {
        return times({event("set"), piece("key", "isOnLoading"), piece("value", v)});
    }
    // Searches only the direct children of the overlay. It returns null once the overlay is gone,
    // so callers assert on it before reading the percentage.
    ProgressBar* bar() {
        if (!host_->loadingOverlay()) return nullptr;
        for (auto& c : host_->loadingOverlay()->getChildren())
            if (auto* b = dynamic_cast<ProgressBar*>(c.get())) return b;
        return nullptr;
    }

    // Not owning; the running scene keeps the host alive.
    OverlayHost* host_ = nullptr;
};

using Times = std::vector<double>;

TEST_F(LoadingOverlay, ShowsAtOnceHidingTheBannerAndAsksForAnInterstitial) {
    OverlayHost* host = start(2, 5, 1);
    ASSERT_NE(host->loadingOverlay(), nullptr);
    EXPECT_EQ(host->loadingOverlay()->getParent(), host);
    EXPECT_EQ(host->loadingOverlay()->getLocalZOrder(), 9);
    EXPECT_FALSE(host->menu->isEnabled());
    EXPECT_FLOAT_EQ(host->getScaleY(), 1.0f);  // unsqueezed while up
    // Times{0} is a list with the single entry 0, not an empty list: the event came exactly once,
    // on the first frame.
    EXPECT_EQ(times({event("layer"), piece("class", "loading")}), Times{0});
    EXPECT_EQ(loadingSets(true), Times{0});
    EXPECT_EQ(times({bridgeOut(kHide)}), Times{0});
    EXPECT_EQ(times({bridgeOut(kRequest)}), Times{0});
    const Selector* s = bridge::findSelector("returnFromAD");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->group, "AdSelectors");
    EXPECT_EQ(s->target.lock().get(), host);
}

// useCase 1 and 2 (and values from the downloaded rules the game does not know, which behave
// as 2): the bar waits 1 s and fills in "load" seconds; the overlay goes 0.2 s later; the
// interstitial is asked for "show" + 1 seconds after the overlay appeared.
struct BarCase {
    int useCase, load, show;
};
class LoadingOverlayBar : public LoadingOverlay, public ::testing::WithParamInterface<BarCase> {};

TEST_P(LoadingOverlayBar, FillsThenGoes) {
    const BarCase c = GetParam();
    OverlayHost* host = start(c.useCase, c.load, c.show);
    // For {2, 5, 1} the bar is full at 6.0, the overlay goes at 6.2 and the interstitial is asked
    // for at 2.0. For {1, 2, 4} these are 3.0, 3.2 and 5.0, so the request comes after the overlay
    // has gone.
    const double filled = 1.0 + c.load, gone = filled + 0.2, asked = c.show + 1.0;

    // Half of the filling time after the 1 s wait, for example 3.5 s with load 5. With load 2 one
    // frame moves the bar by 100 / 120 = 0.83, so the tolerance of 0.5 also notices a start that
    // is one frame off.
    runUntil(1.0 + c.load / 2.0);
    ASSERT_NE(bar(), nullptr);
    EXPECT_NEAR(bar()->getPercentage(), 50, 0.5);

    runUntil(gone - 1.0 / 60);
    ASSERT_NE(host->loadingOverlay(), nullptr) << "still up one frame before it goes";
    EXPECT_FALSE(host->menu->isEnabled());
    runUntil(gone);
    EXPECT_EQ(host->loadingOverlay(), nullptr);
    EXPECT_TRUE(host->menu->isEnabled());
    // Runs on past the latest request, which is at 5.0 for {1, 2, 4} against a removal at 3.2, and
    // gives repeated events time to show up.
    runUntil(gone + 3);

    EXPECT_EQ(times({bridgeOut(kShowRequest)}), Times{asked});
    // The loading flag is cleared and the banner shown when the bar is full, 0.2 s before the
    // overlay itself is removed.
    EXPECT_EQ(loadingSets(false), Times{filled});
    EXPECT_EQ(times({bridgeOut(kShow)}), Times{filled});
    EXPECT_EQ(times({event("log"), piece("text", "i am back form hell")}), Times{filled});
    // The show request replaced the first selector of the group by the close callback.
    EXPECT_EQ(bridge::findSelector("returnFromAD"), nullptr);
    ASSERT_NE(bridge::findSelector("onCloseReturn"), nullptr);
    EXPECT_EQ(bridge::findSelector("onCloseReturn")->group, "AdSelectors");
}

// {7, 5, 1} repeats the numbers of {2, 5, 1} with an unknown mode and must give the same times.
INSTANTIATE_TEST_SUITE_P(Modes, LoadingOverlayBar,
                         ::testing::Values(BarCase{2, 5, 1}, BarCase{1, 3, 2}, BarCase{1, 2, 4},
                                           BarCase{7, 5, 1}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // be unique, so all three values go in, as in useCase2_load5_show1.
                             return "useCase" + std::to_string(info.param.useCase) + "_load" +
                                    std::to_string(info.param.load) + "_show" +
                                    std::to_string(info.param.show);
                         });

// Rules stored from a hostile server (or by an older build): the overlay still goes within
// half a minute, and the interstitial request comes at the longest wait plus one second.
TEST_F(LoadingOverlay, RulesBeyondHalfAMinuteAreCut) {
    OverlayHost* host = start(2, 2147483647, 2147483647);
    runUntil(1 + 30 + 0.2);
    EXPECT_EQ(host->loadingOverlay(), nullptr);
    EXPECT_TRUE(host->menu->isEnabled());
    runUntil(40);
    EXPECT_EQ(times({bridgeOut(kShowRequest)}), Times{31});
    EXPECT_EQ(times({event("log"), "promotion: load 2147483647 refused"}).size(), 1u);
}

TEST_F(LoadingOverlay, QuickModeGoesAfterFourTenthsWithoutMovingTheBar) {
    // The same load and show values as in a mode 2 run, where they would give 6.2 and 2.0. Here
    // the removal at 0.4 and the request at 0.2 do not follow from them.
    OverlayHost* host = start(3, 5, 1);
    runUntil(0.3);
    ASSERT_NE(bar(), nullptr);
    EXPECT_EQ(bar()->getPercentage(), 0);
    // 0.4 s is frame 24, so this stops after frame 23, the last one with the overlay still up.
    runUntil(0.4 - 1.0 / 60);
    EXPECT_NE(host->loadingOverlay(), nullptr);
    runUntil(0.4);
    EXPECT_EQ(host->loadingOverlay(), nullptr);
    EXPECT_TRUE(host->menu->isEnabled());
    // Goes beyond 6.2 s, so a bar end that was still pending would add a second entry to the lists
    // below.
    runUntil(8);
    EXPECT_EQ(times({bridgeOut(kShowRequest)}), Times{0.2});
    EXPECT_EQ(loadingSets(false), Times{0.4});
    EXPECT_EQ(times({bridgeOut(kShow)}), Times{0.4});
    EXPECT_EQ(times({event("log"), piece("text", "i am back form another hell")}), Times{0.4});
}

TEST_F(LoadingOverlay, ClosingTheInterstitialEarlyRemovesTheOverlayAtOnce) {
    OverlayHost* host = start(2, 5, 1);
    // The close callback exists only after the show request at 2.0 s. At 3.0 s the bar is still
    // filling, at (3 - 1) / 5 = 40 percent.
    runUntil(3.0);
    const Selector* close = bridge::findSelector("onCloseReturn");
    ASSERT_NE(close, nullptr);
    bridge::runOnTarget(*close, Dict{});  // as the Java side does when the player closes it
    runUntil(3.0 + 1.0 / 60);             // the call runs as an action on the next frame
    EXPECT_EQ(host->loadingOverlay(), nullptr);
    EXPECT_TRUE(host->menu->isEnabled());
    // The bar would have been full at 6.0 s. Running past that shows its end was cancelled
    // together with the overlay.
    runUntil(10);
    const double closed = 3.0 + 1.0 / 60;
    EXPECT_EQ(times({event("log"), piece("text", "i am called onCloseReturn")}).size(), 1u);
    EXPECT_NEAR(times({event("log"), piece("text", "i am called onCloseReturn")})[0], closed,
                0.001);
    const Times off = loadingSets(false);
    ASSERT_EQ(off.size(), 1u) << "the bar's own end never comes";
    EXPECT_NEAR(off[0], closed, 0.001);
    // Closing early does not send showAd; in these tests that call belongs to the overlay's
    // regular end.
    EXPECT_TRUE(times({bridgeOut(kShow)}).empty());
    EXPECT_TRUE(times({event("log"), piece("text", "i am back form hell")}).empty());
}

TEST_F(LoadingOverlay, AtTheEndTheBannerIsAskedForOnceItIsAllowed) {
    start(2, 5, 1, /*bannerAllowed=*/true);
    runUntil(7);
    // 1 s of waiting plus 5 s of filling: the banner is requested when the bar is full, not when
    // the overlay disappears at 6.2 s.
    EXPECT_EQ(times({bridgeOut(kBanner)}), Times{6.0});
}

TEST_F(LoadingOverlay, ALateCloseAfterTheOverlayWentChangesNothingElse) {
    OverlayHost* host = start(2, 5, 1);
    runUntil(7);
    ASSERT_EQ(host->loadingOverlay(), nullptr);
    // Taken after the overlay left at 6.2 s. A late close that removed or added a child would
    // change this count.
    const size_t children = host->getChildrenCount();
    // The selector from the show request at 2.0 s is still registered, so a close can arrive after
    // the overlay has gone.
    bridge::runOnTarget(*bridge::findSelector("onCloseReturn"), Dict{});
    runUntil(7.1);
    EXPECT_EQ(host->getChildrenCount(), children);
    EXPECT_TRUE(host->menu->isEnabled());
}

}  // namespace
