// The HTTP client and the picture downloader against a real server on loopback, one case per
// fault, and the PNG check on damaged files.
#include <dirent.h>
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/files.h"
#include "engine/net/http.h"
#include "engine/platform/curl/curl_transport.h"
#include "tests/net/loopback.h"
#include "tests/support/test_support.h"

using namespace qm;

namespace {

// Sends requests through the real curl transport to a server on loopback whose paths each act out
// one reply or fault, then checks the callback, the traced event and the files left on disk. The
// limits, the transport and the HttpClient instance are global, so the fixture shortens or
// installs them before a test and puts them back or drops them after it. Completions arrive while
// frames run, so a test pumps frames until its callback has fired. The last two tests need no
// server: they give bytes and addresses straight to the checks.
constexpr int kW = 40, kH = 30;

// Gives the names in a folder, in no fixed order; a folder that cannot be opened gives an empty
// list.
std::vector<std::string> filesIn(const std::string& dir) {
    std::vector<std::string> out;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.' || std::string(e->d_name).rfind(".part", 0) == 0)
                out.push_back(e->d_name);
        closedir(d);
    }
    return out;
}

class Net : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        stage();
        // Both functions return references to shared settings that are edited in place below, so
        // copies must be taken before the first change.
        saved_[0] = net::listLimits();
        saved_[1] = net::pictureLimits();
        // Short limits, so that the slow cases end in about a second.
        for (net::Limits* l : {&net::listLimits(), &net::pictureLimits()}) {
            l->connectTimeoutMs = 1000;
            l->totalTimeoutMs = 3000;
            l->lowSpeedBytes = 100;
            l->lowSpeedSeconds = 1;
        }
        // The caps sit between the good and the oversized replies. A 40 x 30 picture is 4830 bytes
        // before compression, far below 64 KiB, while /big.png at 200 KiB exceeds both caps.
        net::pictureLimits().maxBytes = 64 * 1024;
        net::listLimits().maxBytes = 4 * 1024;
        net::setTransport(makeCurlTransport());
        // Handlers must be registered before start, which begins listening on another thread.
        serveFaults();
        server_.start();
    }
    void TearDown() override {
        // The client goes first, so its pending requests are dropped while the transport and the
        // server still exist. The server is stopped last of the three, and its thread joined,
        // before the saved limits return.
        net::HttpClient::destroyInstance();
        net::setTransport(nullptr);
        server_.stop();
        net::listLimits() = saved_[0];
        net::pictureLimits() = saved_[1];
        EngineTest::TearDown();
    }

    void serveFaults() {
        auto& s = server_.http();
        // The handlers run on server threads after this function has returned, so they capture the
        // picture by value.
        const std::string png = test::makePng(kW, kH);
        s.Get("/ok.png", [png](const httplib::Request&, httplib::Response& r) {
            r.set_content(png, "image/png");
        });
        s.Get("/list", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("a=on|b=off", "text/plain");
        });
        s.Get("/missing.png",
              [](const httplib::Request&, httplib::Response& r) { r.status = 404; });
        s.Get("/error.png", [](const httplib::Request&, httplib::Response& r) { r.status = 500; });
        // Accepts, then drips one byte every 0.3 s: slower than the low-speed limit.
        s.Get("/drip.png", [](const httplib::Request&, httplib::Response& r) {
            // One byte per 0.3 s is about 3 bytes a second against a floor of 100, so the
            // low-speed limit ends it after about a second. Once the client has gone the sink is
            // no longer writable and the false return ends the reply.
            r.set_content_provider(1000, "image/png", [](size_t, size_t, httplib::DataSink& sink) {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                return sink.is_writable() && sink.write("x", 1);
            });
        });
        // Fast enough for the low-speed limit, too long for the whole-transfer time-out.
        s.Get("/steady.png", [](const httplib::Request&, httplib::Response& r) {
            // 50 bytes per 0.2 s is 250 a second, above the floor of 100. All 5000 bytes would
            // take 100 writes, or 20 s, so the 3 s total is what ends it.
            r.set_content_provider(5000, "image/png", [](size_t, size_t, httplib::DataSink& sink) {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                return sink.is_writable() && sink.write(std::string(50, 'x').data(), 50);
            });
        });
        // Says twice its length, sends the first half of a picture and closes.
        s.Get("/short.png", [png](const httplib::Request&, httplib::Response& r) {
            // The bytes sent form a complete picture that would pass the PNG check, so only the
            // shortfall against the stated length can reveal the cut. The second call has an
            // offset above 0 and returns false, which closes the connection.
            r.set_content_provider(png.size() * 2, "image/png",
                                   [png](size_t offset, size_t, httplib::DataSink& sink) {
                                       if (offset > 0) return false;
                                       return sink.write(png.data(), png.size());
                                   });
        });
        // Larger than the cap, with and without a stated length.
        s.Get("/big.png", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(std::string(200 * 1024, 'x'), "image/png");
        });
        s.Get("/bigchunked.png", [](const httplib::Request&, httplib::Response& r) {
            // Chunked replies carry no length, so the cap can only be applied by counting what
            // arrives. At 16 KiB a block, the fifth block brings 80 KiB and passes 64 KiB, long
            // before the end at 400 KiB.
            r.set_chunked_content_provider("image/png", [](size_t offset, httplib::DataSink& sink) {
                if (offset >= 400 * 1024) {
                    sink.done();
                    return true;
                }
                const std::string block(16 * 1024, 'y');
                return sink.write(block.data(), block.size());
            });
        });
        s.Get("/text.png", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("<html>not a picture</html>", "image/png");
        });
        // A valid picture one pixel too wide, so it can fail only on its size.
        const std::string other = test::makePng(kW + 1, kH);
        s.Get("/wrongsize.png", [other](const httplib::Request&, httplib::Response& r) {
            r.set_content(other, "image/png");
        });
        s.Get("/tofile.png", [](const httplib::Request&, httplib::Response& r) {
            r.set_redirect("file:///etc/passwd");
        });
        // Captures this and reads the port when a request comes, because no port is known until
        // the server has started.
        s.Get("/tohttps.png", [this](const httplib::Request&, httplib::Response& r) {
            r.set_redirect("https://127.0.0.1:" + std::to_string(server_.port()) + "/ok.png");
        });
        s.Get("/took.png",
              [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/ok.png"); });
        s.Get("/loop.png",
              [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/loop.png"); });
    }

    struct Outcome {
        bool ok = false;
        std::string error;
    };
    // Downloads one picture into a fresh folder and waits for its end.
    Outcome download(const std::string& url, std::string& dir) {
        dir = tempDir();
        // Declared before the downloader and so destroyed after it: the callbacks write here by
        // reference and must not outlive it.
        std::optional<Outcome> got;
        net::Downloader d;
        d.onSuccess = [&](const std::string&, const std::string&, const std::string& batch) {
            EXPECT_EQ(batch, "testLoader");
            got = Outcome{true, ""};
        };
        d.onError = [&](const net::DownloadError& e) {
            EXPECT_EQ(e.batchId, "testLoader");
            got = Outcome{false, e.message};
        };
        d.startBatch({{url, dir + "/pic.png", kW, kH}}, "testLoader");
        // Ten seconds is well past the 3 s transfer limit, so running out means that no callback
        // came at all. The result then reads "no end" and counts as a failure.
        EXPECT_TRUE(test::runFramesUntil([&] { return got.has_value(); }, 10)) << url;
        return got.value_or(Outcome{false, "no end"});
    }

    std::string refusedUrl() { return test::refusedUrl("/ok.png"); }

    test::LoopbackServer server_;
    // Index 0 holds the list limits and index 1 the picture limits, in the order TearDown restores
    // them.
    net::Limits saved_[2];
};

TEST_F(Net, AWholePictureOfTheExpectedSizeIsRenamedIntoPlace) {
    // The second path redirects to the first, so an ordinary http redirect must be followed and
    // end in the same file.
    for (const char* path : {"/ok.png", "/took.png"}) {
        std::string dir;
        const Outcome o = download(server_.url(path), dir);
        EXPECT_TRUE(o.ok) << path << ": " << o.error;
        // Comparing the whole listing also proves that no .part file stays beside the finished
        // picture.
        EXPECT_EQ(filesIn(dir), std::vector<std::string>{"pic.png"}) << path;
        std::string why;
        EXPECT_TRUE(net::checkPng(dir + "/pic.png", kW, kH, why)) << why;
    }
    EXPECT_EQ(events("download").size(), 2u);
}

TEST_F(Net, EveryFaultEndsInAnErrorAndLeavesNoFile) {
    const struct {
        std::string url;
        const char* what;
    } cases[] = {
        {refusedUrl(), "connection refused"},
        {server_.url("/missing.png"), "404"},
        {server_.url("/error.png"), "500"},
        {server_.url("/drip.png"), "drips bytes below the low-speed limit"},
        {server_.url("/steady.png"), "steady but past the whole-transfer time-out"},
        {server_.url("/short.png"), "cut short of its stated length"},
        {server_.url("/big.png"), "oversize with a length"},
        {server_.url("/bigchunked.png"), "oversize without a length"},
        {server_.url("/text.png"), "not a PNG"},
        {server_.url("/wrongsize.png"), "a PNG of another size"},
        {server_.url("/tofile.png"), "redirect to file://"},
        {server_.url("/tohttps.png"), "redirect to another scheme"},
        {server_.url("/loop.png"), "endless redirects"},
        {"ftp://127.0.0.1/x.png", "not http"},
        {"file:///etc/hostname", "a file address"},
    };
    for (const auto& c : cases) {
        std::string dir;
        const Outcome o = download(c.url, dir);
        EXPECT_FALSE(o.ok) << c.what;
        EXPECT_FALSE(o.error.empty()) << c.what;
        EXPECT_TRUE(filesIn(dir).empty()) << c.what << ": a file was left";
        std::cout << "  " << c.what << ": " << o.error << "\n";
    }
    // One event per case, so a fault reported twice or not at all shows up here, the ftp and file
    // addresses included.
    EXPECT_EQ(events("download").size(), std::size(cases));
    for (const auto& e : events("download")) EXPECT_NE(e.find("\"ok\":false"), std::string::npos);
}

TEST_F(Net, ARequestGivesTheStatusOrNoResponse) {
    // Status 0 stands for no usable response and must come with an error text; a real HTTP status,
    // even 404 or 500, is passed on as it is. The body is compared only for 200.
    struct Case {
        std::string url;
        long status;
        std::string body;
    };
    const Case cases[] = {
        {server_.url("/list"), 200, "a=on|b=off"}, {server_.url("/missing.png"), 404, ""},
        {server_.url("/error.png"), 500, ""},      {refusedUrl(), 0, ""},
        {server_.url("/big.png"), 0, ""},  // a list is a line, not 200 KiB
        {server_.url("/drip.png"), 0, ""},
    };
    for (const Case& c : cases) {
        std::optional<net::Response> got;
        net::HttpClient::getInstance().get(c.url, "Get Response",
                                           [&](const net::Response& r) { got = r; });
        ASSERT_TRUE(test::runFramesUntil([&] { return got.has_value(); }, 10)) << c.url;
        EXPECT_EQ(got->status, c.status) << c.url;
        if (c.status == 200) {
            EXPECT_EQ(got->body, c.body);
        }
        if (c.status == 0) {
            EXPECT_FALSE(got->error.empty()) << c.url;
        }
    }
    // Requests run one at a time, so the events keep the order of the cases: index 0 is /list and
    // index 3 the refused connection.
    const auto http = events("http");
    ASSERT_EQ(http.size(), std::size(cases));
    EXPECT_NE(http[0].find("\"tag\":\"Get Response\",\"status\":200"), std::string::npos)
        << http[0];
    EXPECT_NE(http[3].find("\"status\":0"), std::string::npos) << http[3];
}

TEST_F(Net, DroppedRequestsNeverComplete) {
    bool called = false;
    net::HttpClient::getInstance().get(server_.url("/drip.png"), "Get Response",
                                       [&](const net::Response&) { called = true; });
    // Two frames let the request get under way before it is dropped, so this covers more than a
    // request still waiting to start.
    frames(2);
    net::HttpClient::destroyInstance();
    // The condition is never true, so frames run for the full 1.5 s. That outlasts the one-second
    // low-speed limit, by which a request still alive would have ended and called back.
    test::runFramesUntil([] { return false; }, 1.5);
    EXPECT_FALSE(called);
    EXPECT_TRUE(events("http").empty());
}

TEST_F(Net, WithoutATransportARequestEndsWithNoResponse) {
    net::setTransport(nullptr);
    std::optional<net::Response> got;
    net::HttpClient::getInstance().get(server_.url("/list"), "Get Response",
                                       [&](const net::Response& r) { got = r; });
    // A single frame must be enough, as there is no transfer to wait for.
    frames(1);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->status, 0);
}

// A server that takes the connection and says nothing: every request still ends, with no
// response and a reason, within its own limits (here a second of silence or three in all).
TEST_F(Net, ASilentServerEndsEveryRequestWithinItsLimits) {
    for (int closeAfterMs : {0, 500}) {
        test::SilentServer silent(closeAfterMs);
        // Sized once and never grown, because each callback holds a reference to its own element.
        std::vector<std::optional<net::Response>> got(3);
        const auto start = std::chrono::steady_clock::now();
        for (auto& g : got)
            net::HttpClient::getInstance().get(silent.url("/list"), "Get Response",
                                               [&g](const net::Response& r) { g = r; });
        std::string dir;
        // Waiting for the picture runs frames for the three list requests as well, so all four are
        // pending together.
        const Outcome picture = download(silent.url("/ok.png"), dir);
        const bool ended = test::runFramesUntil(
            [&] {
                for (auto& g : got)
                    if (!g) return false;
                // The 20 s allowed here is longer than the 15 s bound below, so a slow end is
                // measured and reported instead of only timing out.
                return true;
            },
            20);
        const double took =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ASSERT_TRUE(ended) << "closing after " << closeAfterMs << " ms";
        // The whole-transfer limit is 3 s; well past it means a limit was not applied.
        EXPECT_LT(took, 15) << "closing after " << closeAfterMs << " ms";
        for (auto& g : got) {
            EXPECT_EQ(g->status, 0);
            EXPECT_FALSE(g->error.empty());
        }
        EXPECT_FALSE(picture.ok);
        EXPECT_TRUE(filesIn(dir).empty());
        // Three list requests and one picture make four connections: none was answered without
        // reaching the server, and none was retried.
        EXPECT_EQ(silent.accepted(), 4);
    }
}

TEST(PngCheck, DamagedOrCutPicturesAreRefused) {
    const std::string good = test::makePng(kW, kH);
    std::string why;
    // The undamaged picture must pass first, or the refusals below would prove nothing.
    EXPECT_TRUE(net::checkPngData(good, kW, kH, why)) << why;
    std::string flipped = good;
    // The signature takes 8 bytes and IHDR 25, so IDAT starts at 33, and after its 4 length bytes
    // the type fills 37 to 40. The flip turns its final T into a lower-case t, and a chunk's CRC
    // covers the type as well as the data.
    flipped[40] ^= 0x20;  // inside IDAT: its CRC no longer matches
    // An empty IEND chunk is 12 bytes: length, type and CRC at 4 each. The image data stays whole,
    // so only the missing end can be the reason for refusal.
    std::string noEnd = good.substr(0, good.size() - 12);
    const struct {
        std::string data;
        int w, h;
        const char* what;
    } cases[] = {
        {"", kW, kH, "empty"},
        {good.substr(0, 8), kW, kH, "signature only"},
        {good.substr(0, good.size() / 2), kW, kH, "cut in half"},
        {noEnd, kW, kH, "no IEND"},
        {flipped, kW, kH, "a damaged chunk"},
        {good, kW + 1, kH, "another width"},
        {good, kW, kH - 1, "another height"},
        {"GIF89a" + std::string(100, '\0'), kW, kH, "another format"},
    };
    for (const auto& c : cases) EXPECT_FALSE(net::checkPngData(c.data, c.w, c.h, why)) << c.what;
}

TEST(FetchableUrl, OnlyWebAddressesWithAHost) {
    EXPECT_TRUE(net::isFetchableUrl("http://127.0.0.1:80/a"));
    // The scheme is matched without regard to case.
    EXPECT_TRUE(net::isFetchableUrl("HTTPS://example.test/a.png"));
    for (const char* bad : {"", "http://", "https:///x", "file:///etc/passwd", "ftp://h/x",
                            "javascript:alert(1)", "http://h/a b", "http://h/\n", "market://x"})
        EXPECT_FALSE(net::isFetchableUrl(bad)) << bad;
}

}  // namespace
