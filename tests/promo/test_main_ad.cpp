// The main menu's panel with pictures on disk and a promotion list from a loopback server: what
// each pair of switches shows, and the large picture's own store link.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/ContentPaths.h"
#include "app/Keys.h"
#include "engine/core/files.h"
#include "engine/core/settings.h"
#include "engine/platform/curl/curl_transport.h"
#include "promo/mainAd.h"
#include "tests/net/loopback.h"
#include "tests/support/test_support.h"

using namespace qm;

namespace {

// Prepares what a finished download would leave, then builds the real panel and lets it fetch its
// list over HTTP from a local server. build() sets the list for one pair of switches, adds the
// panel to the scene and runs frames until the request has been traced. The tests then look at the
// "anim" and "url" trace events, at node visibility and at the panel's own state. Since the
// waiting goes by trace events, the trace must be cleared before a second build in the same test.
class MainAdTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        const char* env = std::getenv("QM_CONTENT_DIR");
        const std::string content = env && *env ? env : test::builtContent();
        ASSERT_FALSE(content.empty()) << "the panel needs the built content";
        files().setContentRoot(content);
        addContentSearchPaths();
        const std::string dir = tempDir();
        files().setWritablePath(dir);
        net::setTransport(makeCurlTransport());
        server_.http().Get("/tarnworks_extra/universal/start_universal_landscape.txt",
                           [this](const httplib::Request&, httplib::Response& r) {
                               // list_ is read when the request comes in, so one handler serves a
                               // different list to each build. The list has to be set before the
                               // panel is created.
                               r.set_content(list_, "text/plain");
                           });
        server_.start();
        settings().setStringForKey(keys::promoServer, server_.url(""));
        // As the downloader leaves a finished round: pictures on disk, their flags and paths.
        const struct {
            const char *file, *flag, *path;
            int w, h;
        } pictures[] = {
            {"adImage.png", keys::downloadAdImageComplete, keys::adImagePath, 600, 400},
            {"newImage.png", keys::downloadThumbImageComplete, keys::newImagePath, 300, 300}};
        // Each row ties a file to the flag that says it is complete and the key that holds its
        // path. The panel needs all three to agree, so a new picture needs its file written and
        // both settings filled.
        for (const auto& p : pictures) {
            const std::string path = dir + "/" + p.file;
            ASSERT_TRUE(Settings::writeWhole(path, test::makePng(p.w, p.h)));
            settings().setBoolForKey(p.flag, true);
            settings().setStringForKey(p.path, path);
        }
        settings().setBoolForKey(keys::downloadExitImageComplete, false);
        stage();
    }
    void TearDown() override {
        // The client is destroyed first, while the transport it works through and the server it
        // may still be talking to exist. Clearing the transport keeps the next test from sending
        // real requests.
        net::HttpClient::destroyInstance();
        net::setTransport(nullptr);
        server_.stop();
        EngineTest::TearDown();
    }
    // Builds the panel over a plain screen with the list made of these switches, and waits for
    // the list and the 0.1 s after it.
    mainAd* build(const char* s1, const char* s2) {
        list_ = std::string("a=") + s1 + "|b=" + s2 +
                "|useCase=2|load=5|show=1|apps=net.a.One,net.a.Two,net.a.Three,net.a.Four"
                "|thumbs=http://x/t.png|featured=net.a.Big|picture=http://x/p.png";
        // The stored copy and the served copy are the same text, so the outcome does not depend on
        // which of them the panel reads first.
        settings().setStringForKey(keys::rulesMetaResponce, list_);
        auto host = Layer::create();
        runner().getRunningScene()->addChild(host);
        auto panel = mainAd::createmainAd(nullptr, host.get());
        host->addChild(panel, 30);
        EXPECT_TRUE(test::runFramesUntil([this] { return !events("http").empty(); }, 5));
        frames(8);
        // The host layer holds the panel as a child, so the plain pointer stays good until the
        // scene's children are removed.
        return panel.get();
    }
    // The quotes around the name are part of the search, so a longer name that merely contains it
    // is not counted. Each matching line adds 1.
    size_t anims(const std::string& name) {
        size_t n = 0;
        for (auto& l : events("anim"))
            n += l.find("\"anim\":\"" + name + "\"") != std::string::npos;
        return n;
    }
    Node* find(const char* path) { return runner().getRunningScene()->findNode(path); }

    test::LoopbackServer server_;
    std::string list_;
};

