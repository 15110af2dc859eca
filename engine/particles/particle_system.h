// Particle emitters described by property-list files (the usual emitter vocabulary).
//
// - create(file) reads the .plist (kept per file once read) and starts emitting at once.
//   A missing or broken file gives an emitter that never emits (and a `missing` event / a log
//   line), so calls on it stay harmless. A missing texture gives plain quads.
// - Emission rate = maxParticles / particleLifespan per second; an emitter with a duration
//   (not -1) stops emitting after it. Particles are emitted at the emitter's position and then
//   live in its parent's space ("free" positions): moving the emitter with setPosition() moves
//   where new particles appear, not the ones already out.
// - Modes: gravity (emitterType 0: gravity, speed, angle, radial and tangential acceleration)
//   and radius (emitterType 1: max/min radius, rotatePerSecond). Angles in the file are
//   degrees counter-clockwise from +x (90 is up), as the vocabulary has them; spin
//   (rotationStart/End) turns the particle clockwise.
// - Variances use qm::randomInt(), so a seed gives the same particles.
// - Drawn as one batch per system; blendFuncDestination 1 (one) makes it additive.
// - resetSystem() clears the particles and starts emitting again; stopSystem() stops emitting
//   and lets the particles out live to their end. Traced as `particle` {file, do}.
// - Updates only while running (scheduleUpdate).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/render/draw_list.h"

namespace qm {

class Texture;

// The most particles one emitter may keep alive; the game's own effects use a few hundred.
inline constexpr int kMaxParticles = 10000;

struct ParticleConfig {
    int maxParticles = 0;  // 0 .. kMaxParticles
    float duration = -1;   // seconds; -1: for ever
    float life = 0, lifeVar = 0;
    int emitterType = 0;  // 0 gravity, 1 radius
    float angle = 0, angleVar = 0;
    float speed = 0, speedVar = 0;
    Vec2 gravity;
    float radialAccel = 0, radialAccelVar = 0;
    float tangentialAccel = 0, tangentialAccelVar = 0;
    Vec2 sourcePosition, sourcePositionVar;
    float startSize = 0, startSizeVar = 0, endSize = -1, endSizeVar = 0;  // endSize -1: as start
    float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;
    Color4F startColor, startColorVar{0, 0, 0, 0}, endColor, endColorVar{0, 0, 0, 0};
    float maxRadius = 0, maxRadiusVar = 0, minRadius = 0, minRadiusVar = 0;
    float rotatePerSecond = 0, rotatePerSecondVar = 0;
    int blendSource = 770, blendDestination = 771;  // GL names: src alpha, one minus src alpha
    std::string textureFileName;
    std::string file;  // the content name it was read from

    float emissionRate() const { return life > 0 ? maxParticles / life : 0; }
    bool additive() const { return blendDestination == 1; }
};

class ParticleSystem : public Node {
public:
    ParticleSystem();
    ~ParticleSystem() override;
    static std::shared_ptr<ParticleSystem> create(const std::string& file);
    // From a parsed description; `file` (default: the config's) names it in the trace and is
    // where a texture named in it is looked for first.
    static std::shared_ptr<ParticleSystem> create(std::shared_ptr<const ParticleConfig> config,
                                                  const std::string& file = "");
    const char* className() const override { return "ParticleSystem"; }

    void resetSystem();
    void stopSystem();
    bool isActive() const { return active_; }
    size_t getParticleCount() const { return particles_.size(); }
    const std::string& file() const { return file_; }
    const ParticleConfig& config() const { return *config_; }
    Blend blend() const { return config_->additive() ? Blend::Additive : Blend::Alpha; }

    void update(float dt) override;
    void draw(DrawList& list, const Affine& world, uint8_t opacity) override;

    // Parses a property list (tests, checks); null and a message on failure.
    static std::shared_ptr<const ParticleConfig> parse(const std::string& name,
                                                       const std::string& xml, std::string& error);
    static void clearCache();

    struct Particle {
        Vec2 pos;     // relative to `origin`
        Vec2 origin;  // emitter position (parent space) when it was emitted
        Vec2 dir;
        float radialAccel = 0, tangentialAccel = 0;
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float life = 0;
    };
    const std::vector<Particle>& particles() const { return particles_; }

private:
    void emitOne();

    std::shared_ptr<const ParticleConfig> config_;
    std::shared_ptr<Texture> texture_;
    std::string file_;
    std::vector<Particle> particles_;
    bool active_ = false;
    float elapsed_ = 0;
    float emitCounter_ = 0;
};

using ParticleSystemPtr = std::shared_ptr<ParticleSystem>;

}  // namespace qm
