// Sound through SDL2_mixer: one music stream and mixing channels for effects.
//
// - makeMixerAudioBackend() opens the audio device (44.1 kHz stereo); it returns null when no
//   device can be opened, and the caller then goes on silently.
// - Effects: loop flag, pan (-1 left .. 1 right, with Mix_SetPanning) and gain (0 .. 1, with
//   Mix_Volume) per effect. Pitch is not applied: SDL2_mixer has no pitch control, and the game
//   only ever asks for 1.0.
// - Decoded effects are kept per file for the life of the backend.
#pragma once

#include <memory>

#include "engine/audio/audio.h"

namespace qm {

std::unique_ptr<AudioBackend> makeMixerAudioBackend();

}  // namespace qm
