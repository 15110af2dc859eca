#include "engine/platform/sdl/audio_mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <map>
#include <string>

#include "engine/core/log.h"

namespace qm {

namespace {

class MixerAudioBackend : public AudioBackend {
public:
    ~MixerAudioBackend() override {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        if (music_) Mix_FreeMusic(music_);
        for (auto& c : chunks_)
            if (c.second.chunk) Mix_FreeChunk(c.second.chunk);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void playMusic(const std::string& path, bool loop) override {
        Mix_HaltMusic();
        if (music_) Mix_FreeMusic(music_);
        music_ = Mix_LoadMUS(path.c_str());
        if (!music_) {
            log("audio: cannot load music \"%s\": %s", path.c_str(), Mix_GetError());
            return;
        }
        if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0)
            log("audio: cannot play music \"%s\": %s", path.c_str(), Mix_GetError());
        Mix_VolumeMusic(volume_);
        if (paused_) Mix_PauseMusic();
    }

    void setMusicVolume(float v) override {
        volume_ = int(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
        Mix_VolumeMusic(volume_);
    }

    void playEffect(unsigned id, const std::string& path, bool loop, float /*pitch*/, float pan,
                    float gain) override {
        Mix_Chunk* chunk = load(path);
        if (!chunk) return;
        const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (channel < 0) return;  // every channel busy: this effect is dropped
        playing_[channel] = {id, chunk};
        if (paused_) Mix_Pause(channel);
        Mix_Volume(channel, int(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f));
        const float p = std::clamp(pan, -1.0f, 1.0f);
        const Uint8 left = Uint8(255 * (p > 0 ? 1 - p : 1.0f));
        const Uint8 right = Uint8(255 * (p < 0 ? 1 + p : 1.0f));
        Mix_SetPanning(channel, left, right);
    }

    void stopAllEffects() override { Mix_HaltChannel(-1); }

    void stopEffect(unsigned id) override {
        for (auto& [channel, what] : playing_) {
            // A channel that has moved on to another effect keeps playing it.
            if (what.first == id && Mix_Playing(channel) && Mix_GetChunk(channel) == what.second) {
                Mix_HaltChannel(channel);
                what.first = 0;
            }
        }
    }

    void pauseAll() override {
        paused_ = true;
        Mix_Pause(-1);
        Mix_PauseMusic();
    }

    void resumeAll() override {
        paused_ = false;
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }

    size_t decodedEffectBytes() const override { return cachedBytes_; }

private:
    Mix_Chunk* load(const std::string& path) {
        auto it = chunks_.find(path);
        if (it != chunks_.end()) {
            it->second.lastUse = ++uses_;
            return it->second.chunk;
        }
        Mix_Chunk* c = Mix_LoadWAV(path.c_str());
        if (!c) log("audio: cannot load effect \"%s\": %s", path.c_str(), Mix_GetError());
        chunks_[path] = {c, ++uses_};  // a file that failed is not tried again
        if (c) {
            cachedBytes_ += c->alen;
            trim(c);
        }
        return c;
    }

    bool isPlaying(const Mix_Chunk* c) const {
        for (const auto& [channel, what] : playing_)
            if (what.second == c && Mix_Playing(channel) && Mix_GetChunk(channel) == c) return true;
        return false;
    }

    // Past the cap, the effects heard longest ago that are not playing go, so that the voices
    // of earlier levels do not pile up over the game.
    void trim(const Mix_Chunk* keep) {
        while (cachedBytes_ > kDecodedEffectsCap) {
            auto oldest = chunks_.end();
            for (auto it = chunks_.begin(); it != chunks_.end(); ++it) {
                Mix_Chunk* c = it->second.chunk;
                if (!c || c == keep || isPlaying(c)) continue;
                if (oldest == chunks_.end() || it->second.lastUse < oldest->second.lastUse)
                    oldest = it;
            }
            if (oldest == chunks_.end()) return;  // all of it is playing
            Mix_Chunk* c = oldest->second.chunk;
            for (auto p = playing_.begin(); p != playing_.end();)
                p = p->second.second == c ? playing_.erase(p) : std::next(p);
            cachedBytes_ -= c->alen;
            Mix_FreeChunk(c);
            chunks_.erase(oldest);
        }
    }

    struct Cached {
        Mix_Chunk* chunk;
        uint64_t lastUse;
    };
    std::map<int, std::pair<unsigned, Mix_Chunk*>> playing_;  // by channel: its last effect
    Mix_Music* music_ = nullptr;
    int volume_ = MIX_MAX_VOLUME;
    bool paused_ = false;
    std::map<std::string, Cached> chunks_;
    size_t cachedBytes_ = 0;
    uint64_t uses_ = 0;
};

}  // namespace

bool soundOutputLikely(const std::function<bool(const std::string&)>& exists,
                       const std::function<const char*(const char*)>& env) {
    // A driver named by the user is theirs to try, and so is a sound server they point at.
    for (const char* v : {"SDL_AUDIODRIVER", "AUDIODEV", "PULSE_SERVER", "PIPEWIRE_REMOTE"})
        if (const char* s = env(v); s && *s) return true;
    if (const char* run = env("XDG_RUNTIME_DIR"); run && *run) {
        const std::string dir = run;
        if (exists(dir + "/pulse/native") || exists(dir + "/pipewire-0")) return true;
    }
    // ALSA: a sound card, or a configuration that may send the sound elsewhere.
    if (exists("/dev/snd/controlC0") || exists("/etc/asound.conf") || exists("/dev/dsp"))
        return true;
    if (const char* home = env("HOME"); home && *home && exists(std::string(home) + "/.asoundrc"))
        return true;
    return false;
}

std::unique_ptr<AudioBackend> makeMixerAudioBackend() {
#ifndef __EMSCRIPTEN__  // a browser always has its audio output
    const auto exists = [](const std::string& path) { return access(path.c_str(), F_OK) == 0; };
    if (!soundOutputLikely(exists, [](const char* v) { return std::getenv(v); })) {
        // Probing every audio driver on such a machine takes a tenth of a second and fills
        // standard error with the drivers' complaints.
        log("audio: no sound device or sound server found; the game plays silently");
        return nullptr;
    }
#endif
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("audio: no audio system: %s", SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("audio: cannot open the audio device: %s", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(32);
    return std::make_unique<MixerAudioBackend>();
}

}  // namespace qm
