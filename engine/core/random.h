// The game's seedable pseudo-random numbers: the same seed gives the same sequence.
#pragma once

#include <cstdint>

namespace qm {

void seedRandom(uint32_t seed);
int randomInt();  // non-negative, at most 2^31 - 1

}  // namespace qm
