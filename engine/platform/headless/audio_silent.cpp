/*
 * Each override has an empty body, so the engine can drive this back-end like a real one; pausing
 * and resuming stay with the base class.
 */
#include "engine/platform/headless/audio_silent.h"

namespace qm {

namespace {

class SilentAudioBackend : public AudioBackend {
public:
    void playMusic(const std::string&, bool) override {}
    void setMusicVolume(float) override {}
    void playEffect(unsigned, const std::string&, bool, float, float, float) override {}
    void stopAllEffects() override {}
};

}  // namespace

std::unique_ptr<AudioBackend> makeSilentAudioBackend() {
    return std::make_unique<SilentAudioBackend>();
}

}  // namespace qm
