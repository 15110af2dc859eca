/*
 * Game sound requests pass through here on their way to a back-end that may be absent. A file name
 * is first turned into a path, then the request is traced, and last it is handed to the back-end
 * if there is one. Track name, loop flag, volume and effect ids are therefore kept the same way in
 * a silent run.
 */
#include "engine/audio/audio.h"

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/trace.h"

namespace qm {

AudioEngine::AudioEngine() = default;
AudioEngine::~AudioEngine() = default;

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> b) { backend_ = std::move(b); }

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    // The one background track plays on across screens: asking again for the looped track
    // that is already playing keeps it going instead of starting it over.
    if (loop && musicLoops_ && file == music_) return;
    const std::string path = files().fullPathFor(file, "sound");
    if (path.empty()) return;
    // Stored after the path check, so a missing file leaves the previous track remembered and
    // playing.
    music_ = file;
    musicLoops_ = loop;
    trace().emit("music", {{"file", file}});
    if (backend_) {
        backend_->playMusic(path, loop);
        // Repeated after each start, so a volume chosen before the track or the back-end existed
        // still applies.
        backend_->setMusicVolume(musicVolume_);
    }
}

void AudioEngine::setBackgroundMusicVolume(float v) {
    musicVolume_ = v < 0 ? 0 : v > 1 ? 1 : v;
    trace().emit("music-volume", {{"volume", double(musicVolume_)}});
    if (backend_) backend_->setMusicVolume(musicVolume_);
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                 float gain) {
    const std::string path = files().fullPathFor(file, "sound");
    if (path.empty()) return 0;
    // A missing file returns before this line and uses up no id.
    const unsigned id = nextId_++;
    trace().emit("effect", {{"file", file}, {"loop", loop}, {"id", id}});
    if (backend_) backend_->playEffect(id, path, loop, pitch, pan, gain);
    return id;
}

void AudioEngine::stopAllEffects() {
    trace().emit("stop-effects");
    if (backend_) backend_->stopAllEffects();
}

void AudioEngine::stopEffect(unsigned id) {
    // Zero is what playEffect returns for a missing file, so callers may pass its result back
    // unchecked.
    if (id == 0) return;
    trace().emit("stop-effect", {{"id", id}});
    if (backend_) backend_->stopEffect(id);
}

void AudioEngine::pauseAll() {
    if (backend_) backend_->pauseAll();
}

void AudioEngine::resumeAll() {
    if (backend_) backend_->resumeAll();
}

}  // namespace qm
