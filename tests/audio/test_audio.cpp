// The audio engine: what is traced, what reaches the back-end, and missing files.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "engine/audio/audio.h"
#include "engine/core/files.h"
#include "engine/core/trace.h"
#include "engine/platform/headless/audio_silent.h"
#include "engine/platform/sdl/audio_mixer.h"
#include "tests/support/test_support.h"

namespace qm {
namespace {

using test::EngineTest;

// Writes down every call, so the tests see what the device would be asked to do.
struct Recorder : AudioBackend {
    // The list belongs to the fixture, because audio() takes ownership of the recorder while the
    // tests still have to read what it wrote.
    std::vector<std::string>* calls;
    explicit Recorder(std::vector<std::string>* c) : calls(c) {}
    void playMusic(const std::string& path, bool loop) override {
        // Only the file name is kept, so the expected strings do not depend on the temporary
        // folder: a path ending in /sounds/bg.mp3 gives "music bg.mp3 loop". Without a slash, npos
        // + 1 wraps to 0 and the whole path stays.
        calls->push_back("music " + path.substr(path.rfind('/') + 1) + (loop ? " loop" : ""));
    }
    void setMusicVolume(float v) override { calls->push_back("volume " + Trace::number(v)); }
    void playEffect(unsigned id, const std::string& path, bool loop, float pitch, float pan,
                    float gain) override {
        calls->push_back("effect " + std::to_string(id) + " " + path.substr(path.rfind('/') + 1) +
                         (loop ? " loop" : "") + " " + Trace::number(pitch) + " " +
                         Trace::number(pan) + " " + Trace::number(gain));
    }
    void stopAllEffects() override { calls->push_back("stop"); }
};

class AudioTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        const std::string root = tempDir();
        Files::makeDirs(root + "/sounds");
        // The files only have to exist; the recorder never decodes them, so plain text will do.
        for (const char* f : {"sounds/bg.mp3", "sounds/selection.mp3", "sounds/tick-sound.mp3"})
            std::ofstream(root + "/" + f) << "not really sound";
        files().setContentRoot(root);
        // Lets a test name selection.mp3 without its folder.
        files().addSearchPath("sounds");
        audio().setBackend(std::make_unique<Recorder>(&calls));
    }
    std::vector<std::string> calls;
};

// Runs one series of calls and compares it twice, with the trace and with what the back-end was
// asked to do.
TEST_F(AudioTest, EffectsMusicAndVolumeAreTracedAndPlayed) {
    audio().playBackgroundMusic("sounds/bg.mp3", true);
    audio().playBackgroundMusic("sounds/bg.mp3", true);  // already playing: not started over
    audio().setBackgroundMusicVolume(0);
    unsigned a = audio().playEffect("selection.mp3");  // bare name, through the search path
    unsigned b = audio().playEffect("sounds/tick-sound.mp3", true, 1.0f, -0.5f, 0.25f);
    audio().stopAllEffects();
    audio().setBackgroundMusicVolume(7);  // clamped
    EXPECT_EQ(a, 1u);
    EXPECT_EQ(b, 2u);
    EXPECT_EQ(audio().currentMusic(), "sounds/bg.mp3");
    EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), 1);

    std::vector<std::string> ev;
    // Cuts off whatever precedes the event name, so only the event and its fields are compared. A
    // line without "ev" would make substr throw.
    for (auto& l : lines()) ev.push_back(l.substr(l.find("\"ev\"")));
    const std::vector<std::string> want{
        R"("ev":"music","file":"sounds/bg.mp3"})",
        R"("ev":"music-volume","volume":0})",
        R"("ev":"effect","file":"selection.mp3","loop":false,"id":1})",
        R"("ev":"effect","file":"sounds/tick-sound.mp3","loop":true,"id":2})",
        R"("ev":"stop-effects"})",
        R"("ev":"music-volume","volume":1})"};
    EXPECT_EQ(ev, want);
    // Differs from the trace in two ways. Starting the music also sends the current volume to the
    // back-end, which gives a "volume 1" with no trace line. Pitch, pan and gain are not traced,
    // so only this list checks them.
    const std::vector<std::string> played{"music bg.mp3 loop",
                                          "volume 1",
                                          "volume 0",
                                          "effect 1 selection.mp3 1 0 1",
                                          "effect 2 tick-sound.mp3 loop 1 -0.5 0.25",
                                          "stop",
                                          "volume 1"};
    EXPECT_EQ(calls, played);
}

