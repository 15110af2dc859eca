// Particle files: the input is parsed as a property list; one that reads is turned into an
// emitter on the stage, run for some frames (emitting, moving, stopping, starting again) and
// drawn after each.
#include "engine/core/engine.h"
#include "engine/core/runner.h"
#include "engine/core/scene.h"
#include "engine/particles/particle_system.h"
#include "tests/fuzz/fuzz_support.h"

using namespace qm;

QM_FUZZ_TARGET(particles) {
    fuzz::resetStage();
    ParticleSystem::clearCache();
    std::string error;
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto config = ParticleSystem::parse("fuzz.plist", text, error);
    if (!config) return 0;
    if (config->maxParticles < 0 || config->maxParticles > kMaxParticles) {
        std::fprintf(stderr, "maxParticles %d out of range\n", config->maxParticles);
        std::abort();
    }
    auto system = ParticleSystem::create(config, "fuzz.plist");
    runner().getRunningScene()->addChild(system);
    system->setPosition(Vec2(480, 320));
    fuzz::framesAndDraw(4);
    system->setPosition(Vec2(100, 500));
    system->stopSystem();
    fuzz::framesAndDraw(2);
    system->resetSystem();
    fuzz::framesAndDraw(2);
    if (system->getParticleCount() > size_t(config->maxParticles)) {
        std::fprintf(stderr, "%zu particles alive, more than maxParticles %d\n",
                     system->getParticleCount(), config->maxParticles);
        std::abort();
    }
    system->removeFromParent();
    return 0;
}
