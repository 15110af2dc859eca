// The soak test: plays level walkthrough scripts over and over in one process, each round a
// whole session as the program runs one (fresh engine, fresh data folder, the application
// launched, the script played with its shots, everything shut down), and checks that resident
// memory stays flat once the first rounds have filled what is filled once.
//
//   qm_soak --content DIR --rounds N [--warmup K] [--tolerance PCT] [--no-memory-check]
//           SCRIPT[:SEED] ...
//
// $QM_SOAK_ROUNDS, when set, overrides --rounds (a longer run by hand or in a nightly job).
// Each round plays every script given, in order. After round K (the warm-up) the resident
// size (after the allocator has given back the free memory it holds) is the baseline; every later
// round must stay within PCT percent of it. Every round must play each script to its end, with no
// `missing` event and the same trace as its first round (the clock is virtual and the seed fixed,
// so a round that differs played something else).
// --no-memory-check keeps the rest (the sanitizer builds, whose allocator keeps freed memory
// on purpose, check leaks at exit instead). Exit status 0 when everything held.
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "engine/audio/audio.h"
#include "engine/automation/script.h"
#include "engine/automation/script_player.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/random.h"
#include "engine/core/runner.h"
#include "engine/core/settings.h"
#include "engine/core/trace.h"
#include "engine/platform/desktop/java_side.h"
#include "engine/platform/desktop/url_opener.h"
#include "engine/platform/headless/audio_silent.h"
#include "engine/platform/headless/offscreen_renderer.h"
#include "engine/platform/options.h"
#include "engine/platform/sdl/image_codec.h"

namespace {

struct Walkthrough {
    std::string path;
    uint32_t seed = 7;
    qm::automation::Script script;
    // What the first round traced, to compare the later ones with.
    size_t lines = 0;
    uint64_t hash = 0;
};

struct RoundResult {
    bool ok = false;
    std::string error;
    size_t lines = 0;
    uint64_t hash = 0;
};

long residentKiB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

uint64_t fnv1a(uint64_t h, const std::string& s) {
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ULL;
    return (h ^ '\n') * 1099511628211ULL;
}

void removeTree(const std::string& dir) {
    const std::string cmd = "rm -rf '" + dir + "'";
    if (std::system(cmd.c_str()) != 0)
        std::fprintf(stderr, "soak: could not remove %s\n", dir.c_str());
}

// One session, as main.cpp runs it headless with --script.
RoundResult playOnce(const Walkthrough& w, const std::string& content, const std::string& work) {
    RoundResult r;
    const std::string data = work + "/data";
    removeTree(data);
    qm::EngineServices& services = qm::initEngine();
    std::string missing;
    qm::trace().setSink([&](const std::string& line) {
        ++r.lines;
        r.hash = fnv1a(r.hash ? r.hash : 1469598103934665603ULL, line);
        if (missing.empty() && line.find("\"ev\":\"missing\"") != std::string::npos) missing = line;
    });
    qm::trace().setClock([] { return qm::runner().gameTime(); });
    qm::seedRandom(w.seed);
    qm::files().setContentRoot(content);
    qm::files().setWritablePath(data);
    qm::settings().open(data + "/settings.json");
    qm::runner().setWindowSize(960, 640);
    {
        AppDelegate app;
        app.initGLContextAttrs();
        qm::OffscreenRenderer offscreen;
        services.renderer = &offscreen;
        qm::audio().setBackend(qm::makeSilentAudioBackend());
        qm::desktop::installJavaSide();
        qm::desktop::setSpawnFunction([](const std::vector<std::string>&) { return true; });
        qm::automation::ScriptPlayer player(
            w.script, work + "/shots",
            qm::automation::ScriptPlayer::Hooks{[&app] { app.applicationDidEnterBackground(); },
                                                [&app] { app.applicationWillEnterForeground(); }});
        if (!app.applicationDidFinishLaunching()) {
            r.error = "the application did not start";
        } else {
            for (;;) {
                if (player.atEnd()) break;
                qm::runner().beginFrame();
                const auto s = player.step();
                if (s == qm::automation::ScriptPlayer::Status::Failed) {
                    r.error = player.error();
                    break;
                }
                if (s == qm::automation::ScriptPlayer::Status::Finished) break;
                qm::runner().endFrame();
                for (auto& task : qm::runner().takeAfterDraw()) task();
            }
            if (r.error.empty() &&
                player.status() != qm::automation::ScriptPlayer::Status::Finished)
                r.error = "the script did not finish";
        }
        qm::settings().flush();
        qm::engine().renderer = nullptr;
        qm::shutdownEngine();
        qm::desktop::uninstallJavaSide();
    }
    if (r.error.empty() && !missing.empty()) r.error = "missing content: " + missing;
    r.ok = r.error.empty();
    return r;
}

int usage() {
    std::fprintf(stderr,
                 "usage: qm_soak --content DIR --rounds N [--warmup K] [--tolerance PCT] "
                 "[--no-memory-check] SCRIPT[:SEED] ...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string content;
    int rounds = 0, warmup = 3;
    double tolerance = 5;
    bool memoryCheck = true;
    std::vector<Walkthrough> walks;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--content") {
            const char* v = next();
            if (!v) return usage();
            content = v;
        } else if (a == "--rounds" || a == "--warmup") {
            const char* v = next();
            if (!v) return usage();
            (a == "--rounds" ? rounds : warmup) = std::atoi(v);
        } else if (a == "--tolerance") {
            const char* v = next();
            if (!v) return usage();
            tolerance = std::atof(v);
        } else if (a == "--no-memory-check") {
            memoryCheck = false;
        } else if (!a.empty() && a[0] == '-') {
            return usage();
        } else {
            Walkthrough w;
            const size_t colon = a.rfind(':');
            w.path = colon == std::string::npos ? a : a.substr(0, colon);
            if (colon != std::string::npos)
                w.seed = uint32_t(std::strtoul(a.c_str() + colon + 1, nullptr, 10));
            walks.push_back(std::move(w));
        }
    }
    if (const char* env = std::getenv("QM_SOAK_ROUNDS"); env && *env) rounds = std::atoi(env);
    if (content.empty() || rounds < 1 || walks.empty() || warmup < 1) return usage();
    if (memoryCheck && rounds <= warmup) {
        std::fprintf(stderr, "soak: %d rounds leave nothing to compare after a warm-up of %d\n",
                     rounds, warmup);
        return 2;
    }
    for (auto& w : walks) {
        std::string text, error;
        if (!qm::Files::readWholeFile(w.path, text) ||
            !qm::automation::parseScript(text, w.path, w.script, error)) {
            std::fprintf(stderr, "soak: %s\n",
                         error.empty() ? ("cannot read " + w.path).c_str() : error.c_str());
            return 2;
        }
    }

