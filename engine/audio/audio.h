// The audio engine: one looped background track with a volume, and sound effects with a loop
// flag, pitch, pan and gain, each with an id. A back-end (SDL2_mixer, or a silent one) makes
// the sound; this class keeps the game-facing rules and the trace.
//
// - playEffect returns a new id (> 0) per call; a missing file plays nothing, returns 0 and
//   writes a `missing` event.
// - stopAllEffects stops every effect, looped ones included; stopEffect(id) only that one (an
//   id that has ended or was never given changes nothing).
// - Asking for the looped background track that is already playing changes nothing.
// - pauseAll / resumeAll hold and resume what is playing (the game leaving and coming back to
//   the screen); calls in between still start sounds, which play once resumed.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace qm {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void playMusic(const std::string& path, bool loop) = 0;
    virtual void setMusicVolume(float v) = 0;
    virtual void playEffect(unsigned id, const std::string& path, bool loop, float pitch, float pan,
                            float gain) = 0;
    virtual void stopAllEffects() = 0;
    // Stops one effect if it still plays (a back-end that cannot, lets it run out).
    virtual void stopEffect(unsigned /*id*/) {}
    // Holds every sound where it is (the game is off the screen), and lets it go on.
    virtual void pauseAll() {}
    virtual void resumeAll() {}
    // The bytes of decoded effects the back-end keeps for playing again.
    virtual size_t decodedEffectBytes() const { return 0; }
    // Waits until every effect asked for so far is decoded (and started, unless stopped).
    virtual void finishDecodes() {}
};

class AudioEngine {
public:
    AudioEngine();
    ~AudioEngine();
    void setBackend(std::unique_ptr<AudioBackend> b);
    AudioBackend* backend() const { return backend_.get(); }

    void playBackgroundMusic(const std::string& file, bool loop = true);
    void setBackgroundMusicVolume(float v);
    float getBackgroundMusicVolume() const { return musicVolume_; }
    const std::string& currentMusic() const { return music_; }
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                        float pan = 0.0f, float gain = 1.0f);
    void stopAllEffects();
    void stopEffect(unsigned id);
    // While the game is in the background: music and effects held, then resumed.
    void pauseAll();
    void resumeAll();

private:
    std::unique_ptr<AudioBackend> backend_;
    std::string music_;
    bool musicLoops_ = false;
    float musicVolume_ = 1;
    unsigned nextId_ = 1;
};

}  // namespace qm
