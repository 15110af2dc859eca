/*
 * Draws numbers from one shared Mersenne Twister that starts from seed 1 until seedRandom() is
 * called.
 */
#include "engine/core/random.h"

#include <random>

namespace qm {

namespace {
std::mt19937& generator() {
    static std::mt19937 g(1);
    return g;
}
}  // namespace

void seedRandom(uint32_t seed) { generator().seed(seed); }

// Dropping one of the 32 bits keeps the result within a non-negative int.
int randomInt() { return static_cast<int>(generator()() >> 1); }

}  // namespace qm
