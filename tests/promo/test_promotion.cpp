// The promotion downloader against a loopback server: the lists, the three pictures, the flags
// they leave, and which flag a failed picture takes down.
#include <dirent.h>
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>

#include "app/Keys.h"
#include "engine/core/files.h"
#include "engine/core/settings.h"
#include "engine/platform/curl/curl_transport.h"
#include "promo/Promotion.h"
#include "tests/net/loopback.h"
#include "tests/support/test_support.h"

using namespace qm;

namespace {

// Both served lists carry these ids. As this is a plain char pointer, an expression that joins it
// to other text has to begin with a std::string.
const char* kIds = "net.a.One,net.a.Two,net.a.Three,net.a.Four";

// Requests are answered on the server's threads while the test thread runs frames. A test shapes
// the answers through bodies_, failing_ and delays_ before it calls callForLinks(), then looks at
// the settings, the files and the traced events.
class PromotionTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        stage();
        dir_ = tempDir();
        files().setWritablePath(dir_);
        net::setTransport(makeCurlTransport());
        // As the splash leaves them at every launch.
        for (const char* k : {keys::rulesMetaResponce, keys::rulesExitMetaResponce,
                              keys::exitImagePath, keys::adImagePath, keys::newImagePath})
            settings().setStringForKey(k, keys::kNothing);
        // Starts as true so that the tests without a server or with failing lists can see it being
        // cleared.
        settings().setBoolForKey(keys::laodingImages, true);
        auto& s = server_.http();
        // The captured rest of the path is the bare file name, the key into all the maps below.
        s.Get(R"(/tarnworks_extra/universal/(.*))",
              [this](const httplib::Request& req, httplib::Response& r) {
                  const std::string name = req.matches[1].str();
                  std::string body;
                  int status = 200, delayMs = 0;
                  {
                      // Held only while the maps are read; the body is copied out. The sleep comes
                      // after the release, so a delayed picture does not hold up the other
                      // requests or a call to hits().
                      std::lock_guard<std::mutex> lock(mutex_);
                      // Counted before the outcome is known, so requests answered with 404 count
                      // too.
                      ++hits_[name];
                      auto it = bodies_.find(name);
                      if (it == bodies_.end())
                          status = 404;
                      else
                          body = it->second;
                      // Wins over a served body, so a test can fail a picture without removing
                      // what SetUp stored for it.
                      if (failing_.count(name)) status = 404;
                      if (delays_.count(name)) delayMs = delays_[name];
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
                  r.status = status;
                  if (status == 200) r.set_content(body, "application/octet-stream");
              });
        server_.start();
        // The lists are made after the start because pic() puts the server's own address in them.
        serve("back_exit.xml",
              std::string("<ids>") + kIds + "</ids><img>" + pic("exit.png") + "</img>");
        serve("start_universal_landscape.txt",
              std::string("a=off|b=off|useCase=3|load=4|show=2|apps=") + kIds +
                  "|thumbs=" + pic("thumb.png") + "|featured=net.a.Big|picture=" + pic("big.png"));
        serve("exit.png", test::makePng(400, 400));
        serve("thumb.png", test::makePng(300, 300));
        // This size is accepted; a picture one pixel narrower is refused in a later test.
        serve("big.png", test::makePng(600, 400));
        settings().setStringForKey(keys::promoServer, server_.url(""));
    }
    // Goes from the downloader down to the server, so each layer disappears before the one it
    // relies on. Destroying the downloader also gives the next test a fresh one, which matters
    // because it requests a picture only once a run.
    void TearDown() override {
        promo::Promotion::destroyInstance();
        net::HttpClient::destroyInstance();
        net::setTransport(nullptr);
        server_.stop();
        EngineTest::TearDown();
    }
    std::string pic(const std::string& name) {
        return server_.url("/tarnworks_extra/universal/" + name);
    }
    // Replaces an earlier body of the same name, which is how a test overrides a list from SetUp.
    // It has to happen before callForLinks().
    void serve(const std::string& name, const std::string& body) {
        std::lock_guard<std::mutex> lock(mutex_);
        bodies_[name] = body;
    }
    // A name that was never requested gives 0. The lookup may add an entry to the map, so it needs
    // the lock like any write.
    int hits(const std::string& name) {
        std::lock_guard<std::mutex> lock(mutex_);
        return hits_[name];
    }
    // Failed downloads count as finished too: tests with one or two failing pictures still wait
    // for 3.
    bool downloadsEnded(int n) {
        return test::runFramesUntil(
            [n] { return promo::Promotion::instance()->finishedDownloads() >= n; }, 10);
    }
    // A flag that was never written reads as false, just like one that was taken down.
    bool flag(const char* k) { return settings().getBoolForKey(k, false); }
    std::string text(const char* k) { return settings().getStringForKey(k, ""); }
    std::vector<std::string> filesInDir() {
        std::vector<std::string> out;
        if (DIR* d = opendir(dir_.c_str())) {
            while (dirent* e = readdir(d))
                if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                    out.push_back(e->d_name);
            closedir(d);
        }
        // readdir gives names in no fixed order; sorting lets the tests compare with a plain list.
        std::sort(out.begin(), out.end());
        return out;
    }

