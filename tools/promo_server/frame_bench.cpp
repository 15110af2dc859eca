// Frames while the promotion round downloads from a slow server: the longest frame shows
// whether any frame waits on the network. A real HTTP server on loopback sends every answer in
// 1 KiB pieces with a pause between them; the game's frames run paced at 60 a second.
//
//   promo_frame_bench [--slow-ms N] [--seconds S]
#include <httplib.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "app/Keys.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/runner.h"
#include "engine/core/scene.h"
#include "engine/core/settings.h"
#include "engine/net/http.h"
#include "engine/platform/curl/curl_transport.h"
#include "promo/Promotion.h"
#include "tests/net/loopback.h"

namespace {

// A file that cannot be opened gives an empty string, not an error.
std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

}  // namespace

int main(int argc, char** argv) {
    int slowMs = 100;
    double seconds = 10;
    std::string folder = std::string(QM_DEFAULT_CONTENT) + "/promotion";
    CLI::App cli{"Longest frame while the promotion round downloads from a slow server"};
    cli.add_option("--slow-ms", slowMs, "Pause between the server's 1 KiB pieces");
    cli.add_option("--seconds", seconds, "How long to run frames");
    cli.add_option("--folder", folder, "The promotion folder");
    CLI11_PARSE(cli, argc, argv);

    qm::test::LoopbackServer server;
    std::string base;
    // The handler holds base and folder by reference. base is still empty here and is filled in
    // before callForLinks starts the round.
    server.http().Get(R"(/tarnworks_extra/universal/(.*))", [&](const httplib::Request& req,
                                                                httplib::Response& res) {
        std::string body = readFile(folder + "/" + req.matches[1].str());
        // Each search starts again from the front, which ends only because base does not itself
        // contain "{server}". The 8 is the length of that marker.
        for (size_t at = body.find("{server}"); at != std::string::npos; at = body.find("{server}"))
            body.replace(at, 8, base);
        auto data = std::make_shared<std::string>(body);
        // The provider runs after this handler has returned, so it shares ownership of the body
        // through data.
        res.set_content_provider(
            data->size(), "application/octet-stream",
            [data, slowMs](size_t offset, size_t length, httplib::DataSink& sink) {
                // The pause comes before every piece, the first included: at 100 ms a 10 KiB body
                // takes ten calls, about one second.
                std::this_thread::sleep_for(std::chrono::milliseconds(slowMs));
                return sink.write(data->data() + offset, std::min<size_t>(length, 1024));
            });
    });
    server.start();
    base = server.url("");

    // mkdtemp replaces the X's in place, so this must be a writable array. Afterwards it holds the
    // real folder name.
    char dir[] = "/tmp/qm-frame-bench-XXXXXX";
    if (!mkdtemp(dir)) return 1;
    qm::initEngine();
    qm::files().setWritablePath(dir);
    qm::settings().setStringForKey(keys::promoServer, base);
    qm::net::setTransport(qm::makeCurlTransport());
    qm::runner().runWithScene(qm::Scene::create());

    using Clock = std::chrono::steady_clock;
    std::vector<double> during, after;
    promo::Promotion::instance()->callForLinks();
    const auto start = Clock::now();
    auto next = start;
    // Stays -1 if time runs out before the third download, and is then printed as -1.00 s.
    double doneAt = -1;
    while (std::chrono::duration<double>(Clock::now() - start).count() < seconds) {
        // Only frame() is timed; the pacing sleep below stays out of the figure.
        const auto a = Clock::now();
        qm::runner().frame();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - a).count();
        const bool downloading = promo::Promotion::instance()->finishedDownloads() < 3;
        (downloading ? during : after).push_back(ms);
        if (!downloading && doneAt < 0)
            doneAt = std::chrono::duration<double>(Clock::now() - start).count();
        // The deadline moves in fixed steps from start, not from now, so after a long frame
        // sleep_until returns at once until the pace is caught up.
        next += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next);
    }
    // Sorting puts the longest frame at the back and the median at size / 2; of four frames that
    // is the third.
    std::sort(during.begin(), during.end());
    std::printf("promo_frame_bench: server pieces of 1 KiB every %d ms\n", slowMs);
    std::printf("  downloads: %d of 3 finished, the round took %.2f s\n",
                promo::Promotion::instance()->finishedDownloads(), doneAt);
    if (!during.empty())
        std::printf("  frames during the round: %zu, median %.3f ms, longest %.3f ms\n",
                    during.size(), during[during.size() / 2], during.back());

    // The server stops last, so it can still answer while the client and the promotion are torn
    // down.
    qm::net::HttpClient::destroyInstance();
    promo::Promotion::destroyInstance();
    qm::net::setTransport(nullptr);
    qm::shutdownEngine();
    server.stop();
    const std::string rm = std::string("rm -rf '") + dir + "'";
    // The exit status tells whether the temporary folder was removed, not how the frames did.
    return std::system(rm.c_str()) == 0 ? 0 : 1;
}
