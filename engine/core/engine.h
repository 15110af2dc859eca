// The engine's services for the running process. One instance lives for the program (and one
// per test); game code reaches it through these free functions.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qm {

class SceneRunner;
class EventDispatcher;
class Settings;
class Files;
class Trace;
class TextureCache;
class ActionManager;
class AudioEngine;
class RenderBackend;

// The platform's answer to "open this address" (a browser, the store); the desktop one comes
// with the Java-side stand-in.
using UrlOpener = std::function<void(const std::string& url)>;
// Capture completion: (succeeded, full path of the file).
using CaptureDone = std::function<void(bool ok, const std::string& path)>;

struct EngineServices {
    std::unique_ptr<SceneRunner> runner;
    std::unique_ptr<EventDispatcher> dispatcher;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<Files> files;
    std::unique_ptr<Trace> trace;
    std::unique_ptr<TextureCache> textures;
    std::unique_ptr<ActionManager> actions;
    std::unique_ptr<AudioEngine> audio;
    RenderBackend* renderer = nullptr;  // null while no picture can be made
    UrlOpener urlOpener;
    EngineServices();
    ~EngineServices();
    // Destroys the scenes and pictures while every service is still reachable.
    void teardown();
};

// Creates fresh services (replacing any), e.g. at start-up or at the start of a test.
EngineServices& initEngine();
void shutdownEngine();
EngineServices& engine();
EngineServices* engineOrNull();  // null before start-up and after shutdown

SceneRunner& runner();
EventDispatcher& dispatcher();
Settings& settings();
Files& files();
Trace& trace();
TextureCache& textures();
ActionManager& actionManager();
AudioEngine& audio();

// Opens an address through the platform (traced as `url`).
void openURL(const std::string& url);
// Captures the frame being drawn into `filename` in the writable directory, after this
// frame's drawing; `done` runs on the main thread (traced as `capture`).
void captureScreen(const std::string& filename, CaptureDone done);
// Renders the current frame and reads it back as RGBA rows from the top; false when no picture
// can be made.
bool renderFrame(std::vector<uint8_t>& rgba, int& w, int& h);
// Renders the current frame and writes it to `path` as a PNG (whole or not at all; synced when
// `sync`); false when no picture can be made.
bool renderToFile(const std::string& path, bool sync = false);

}  // namespace qm
