#include "engine/platform/sdl/audio_mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace qm {

namespace {

// A browser build without threads decodes an effect where it is asked for.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kDecodeThread = false;
#else
constexpr bool kDecodeThread = true;
#endif

// Effects not decoded yet are decoded on a thread of their own (a voice of a few seconds takes
// 15-25 ms, which the frame that asked for it used to pay) and start as soon as they are: a frame
// or two later. The thread starts them itself; SDL_mixer's calls lock the mixing, and `mutex_`
// guards this back-end's own lists.
class MixerAudioBackend : public AudioBackend {
public:
    MixerAudioBackend() {
        // An SDL thread: SDL keeps its error message per thread and frees it with the threads
        // it starts.
        if (kDecodeThread)
            decoder_ = SDL_CreateThread(
                [](void* self) {
                    static_cast<MixerAudioBackend*>(self)->decodeLoop();
                    return 0;
                },
                "effect decoder", this);
    }
    ~MixerAudioBackend() override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (decoder_) SDL_WaitThread(decoder_, nullptr);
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
        // The old track is already gone here, and the null pointer leaves the next call and the
        // destructor nothing to free.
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
        // The added half rounds to the nearest step: with a maximum of 128, 0.7 gives 89.6 + 0.5,
        // cut to 90.
        volume_ = int(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
        Mix_VolumeMusic(volume_);
    }

    void playEffect(unsigned id, const std::string& path, bool loop, float /*pitch*/, float pan,
                    float gain) override {
        std::unique_lock<std::mutex> lock(mutex_);
        const Request r{id, loop, pan, gain};
        if (!kDecodeThread) {
            lock.unlock();
            Mix_Chunk* c = Mix_LoadWAV(path.c_str());
            lock.lock();
            store(path, c);
            start(c, r);
            return;
        }
        auto it = chunks_.find(path);
        if (it != chunks_.end()) {
            it->second.lastUse = ++uses_;
            start(it->second.chunk, r);
            return;
        }
        auto& waiting = pending_[path];
        if (waiting.empty()) queue_.push_back(path);
        waiting.push_back(r);
        wake_.notify_all();
    }

    void stopAllEffects() override {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& [path, waiting] : pending_) waiting.clear();  // decoded, they start nothing
        Mix_HaltChannel(-1);
    }

    void stopEffect(unsigned id) override {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& [path, waiting] : pending_)
            waiting.erase(std::remove_if(waiting.begin(), waiting.end(),
                                         [id](const Request& r) { return r.id == id; }),
                          waiting.end());
        for (auto& [channel, what] : playing_) {
            // A channel that has moved on to another effect keeps playing it.
            if (what.first == id && Mix_Playing(channel) && Mix_GetChunk(channel) == what.second) {
                Mix_HaltChannel(channel);
                what.first = 0;
            }
        }
    }

    void pauseAll() override {
        std::lock_guard<std::mutex> lock(mutex_);
        paused_ = true;
        Mix_Pause(-1);
        Mix_PauseMusic();
    }

    void resumeAll() override {
        std::lock_guard<std::mutex> lock(mutex_);
        paused_ = false;
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }

    size_t decodedEffectBytes() const override {
        std::lock_guard<std::mutex> lock(mutex_);
        return cachedBytes_;
    }

    void finishDecodes() override {
        std::unique_lock<std::mutex> lock(mutex_);
        idle_.wait(lock, [this] { return queue_.empty() && !decoding_; });
    }

private:
    struct Request {
        unsigned id;
        bool loop;
        float pan, gain;
    };

    void decodeLoop() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) break;
            const std::string path = queue_.front();
            queue_.pop_front();
            decoding_ = true;
            lock.unlock();
            Mix_Chunk* c = Mix_LoadWAV(path.c_str());
            lock.lock();
            decoding_ = false;
            store(path, c);
            auto waiting = pending_.find(path);
            if (waiting != pending_.end()) {
                for (const Request& r : waiting->second) start(c, r);
                pending_.erase(waiting);
            }
            idle_.notify_all();
        }
    }

    // Keeps a decoded effect (or the failure, which is not tried again). Under mutex_.
    void store(const std::string& path, Mix_Chunk* c) {
        if (!c) log("audio: cannot load effect \"%s\": %s", path.c_str(), Mix_GetError());
        chunks_[path] = {c, ++uses_};
        if (c) {
            cachedBytes_ += c->alen;
            trim(c);
        }
    }

    // Under mutex_.
    void start(Mix_Chunk* chunk, const Request& r) {
        if (!chunk) return;
        const int channel = Mix_PlayChannel(-1, chunk, r.loop ? -1 : 0);
        if (channel < 0) return;  // every channel busy: this effect is dropped
        playing_[channel] = {r.id, chunk};
        if (paused_) Mix_Pause(channel);
        Mix_Volume(channel, int(std::clamp(r.gain, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f));
        const float p = std::clamp(r.pan, -1.0f, 1.0f);
        const Uint8 left = Uint8(255 * (p > 0 ? 1 - p : 1.0f));
        const Uint8 right = Uint8(255 * (p < 0 ? 1 + p : 1.0f));
        Mix_SetPanning(channel, left, right);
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

    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::string> queue_;                        // files to decode, in order asked
    std::map<std::string, std::vector<Request>> pending_;  // what starts once each is decoded
    bool decoding_ = false;
    bool stopping_ = false;
    SDL_Thread* decoder_ = nullptr;  // last: started once the rest exists
};

}  // namespace

// One hit is enough, and a variable set to an empty string counts as unset. True is only a hint:
// opening the device can still fail.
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