    // Has to be stopped in TearDown, not left to its destructor: it is declared first and so
    // destroyed last, after the mutex and maps its handler uses.
    test::LoopbackServer server_;
    std::string dir_;
    // Guards bodies_, hits_, delays_ and failing_, which the test and server threads share.
    std::mutex mutex_;
    std::map<std::string, std::string> bodies_;
    std::map<std::string, int> hits_, delays_;
    std::set<std::string> failing_;
};

TEST_F(PromotionTest, ARoundFetchesBothListsAndTheThreePictures) {
    promo::Promotion::instance()->callForLinks();
    ASSERT_TRUE(downloadsEnded(3));
    EXPECT_TRUE(flag(keys::downloadExitImageComplete));
    EXPECT_TRUE(flag(keys::downloadAdImageComplete));
    EXPECT_TRUE(flag(keys::downloadThumbImageComplete));
    EXPECT_TRUE(flag(keys::laodingImages));
    EXPECT_EQ(text(keys::exitImagePath), dir_ + "/exitImage.png");
    EXPECT_EQ(text(keys::adImagePath), dir_ + "/adImage.png");
    EXPECT_EQ(text(keys::newImagePath), dir_ + "/newImage.png");
    // rfind with position 0 can match only at the start, so this checks the beginning of the
    // stored text.
    EXPECT_EQ(text(keys::rulesExitMetaResponce).rfind("<ids>net.a.One,", 0), 0u);
    EXPECT_EQ(settings().getIntegerForKey(keys::useCase), 3);
    EXPECT_EQ(settings().getIntegerForKey(keys::load), 4);
    EXPECT_EQ(settings().getIntegerForKey(keys::show), 2);
    // The exact listing also shows that no partial download is left over.
    EXPECT_EQ(filesInDir(),
              (std::vector<std::string>{"adImage.png", "exitImage.png", "newImage.png"}));
    // List requests are traced as "http" and pictures as "download", so the two kinds are counted
    // apart.
    EXPECT_EQ(events("http").size(), 2u);
    EXPECT_EQ(events("download").size(), 3u);
}

TEST_F(PromotionTest, TheFailedPictureIsTheOneMarkedWhateverFinishedFirst) {
    // The failing picture finishes last here, after two successes: it is still the one that
    // loses its flag and its list.
    {
        std::lock_guard<std::mutex> lock(mutex_);
        failing_ = {"exit.png"};
        delays_["exit.png"] = 400;
    }
    promo::Promotion::instance()->callForLinks();
    ASSERT_TRUE(downloadsEnded(3));
    EXPECT_FALSE(flag(keys::downloadExitImageComplete));
    // Each list depends on one picture: exit.png on the exit list, big.png on the promotion list.
    // The other list keeps its text.
    EXPECT_EQ(text(keys::rulesExitMetaResponce), "NULL");
    EXPECT_TRUE(flag(keys::downloadAdImageComplete));
    EXPECT_TRUE(flag(keys::downloadThumbImageComplete));
    EXPECT_NE(text(keys::rulesMetaResponce), "NULL");
    EXPECT_EQ(filesInDir(), (std::vector<std::string>{"adImage.png", "newImage.png"}));
}

// Pictures of an earlier run lie on disk; this run's downloads of two of them fail.
TEST_F(PromotionTest, AFailedPictureLeavesNoOlderCopyBehind) {
    for (const char* name : {"exitImage.png", "adImage.png", "newImage.png"})
        ASSERT_TRUE(Settings::writeWhole(dir_ + "/" + name, test::makePng(4, 4)));
    {
        std::lock_guard<std::mutex> lock(mutex_);
        failing_ = {"exit.png", "big.png"};
    }
    promo::Promotion::instance()->callForLinks();
    ASSERT_TRUE(downloadsEnded(3));
    EXPECT_FALSE(flag(keys::downloadExitImageComplete));
    EXPECT_FALSE(flag(keys::downloadAdImageComplete));
    // Only the picture that arrived is left; the old copies of the two that failed are gone.
    EXPECT_EQ(filesInDir(), (std::vector<std::string>{"newImage.png"}));
}

