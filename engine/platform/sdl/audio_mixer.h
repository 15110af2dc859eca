// Sound through SDL2_mixer: one music stream and mixing channels for effects.
//
// - makeMixerAudioBackend() opens the audio device (44.1 kHz stereo); it returns null when no
//   device can be opened, and the caller then goes on silently. On a machine with no sound
//   card, no sound server and no audio setting in the environment it does not probe the
//   drivers at all: it logs one line (seen with --verbose) and returns null at once.
// - pauseAll / resumeAll hold and resume the music and every effect; sounds started while
//   held start held.
// - Effects: loop flag, pan (-1 left .. 1 right, with Mix_SetPanning) and gain (0 .. 1, with
//   Mix_Volume) per effect. Pitch is not applied: SDL2_mixer has no pitch control, and the game
//   only ever asks for 1.0.
// - Decoded effects are kept per file for playing again, up to kDecodedEffectsCap bytes of
//   samples (a minute of voices is 10 MB; 3 MB keeps the last 18 seconds heard, every short
//   effect a level repeats among them): past it, those heard longest ago that are not playing
//   go, and are decoded again (a frame or two before they start) when next asked for.
// - An effect not decoded yet is decoded on the back-end's own thread and starts once it is (a
//   frame or two later) rather than holding up the frame that asked; stopped before then, it
//   never starts. A browser build without threads decodes it at once.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "engine/audio/audio.h"

namespace qm {

constexpr size_t kDecodedEffectsCap = size_t(3) << 20;

std::unique_ptr<AudioBackend> makeMixerAudioBackend();

// Whether the machine seems to have somewhere to send sound, asked through `exists` (a path)
// and `env` (an environment variable, null when unset).
bool soundOutputLikely(const std::function<bool(const std::string&)>& exists,
                       const std::function<const char*(const char*)>& env);

}  // namespace qm
