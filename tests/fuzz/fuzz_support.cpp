/*
 * Holds one engine, one scratch folder and one trace observer per process. A target that needs a
 * scene starts with resetStage(), which brings the engine up through ensureEngine(), then may
 * write its input to a file and drives the loop with framesAndDraw(). Trace lines pass through
 * checkTraceLine(), which aborts on broken JSON before the observer sees them.
 */
#include "tests/fuzz/fuzz_support.h"

#include <dirent.h>
#include <ftw.h>
#include <jansson.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "app/ContentPaths.h"
#include "engine/actions/action.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/random.h"
#include "engine/core/runner.h"
#include "engine/core/scene.h"
#include "engine/core/settings.h"
#include "engine/core/texture.h"
#include "engine/core/trace.h"
#include "engine/render/draw_list.h"

namespace qm::fuzz {

namespace {

// Built on the first call, because replay builds register from static initialisers in other files,
// which may run before a namespace-scope vector here is constructed.
std::vector<Target>& registry() {
    static std::vector<Target> r;
    return r;
}

std::function<void(const std::string&)>& traceObserver() {
    static std::function<void(const std::string&)> o;
    return o;
}

// Whatever the input, what the trace writes must still read back as one JSON object a line:
// tools and checkers parse it.
void checkTraceLine(const std::string& line) {
    json_error_t err;
    // JSON_ALLOW_NUL accepts an escaped NUL inside a string, so an input holding one is not
    // reported as a broken line.
    json_t* j = json_loadb(line.data(), line.size(), JSON_ALLOW_NUL, &err);
    const bool ok = j && json_is_object(j);
    if (j) json_decref(j);
    if (!ok) {
        std::fprintf(stderr, "trace line is not a JSON object (%s): %.300s\n", err.text,
                     line.c_str());
        std::abort();
    }
    if (traceObserver()) traceObserver()(line);
}

int removeEntry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }

void removeScratch() {
    // FTW_DEPTH visits a folder after its contents, so remove() finds it empty. FTW_PHYS does not
    // follow symbolic links: the links go, the real content behind them stays.
    if (!scratchDir().empty()) ::nftw(scratchDir().c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

}  // namespace

bool registerTarget(const char* name, TargetFn run) {
    registry().push_back({name, run});
    return true;
}

const std::vector<Target>& targets() { return registry(); }

void ensureEngine() {
    if (engineOrNull()) return;
    initEngine();
    // The content root is a folder of our own that links to every folder of the real content,
    // so an input written there is content like the rest (a scene file can name itself).
    const char* env = std::getenv("QM_FUZZ_CONTENT");
    const std::string real = env && *env ? env : QM_DEFAULT_CONTENT;
    ::mkdir(contentDir().c_str(), 0755);
    if (DIR* d = ::opendir(real.c_str())) {
        while (dirent* e = ::readdir(d)) {
            const std::string n = e->d_name;
            if (n == "." || n == "..") continue;
            if (::symlink((real + "/" + n).c_str(), (contentDir() + "/" + n).c_str()) != 0 &&
                errno != EEXIST) {
                std::fprintf(stderr, "fuzz: cannot link %s into the content folder\n", n.c_str());
                std::abort();
            }
        }
        ::closedir(d);
    }
    files().setContentRoot(contentDir());
    addContentSearchPaths();
    files().setWritablePath(scratchDir() + "/data");
    settings().open("");
    trace().setSink(checkTraceLine);
    runner().setDesignResolution(Size(SceneRunner::kDesignWidth, SceneRunner::kDesignHeight));
    runner().setAnimationInterval(1.0 / 60);
}

// resetStage() leaves the observer in place, so one that captures a target's locals by reference
// must be replaced by null before the target returns.
void setTraceObserver(std::function<void(const std::string&)> observer) {
    traceObserver() = std::move(observer);
}

void resetStage() {
    ensureEngine();
    runner().reset();
    actionManager().clear();
    // The same seed before each input keeps random draws independent of how many inputs ran
    // earlier.
    seedRandom(1);
    runner().runWithScene(Scene::create());
    runner().frame();
}

void framesAndDraw(int n) {
    DrawList list;
    for (int i = 0; i < n; ++i) {
        runner().frame();
        list.clear();
        runner().render(list);
    }
}

const std::string& scratchDir() {
    static const std::string dir = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/qmfuzzXXXXXX";
        std::string d = ::mkdtemp(tmpl.data()) ? tmpl : std::string();
        if (d.empty()) {
            std::fprintf(stderr, "fuzz: cannot make a scratch folder\n");
            std::abort();
        }
        return d;
    }();
    // Registered after dir is built, so at exit removeScratch() runs while dir still exists.
    // std::abort() runs no exit handlers, so a failed check leaves the folder behind.
    static const bool cleanup = (std::atexit(removeScratch), true);
    (void)cleanup;
    return dir;
}

const std::string& contentDir() {
    static const std::string dir = scratchDir() + "/content";
    return dir;
}

std::string writeScratch(const std::string& name, const uint8_t* data, size_t size) {
    return writeFile(scratchDir() + "/" + name, data, size);
}

// Opening a file follows symbolic links, so a name equal to a linked entry would write through to
// the real content.
std::string writeContent(const std::string& name, const uint8_t* data, size_t size) {
    return writeFile(contentDir() + "/" + name, data, size);
}

std::string writeFile(const std::string& path, const uint8_t* data, size_t size) {
    // Targets reuse one name, so truncation matters: a 10-byte input after a 50-byte one must not
    // keep the last 40 bytes.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    return path;
}

}  // namespace qm::fuzz