    char tmpl[] = "/tmp/qmsoakXXXXXX";
    const char* dir = ::mkdtemp(tmpl);
    if (!dir) {
        std::fprintf(stderr, "soak: cannot make a work folder\n");
        return 1;
    }
    const std::string work = dir;
    // Photos the game hands to the gallery land in the work folder.
    ::setenv("QM_PICTURES_DIR", (work + "/pictures").c_str(), 1);
    qm::setDesktopAdsMode("none");
    qm::installSdlImageCodec();

    int status = 0;
    long baseline = 0, highest = 0, first = 0;
    for (int round = 1; round <= rounds && status == 0; ++round) {
        for (auto& w : walks) {
            const RoundResult r = playOnce(w, content, work);
            if (!r.ok) {
                std::fprintf(stderr, "soak: round %d, %s: %s\n", round, w.path.c_str(),
                             r.error.c_str());
                status = 1;
                break;
            }
            if (round == 1) {
                w.lines = r.lines;
                w.hash = r.hash;
            } else if (r.lines != w.lines || r.hash != w.hash) {
                std::fprintf(stderr,
                             "soak: round %d, %s: the trace differs from the first round's "
                             "(%zu lines, %zu then)\n",
                             round, w.path.c_str(), r.lines, w.lines);
                status = 1;
                break;
            }
        }
        // Freed memory the allocator still holds goes back first: what stays resident then is
        // what the process keeps (live memory and its fragmentation), without the round-to-round
        // swing of free lists and thread arenas.
        const long held = residentKiB();
        ::malloc_trim(0);
        const long rss = residentKiB();
        if (round == 1) first = rss;
        if (round == warmup) baseline = rss;
        if (round > warmup) highest = std::max(highest, rss);
        std::printf("round %d: resident %ld KiB (%ld KiB before returning free memory)\n", round,
                    rss, held);
        std::fflush(stdout);
    }
    if (status == 0 && memoryCheck) {
        const double growth = baseline > 0 ? 100.0 * (highest - baseline) / baseline : 0;
        std::printf(
            "resident after round 1: %ld KiB, after the warm-up (round %d): %ld KiB, "
            "highest later: %ld KiB (%+.2f%%, limit %.1f%%)\n",
            first, warmup, baseline, highest, growth, tolerance);
        if (baseline <= 0 || growth > tolerance) {
            std::fprintf(stderr, "soak: resident memory grew %.2f%% after the warm-up\n", growth);
            status = 1;
        }
    }
    removeTree(work);
    return status;
}
