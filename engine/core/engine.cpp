#include "engine/core/engine.h"

#include <stdexcept>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/actions/action.h"
#include "engine/audio/audio.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/runner.h"
#include "engine/core/settings.h"
#include "engine/core/texture.h"
#include "engine/core/trace.h"
#include "engine/input/events.h"
#include "engine/render/draw_list.h"

namespace qm {

namespace {
std::unique_ptr<EngineServices> g_engine;

// glibc raises the size from which a block gets its own mapping every time such a block is
// freed, up to 32 MB. A game that lets go of whole screens (pictures, node lists) would then
// keep those blocks in the heap, where freeing one also sweeps every small free block, and
// where the memory does not go back to the system. Held at glibc's starting value, large
// blocks keep their own mappings.
void holdLargeBlockThreshold() {
#if defined(__GLIBC__)
    static const bool held = mallopt(M_MMAP_THRESHOLD, 128 * 1024) == 1;
    (void)held;
#endif
}
}  // namespace

EngineServices::EngineServices()
    : runner(std::make_unique<SceneRunner>()),
      dispatcher(std::make_unique<EventDispatcher>()),
      settings(std::make_unique<Settings>()),
      files(std::make_unique<Files>()),
      trace(std::make_unique<Trace>()),
      textures(std::make_unique<TextureCache>()),
      actions(std::make_unique<ActionManager>()),
      audio(std::make_unique<AudioEngine>()) {}

EngineServices::~EngineServices() { teardown(); }

void EngineServices::teardown() {
    // Scenes go first, while everything their nodes call on the way out still exists.
    if (runner) runner->reset();
    if (textures) textures->removeAllTextures();
    if (actions) actions->clear();
    if (settings) settings->close();
}

EngineServices& initEngine() {
    holdLargeBlockThreshold();
    shutdownEngine();
    g_engine = std::make_unique<EngineServices>();
    EngineServices* e = g_engine.get();
    e->trace->setClock([e] { return e->runner ? e->runner->gameTime() : 0.0; });
    return *g_engine;
}

void shutdownEngine() {
    if (!g_engine) return;
    // The pointer stays valid while the services tear down: node and picture destructors
    // reach for them.
    g_engine->teardown();
    g_engine.reset();
}

EngineServices* engineOrNull() { return g_engine.get(); }

EngineServices& engine() {
    if (!g_engine) initEngine();
    return *g_engine;
}

SceneRunner& runner() { return *engine().runner; }
EventDispatcher& dispatcher() { return *engine().dispatcher; }
Settings& settings() { return *engine().settings; }
Files& files() { return *engine().files; }
Trace& trace() { return *engine().trace; }
TextureCache& textures() { return *engine().textures; }
ActionManager& actionManager() { return *engine().actions; }
AudioEngine& audio() { return *engine().audio; }

void openURL(const std::string& url) {
    trace().emit("url", {{"url", url}});
    if (engine().urlOpener) engine().urlOpener(url);
}

bool renderFrame(std::vector<uint8_t>& rgba, int& w, int& h) {
    RenderBackend* r = engine().renderer;
    if (!r) return false;
    DrawList list;
    runner().render(list);
    r->drawFrame(list);
    return r->readPixels(rgba, w, h);
}

bool renderToFile(const std::string& path, bool sync) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    return renderFrame(rgba, w, h) && encodePng(path, rgba, w, h, sync);
}

void captureScreen(const std::string& filename, CaptureDone done) {
    const std::string path = files().getWritablePath() + "/" + filename;
    runner().afterDraw([path, filename, done] {
        const bool ok = renderToFile(path, true);
        trace().emit("capture", {{"file", filename}, {"ok", ok}});
        if (!ok) reportSaveFailure("capture", path);
        if (done) done(ok, path);
    });
}

}  // namespace qm