TEST_F(AudioTest, AMissingFilePlaysNothing) {
    // An id of 0 tells the caller that nothing was started, and real ids begin at 1.
    EXPECT_EQ(audio().playEffect("sounds/nope.mp3", true), 0u);
    audio().playBackgroundMusic("nomusic.mp3");
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(audio().currentMusic(), "");
    EXPECT_TRUE(events("effect").empty());
    EXPECT_TRUE(events("music").empty());
    auto m = events("missing");
    // One event for each call above, in call order; missing music is reported as a "sound" as
    // well.
    ASSERT_EQ(m.size(), 2u);
    EXPECT_NE(m[0].find(R"("what":"sound","name":"sounds/nope.mp3")"), std::string::npos) << m[0];
    EXPECT_NE(m[1].find(R"("what":"sound","name":"nomusic.mp3")"), std::string::npos) << m[1];
    // Ids stay unique after a miss.
    EXPECT_EQ(audio().playEffect("selection.mp3"), 1u);
    EXPECT_EQ(audio().playEffect("selection.mp3"), 2u);
}

// Ids and trace lines come from the audio engine and not from the back-end: the count goes on from
// 1 to 2 when the back-end is taken away, and stopping the effects without one is still traced.
TEST_F(AudioTest, TracedWithTheSilentBackendOrNone) {
    audio().setBackend(makeSilentAudioBackend());
    EXPECT_EQ(audio().playEffect("selection.mp3"), 1u);
    audio().setBackend(nullptr);
    EXPECT_EQ(audio().playEffect("selection.mp3"), 2u);
    audio().stopAllEffects();
    EXPECT_EQ(events("effect").size(), 2u);
    EXPECT_EQ(events("stop-effects").size(), 1u);
}

// A WAV of silence in the device's own format (44.1 kHz, 16-bit stereo): its decoded size is
// its data, 176,400 bytes a second.
void writeWav(const std::string& path, uint32_t dataBytes) {
    std::ofstream f(path, std::ios::binary);
    const auto u32 = [&f](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&f](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f << "RIFF";
    u32(36 + dataBytes);
    f << "WAVEfmt ";
    u32(16), u16(1), u16(2), u32(44100), u32(44100 * 4), u16(4), u16(16);
    f << "data";
    u32(dataBytes);
    f << std::string(dataBytes, '\0');
}

// SDL's dummy audio driver while it lives: the mixer opens a device that plays into nothing.
struct DummyDevice {
    DummyDevice() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    ~DummyDevice() { unsetenv("SDL_AUDIODRIVER"); }
};

// The voices of a whole game decoded are 70 MB: the mixer keeps only the latest few, and never
// lets go of one that is playing.
TEST_F(AudioTest, TheMixerKeepsDecodedEffectsUnderTheirCapAndNeverOneThatPlays) {
    DummyDevice device;
    std::unique_ptr<AudioBackend> mixer = makeMixerAudioBackend();
    ASSERT_TRUE(mixer) << "no dummy audio device";
    const std::string dir = tempDir();
    // Short voices, so that the 32 channels playing at once hold well under the cap.
    constexpr uint32_t kSecond = 176400, kVoice = kSecond / 4, kLoop = kSecond / 2 + 400;
    writeWav(dir + "/loop.wav", kLoop);
    mixer->playEffect(1, dir + "/loop.wav", true, 1, 0, 1);
    const size_t voices = kDecodedEffectsCap / kVoice + 10;
    for (size_t i = 0; i < voices; ++i) {
        const std::string voice = dir + "/voice" + std::to_string(i) + ".wav";
        writeWav(voice, kVoice);
        mixer->playEffect(unsigned(2 + i), voice, false, 1, 0, 1);
        ASSERT_LE(mixer->decodedEffectBytes(), kDecodedEffectsCap);
    }
    mixer->finishDecodes();
    ASSERT_LE(mixer->decodedEffectBytes(), kDecodedEffectsCap);
    // The loop has a length of its own: what is kept holds it beside whole voices.
    const size_t kept = mixer->decodedEffectBytes();
    EXPECT_GE(kept, kDecodedEffectsCap - kVoice);
    EXPECT_EQ((kept - kLoop) % kVoice, 0u) << "the looping effect was let go";
}

// Effects are decoded beside the frames: one stopped before its decode ends never starts, the
// others start when decoded.
TEST_F(AudioTest, TheMixerStartsEffectsOnceDecodedUnlessStoppedBefore) {
    DummyDevice device;
    std::unique_ptr<AudioBackend> mixer = makeMixerAudioBackend();
    ASSERT_TRUE(mixer) << "no dummy audio device";
    const std::string dir = tempDir();
    writeWav(dir + "/long.wav", 176400 * 20);
    mixer->playEffect(1, dir + "/long.wav", false, 1, 0, 1);
    mixer->stopEffect(1);
    mixer->finishDecodes();
    EXPECT_EQ(Mix_Playing(-1), 0);
    mixer->playEffect(3, dir + "/long.wav", false, 1, 0, 1);  // decoded: starts at once
    mixer->playEffect(4, dir + "/long.wav", true, 1, 0, 1);
    mixer->finishDecodes();
    EXPECT_EQ(Mix_Playing(-1), 2);
    mixer->stopEffect(3);
    EXPECT_EQ(Mix_Playing(-1), 1);
    mixer->stopAllEffects();
    EXPECT_EQ(Mix_Playing(-1), 0);
}

}  // namespace
}  // namespace qm