TEST_F(PromotionTest, AFailedLargePictureTakesDownThePromotionListOnly) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        bodies_["big.png"] = test::makePng(599, 400);  // not the size the panel shows
        // The exit picture now ends after the refused one, so its success must neither be lost nor
        // restore the promotion list.
        delays_["exit.png"] = 300;
    }
    promo::Promotion::instance()->callForLinks();
    ASSERT_TRUE(downloadsEnded(3));
    EXPECT_FALSE(flag(keys::downloadAdImageComplete));
    EXPECT_EQ(text(keys::rulesMetaResponce), "NULL");
    EXPECT_TRUE(flag(keys::downloadExitImageComplete));
    EXPECT_NE(text(keys::rulesExitMetaResponce), "NULL");
    EXPECT_EQ(filesInDir(), (std::vector<std::string>{"exitImage.png", "newImage.png"}));
}

TEST_F(PromotionTest, APictureIsRequestedOnceARunHoweverOftenTheListsCome) {
    promo::Promotion::instance()->callForLinks();
    promo::Promotion::instance()->callForLinks();
    ASSERT_TRUE(downloadsEnded(3));
    // The three pictures can be done before the second pair of lists has arrived, so the counts
    // below wait for all four replies.
    test::runFramesUntil([this] { return events("http").size() >= 4; }, 5);
    EXPECT_EQ(hits("back_exit.xml"), 2);
    EXPECT_EQ(hits("start_universal_landscape.txt"), 2);
    EXPECT_EQ(hits("exit.png"), 1);
    EXPECT_EQ(hits("thumb.png"), 1);
    EXPECT_EQ(hits("big.png"), 1);
    // Everything on disk now: a later call asks for nothing more.
    clearTrace();
    // The trace was cleared first, as it still held the four earlier list requests.
    promo::Promotion::instance()->callForLinks();
    frames(30);
    EXPECT_TRUE(events("http").empty());
}

TEST_F(PromotionTest, EmptyPictureAddressesStartNoDownload) {
    serve("start_universal_landscape.txt", std::string("a=off|b=on|useCase=2|load=5|show=1|apps=") +
                                               kIds + "|thumbs=|featured=net.a.Big|picture=");
    serve("back_exit.xml", std::string("<ids>") + kIds + "</ids>");
    promo::Promotion::instance()->callForLinks();
    ASSERT_TRUE(test::runFramesUntil([this] { return events("http").size() == 2; }, 5));
    // Both lists are in by now; the extra frames give an unwanted download time to show itself.
    frames(30);
    EXPECT_TRUE(events("download").empty());
    EXPECT_EQ(hits("exit.png") + hits("thumb.png") + hits("big.png"), 0);
}

TEST_F(PromotionTest, AHalfFileOfAnEarlierRunGoesAtTheStart) {
    for (const char* name : {"adImage.png.part-12-3", "exitImage.png", "notes.part-1"})
        ASSERT_TRUE(Settings::writeWhole(dir_ + "/" + name, "x"));
    // Creating the downloader is enough, no callForLinks() needed. The name decides what goes:
    // "adImage.png.part-12-3" is removed, while "notes.part-1" stays although it has a part ending
    // too, and so does the finished exitImage.png.
    promo::Promotion::instance();
    EXPECT_EQ(filesInDir(), (std::vector<std::string>{"exitImage.png", "notes.part-1"}));
}

TEST_F(PromotionTest, WithoutAServerNothingIsAskedFor) {
    settings().setStringForKey(keys::promoServer, "");
    promo::Promotion::instance()->callForLinks();
    frames(30);
    EXPECT_TRUE(events("http").empty());
    EXPECT_FALSE(flag(keys::laodingImages));
    EXPECT_EQ(text(keys::rulesMetaResponce), "NULL");
    // The server is still running, so zero hits means that nothing was sent, not that nobody
    // answered.
    EXPECT_EQ(hits("back_exit.xml") + hits("start_universal_landscape.txt"), 0);
}

TEST_F(PromotionTest, AListThatFailsLeavesTheStoredValues) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        failing_ = {"back_exit.xml", "start_universal_landscape.txt"};
    }
    // Differs from the 3 in the served list, so a value taken from that list would be noticed.
    settings().setIntegerForKey(keys::useCase, 2);
    promo::Promotion::instance()->callForLinks();
    ASSERT_TRUE(test::runFramesUntil([this] { return events("http").size() == 2; }, 5));
    EXPECT_FALSE(flag(keys::laodingImages));
    EXPECT_EQ(text(keys::rulesMetaResponce), "NULL");
    EXPECT_EQ(text(keys::rulesExitMetaResponce), "NULL");
    EXPECT_EQ(settings().getIntegerForKey(keys::useCase), 2);
    EXPECT_TRUE(filesInDir().empty());
}

}  // namespace
