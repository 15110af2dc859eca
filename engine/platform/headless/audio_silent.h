// Headless sound: a back-end that plays nothing (the engine above it still traces every call).
#pragma once

#include <memory>

#include "engine/audio/audio.h"

namespace qm {

std::unique_ptr<AudioBackend> makeSilentAudioBackend();

}  // namespace qm