TEST_F(MainAdTest, TheSwitchesDecideWhatComesInAndThePrivacyButton) {
    // The second switch off brings in the large picture, whatever the first says. The notice needs
    // off and on together, and the privacy button is hidden only in that row, while the notice is
    // open.
    const struct {
        const char *s1, *s2;
        bool picture, notice, button;
    } cases[] = {
        {"off", "off", true, false, true},
        {"on", "off", true, false, true},
        {"off", "on", false, true, false},
        {"on", "on", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.s1) + " " + c.s2);
        // An "http" event left from the previous row would end build()'s wait at once, and old
        // "anim" events would spoil the counts.
        clearTrace();
        // find() goes by path from the scene, so the previous row's panel must go or its nodes
        // could be found in place of the new ones.
        runner().getRunningScene()->removeAllChildren();
        mainAd* panel = build(c.s1, c.s2);
        EXPECT_EQ(anims("adIncoming"), c.picture ? 1u : 0u);
        EXPECT_EQ(anims("policyInComing"), c.notice ? 1u : 0u);
        EXPECT_EQ(panel->isNoticeOpen(), c.notice);
        EXPECT_EQ(find("mainAd/privacyBtn")->isVisible(), c.button);
        EXPECT_TRUE(find("mainAd/newImg")->isVisible()) << "the cycler shows with its sheet";
        // The 300 by 300 sheet holds four tiles of 150 by 150. Counted row by row, (0, 150) is the
        // third, which pairs with the third id in the list.
        EXPECT_EQ(panel->shownCyclerId(), "net.a.Three") << "the tile (0, 150) first";
        EXPECT_TRUE(events("missing").empty()) << events("missing")[0];
    }
}

TEST_F(MainAdTest, TouchingTheLargePictureOpensItsStorePageAsItGoes) {
    build("off", "off");
    wait(0.5);  // fully in
    Node* ad = find("mainAd/ad");
    // Opacity runs to 255, so this makes sure the picture has practically finished fading in
    // before it is touched.
    ASSERT_GE(ad->getOpacity(), 251);
    const Vec2 p = ad->getWorldBoundingBox().origin + Vec2(60, 60);  // away from its cross
    dispatcher().touchBegan(p);
    frames(1);
    dispatcher().touchEnded(p);
    // No frame runs between the release and this check, so the outgoing animation has to start
    // within the touch handling itself.
    EXPECT_EQ(anims("adOutGoing"), 1u);
    EXPECT_TRUE(events("url").empty()) << "the link waits for the picture to go";
    wait(0.5);
    ASSERT_EQ(events("url").size(), 1u);
    EXPECT_NE(events("url")[0].find("market://details?id=net.a.Big"), std::string::npos);
    // The default is false, so this passes only if touch was really switched back on once the
    // picture had gone.
    EXPECT_TRUE(settings().getBoolForKey(keys::touchState, false));
}

// The open notice takes every touch on its panel: a tap on its text does not go through to
// what lies under it (the main menu's play button), and leaves the notice open.
TEST_F(MainAdTest, TheOpenNoticeTakesEveryTouchOnItsPanel) {
    int under = 0;
    auto host = Layer::create();
    auto listener = TouchListener::create();
    listener->onTouchBegan = [&under](Touch*) {
        ++under;
        return false;
    };
    dispatcher().addEventListenerWithSceneGraphPriority(listener, host.get());
    runner().getRunningScene()->addChild(host);
    mainAd* panel = build("off", "on");
    wait(0.6);  // fully in
    ASSERT_TRUE(panel->isNoticeOpen());
    const Rect text = find("mainAd/modal/panel")->getWorldBoundingBox();
    const Vec2 onText(text.midX(), text.maxY() - 60);  // above its link and OK button
    dispatcher().touchBegan(onText);
    frames(1);
    dispatcher().touchEnded(onText);
    EXPECT_EQ(under, 0);
    EXPECT_TRUE(panel->isNoticeOpen());
    // Beside the notice a touch still reaches the screen.
    dispatcher().touchBegan(Vec2(40, 40));
    frames(1);
    dispatcher().touchEnded(Vec2(40, 40));
    EXPECT_EQ(under, 1);
}

}  // namespace
