/*
 * Loads particle settings from property-list files and runs the emitters built from them. A file
 * is parsed into a ParticleConfig that is cached by full path and shared, read-only, by its
 * emitters; each emitter keeps its own particles, clock and emission counter. In update, emitOne
 * turns the config plus random variance into particles with per-second rates of change, and the
 * same call then ages and moves all live particles. Drawing only reads that state. Random draws
 * come from the game's shared seeded sequence, so their number and order matter for repeatable
 * runs.
 */
#include "engine/particles/particle_system.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <map>
#include <pugixml.hpp>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/texture.h"
#include "engine/core/trace.h"

namespace qm {

namespace {

constexpr float kPi = 3.14159265358979f;

// -1 .. 1 from the game's seeded numbers.
float random11() { return float(randomInt()) / 2147483647.0f * 2.0f - 1.0f; }

struct CacheEntry {
    std::shared_ptr<const ParticleConfig> config;
};
// Holds successfully parsed configs only. Emitters share ownership, so clearing the cache does not
// disturb those already running.
std::map<std::string, CacheEntry>& cache() {
    static std::map<std::string, CacheEntry> c;
    return c;
}

// A property list's top-level dictionary as key -> text of the value element.
bool readDict(const pugi::xml_node& dict,
              std::map<std::string, std::pair<std::string, std::string>>& out, std::string& error) {
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key")) {
        pugi::xml_node v = k.next_sibling();
        if (!v) {
            error = std::string("key \"") + k.text().get() + "\" has no value";
            return false;
        }
        // The element name is kept as the type because <true/> and <false/> have no text.
        // <key>angle</key><real>90</real> stores "angle" as {"real", "90"}; when a key is
        // repeated, the last value wins.
        out[k.text().get()] = {v.name(), v.text().get()};
    }
    return true;
}

}  // namespace

// Returns null and fills `error` on any failure. A key that is absent is no failure: its field
// keeps the default from ParticleConfig, and unknown keys are ignored.
std::shared_ptr<const ParticleConfig> ParticleSystem::parse(const std::string& name,
                                                            const std::string& xml,
                                                            std::string& error) {
    pugi::xml_document doc;
    pugi::xml_parse_result res = doc.load_buffer(xml.data(), xml.size());
    if (!res) {
        error = "particle file \"" + name + "\": at byte " + std::to_string(res.offset) + ": " +
                res.description();
        return nullptr;
    }
    pugi::xml_node dict = doc.child("plist").child("dict");
    if (!dict) {
        error = "particle file \"" + name + "\": no <plist><dict> at the top";
        return nullptr;
    }
    std::map<std::string, std::pair<std::string, std::string>> kv;
    std::string e;
    if (!readDict(dict, kv, e)) {
        error = "particle file \"" + name + "\": " + e;
        return nullptr;
    }
    auto c = std::make_shared<ParticleConfig>();
    c->file = name;
    bool bad = false;
    // Every number is read as the type it is and must lie in a range that makes sense, so that
    // no file can ask for billions of particles or wrap an integer around.
    auto fail = [&](const char* key, const std::string& what) {
        // Only the first problem is reported. Reading goes on after it, and the null return comes
        // once all fields have been tried.
        if (!bad) error = "particle file \"" + name + "\": " + key + ": " + what;
        bad = true;
    };
    auto num = [&](const char* key, float& out, float lo = -1e6f, float hi = 1e6f) {
        auto it = kv.find(key);
        if (it == kv.end()) return;
        const std::string& type = it->second.first;
        const std::string& text = it->second.second;
        if (type == "true" || type == "false") {
            out = type == "true" ? 1.0f : 0.0f;
            return;
        }
        char* end = nullptr;
        errno = 0;
        const double v = std::strtod(text.c_str(), &end);
        // Each test catches something strtod lets through: no digits at all, trailing text as in
        // "12px", "nan" or "inf", and values beyond the range of a double.
        if ((type != "real" && type != "integer") || end == text.c_str() || *end != '\0' ||
            !std::isfinite(v) || errno == ERANGE)
            return fail(key, "expected a number, got <" + type + ">" + text);
        if (v < lo || v > hi)
            return fail(key,
                        text + " is outside " + std::to_string(lo) + " .. " + std::to_string(hi));
        out = float(v);
    };
    auto integer = [&](const char* key, int& out, long lo, long hi) {
        auto it = kv.find(key);
        if (it == kv.end()) return;
        const std::string& type = it->second.first;
        const std::string& text = it->second.second;
        char* end = nullptr;
        errno = 0;
        const long long v = std::strtoll(text.c_str(), &end, 10);
        // Stricter than `num`: a <real> element is refused even if it holds a whole number,
        // because the value must be an <integer>.
        if (type != "integer" || end == text.c_str() || *end != '\0' || errno == ERANGE)
            return fail(key, "expected a number (an integer), got <" + type + ">" + text);
        if (v < lo || v > hi)
            return fail(key,
                        text + " is outside " + std::to_string(lo) + " .. " + std::to_string(hi));
        out = int(v);
    };
    // Builds four keys from one prefix: "startColor" reads startColorRed, startColorGreen,
    // startColorBlue and startColorAlpha, each limited to 0 .. 1.
    auto color = [&](const char* prefix, Color4F& out) {
        std::string p = prefix;
        num((p + "Red").c_str(), out.r, 0, 1);
        num((p + "Green").c_str(), out.g, 0, 1);
        num((p + "Blue").c_str(), out.b, 0, 1);
        num((p + "Alpha").c_str(), out.a, 0, 1);
    };
    // This upper bound also limits the memory that create reserves for the particles.
    integer("maxParticles", c->maxParticles, 0, kMaxParticles);
    // The lower limit of -1 is let in because update takes exactly that value as "no end".
    num("duration", c->duration, -1, 3600);
    num("particleLifespan", c->life, 0, 3600);
    num("particleLifespanVariance", c->lifeVar, 0, 3600);
    integer("emitterType", c->emitterType, 0, 1);
    num("angle", c->angle);
    num("angleVariance", c->angleVar);
    num("speed", c->speed);
    num("speedVariance", c->speedVar);
    num("gravityx", c->gravity.x);
    num("gravityy", c->gravity.y);
    num("radialAcceleration", c->radialAccel);
    num("radialAccelVariance", c->radialAccelVar);
    num("tangentialAcceleration", c->tangentialAccel);
    num("tangentialAccelVariance", c->tangentialAccelVar);
    num("sourcePositionx", c->sourcePosition.x);
    num("sourcePositiony", c->sourcePosition.y);
    num("sourcePositionVariancex", c->sourcePositionVar.x);
    num("sourcePositionVariancey", c->sourcePositionVar.y);
    num("startParticleSize", c->startSize);
    num("startParticleSizeVariance", c->startSizeVar);
    num("finishParticleSize", c->endSize);
    num("finishParticleSizeVariance", c->endSizeVar);
    num("rotationStart", c->startSpin);
    num("rotationStartVariance", c->startSpinVar);
    num("rotationEnd", c->endSpin);
    num("rotationEndVariance", c->endSpinVar);
    color("startColor", c->startColor);
    color("startColorVariance", c->startColorVar);
    color("finishColor", c->endColor);
    color("finishColorVariance", c->endColorVar);
    num("maxRadius", c->maxRadius);
    num("maxRadiusVariance", c->maxRadiusVar);
    num("minRadius", c->minRadius);
    num("minRadiusVariance", c->minRadiusVar);
    num("rotatePerSecond", c->rotatePerSecond);
    num("rotatePerSecondVariance", c->rotatePerSecondVar);
    integer("blendFuncSource", c->blendSource, 0, 0xffff);
    integer("blendFuncDestination", c->blendDestination, 0, 0xffff);
    if (auto it = kv.find("textureFileName"); it != kv.end())
        c->textureFileName = it->second.second;
    if (bad) return nullptr;
    if (c->maxParticles < 0 || c->life < 0 || (c->emitterType != 0 && c->emitterType != 1)) {
        error = "particle file \"" + name +
                "\": maxParticles and particleLifespan must not be negative, emitterType is 0 or 1";
        return nullptr;
    }
    return c;
}

void ParticleSystem::clearCache() { cache().clear(); }

// Starting with a default config keeps `config_` from being null, so the other methods dereference
// it without a test.
ParticleSystem::ParticleSystem() : config_(std::make_shared<ParticleConfig>()) {}

ParticleSystem::~ParticleSystem() = default;

// Always returns an emitter. When the file is not found, cannot be read or does not parse, the
// result is one with the default config that is not active.
std::shared_ptr<ParticleSystem> ParticleSystem::create(const std::string& file) {
    std::shared_ptr<const ParticleConfig> config;
    const std::string path = files().fullPathFor(file, "particles");
    if (!path.empty()) {
        // Kept by full path: one file under two names is read once, and a test's fresh
        // directory never meets another test's file of the same name.
        auto it = cache().find(path);
        if (it != cache().end()) {
            config = it->second.config;
        } else {
            std::string text, error;
            if (!Files::readWholeFile(path, text)) {
                log("particle file \"%s\": cannot be read", file.c_str());
            } else if (!(config = parse(file, text, error))) {
                log("%s", error.c_str());
            }
            // Failures are not cached, so a broken file is read and logged again on each create.
            if (config) cache()[path] = {config};
        }
    }
    std::shared_ptr<ParticleSystem> ps;
    if (config) {
        ps = create(config, file);
    } else {
        // An emitter that emits nothing keeps the game's calls on it harmless.
        ps = std::make_shared<ParticleSystem>();
        ps->scheduleUpdate();
    }
    ps->file_ = file;
    return ps;
}

std::shared_ptr<ParticleSystem> ParticleSystem::create(std::shared_ptr<const ParticleConfig> config,
                                                       const std::string& file) {
    auto ps = std::make_shared<ParticleSystem>();
    ps->config_ = config ? std::move(config) : std::make_shared<ParticleConfig>();
    const ParticleConfig& c = *ps->config_;
    ps->file_ = file.empty() ? c.file : file;
    if (!c.textureFileName.empty()) {
        // A texture named in the file sits next to it, or is a content name of its own.
        std::string dir;
        auto slash = ps->file_.rfind('/');
        if (slash != std::string::npos) dir = ps->file_.substr(0, slash + 1);
        std::string name = c.textureFileName;
        // For "fx/star.plist" naming "dot.png", "fx/dot.png" is used if it exists; otherwise the
        // plain name "dot.png" is looked up.
        if (!dir.empty() && files().exists(dir + name)) name = dir + name;
        ps->texture_ = textures().addImage(name);
    }
    // The source position becomes the node's own position, which emitOne later reads as the
    // starting point of each particle.
    ps->setPosition(c.sourcePosition);
    // update emits only below maxParticles, so this one reservation is enough and its additions do
    // not reallocate.
    ps->particles_.reserve(size_t(std::max(0, c.maxParticles)));
    ps->active_ = c.maxParticles > 0;
    ps->scheduleUpdate();
    return ps;
}

// Live particles vanish at once and the emitter starts over, also after a stop or a finished
// burst. With maxParticles at 0 it stays inactive.
void ParticleSystem::resetSystem() {
    trace().emit("particle", {{"file", file_}, {"do", "reset"}});
    particles_.clear();
    active_ = config_->maxParticles > 0;
    elapsed_ = 0;
    emitCounter_ = 0;
}

// Only emission stops: particles already alive keep moving and fading in update until their life
// runs out. `elapsed_` is left alone, so only resetSystem restarts the clock.
void ParticleSystem::stopSystem() {
    trace().emit("particle", {{"file", file_}, {"do", "stop"}});
    active_ = false;
    emitCounter_ = 0;
}

void ParticleSystem::emitOne() {
    const ParticleConfig& c = *config_;
    Particle p;
    // A life of 1 with variance 0.5 falls between 0.5 and 1.5. The early return matters for the
    // divisions by p.life below; the caller still charges the attempt to its counter, so its loop
    // ends even if no particle is added.
    p.life = std::max(0.0f, c.life + c.lifeVar * random11());
    if (p.life <= 0) return;
    // The node's position is copied at birth and `pos` is an offset from it. Moving the emitter
    // afterwards shifts new particles but leaves older ones on their course.
    p.origin = getPosition();
    p.pos = Vec2(c.sourcePositionVar.x * random11(), c.sourcePositionVar.y * random11());

    // Each random11 call advances the shared sequence, so adding, removing or reordering one
    // changes what later draws return for the same seed. Braced initialisers are evaluated left to
    // right, which fixes the order red, green, blue, alpha.
    Color4F s{std::clamp(c.startColor.r + c.startColorVar.r * random11(), 0.0f, 1.0f),
              std::clamp(c.startColor.g + c.startColorVar.g * random11(), 0.0f, 1.0f),
              std::clamp(c.startColor.b + c.startColorVar.b * random11(), 0.0f, 1.0f),
              std::clamp(c.startColor.a + c.startColorVar.a * random11(), 0.0f, 1.0f)};
    Color4F e{std::clamp(c.endColor.r + c.endColorVar.r * random11(), 0.0f, 1.0f),
              std::clamp(c.endColor.g + c.endColorVar.g * random11(), 0.0f, 1.0f),
              std::clamp(c.endColor.b + c.endColorVar.b * random11(), 0.0f, 1.0f),
              std::clamp(c.endColor.a + c.endColorVar.a * random11(), 0.0f, 1.0f)};
    p.color = s;
    // Rates are per second, so that update only multiplies by dt: alpha going from 1 to 0 over a
    // life of 2 gives -0.5.
    p.deltaColor = {(e.r - s.r) / p.life, (e.g - s.g) / p.life, (e.b - s.b) / p.life,
                    (e.a - s.a) / p.life};

    p.size = std::max(0.0f, c.startSize + c.startSizeVar * random11());
    // An end size of exactly -1 means "same as the start": the size then stays constant, and no
    // random number is drawn for it.
    float endSize =
        c.endSize == -1 ? p.size : std::max(0.0f, c.endSize + c.endSizeVar * random11());
    p.deltaSize = (endSize - p.size) / p.life;

    p.rotation = c.startSpin + c.startSpinVar * random11();
    float endSpin = c.endSpin + c.endSpinVar * random11();
    p.deltaRotation = (endSpin - p.rotation) / p.life;

    const float a = (c.angle + c.angleVar * random11()) * kPi / 180;
    // Type 0 flies with a velocity and accelerations. Type 1 circles the origin: its position is
    // computed from angle and radius, replacing the random offset set above.
    if (c.emitterType == 0) {
        const float speed = c.speed + c.speedVar * random11();
        p.dir = Vec2(std::cos(a) * speed, std::sin(a) * speed);
        p.radialAccel = c.radialAccel + c.radialAccelVar * random11();
        p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVar * random11();
    } else {
        const float startRadius = c.maxRadius + c.maxRadiusVar * random11();
        const float endRadius = c.minRadius + c.minRadiusVar * random11();
        p.radius = startRadius;
        // The radius runs from the maximum to the minimum over the life: from 100 to 20 in 4
        // seconds is -20 per second.
        p.deltaRadius = (endRadius - startRadius) / p.life;
        p.angle = a;
        // Converted here, so the field holds radians per second, matching `angle`, which is
        // already in radians.
        p.degreesPerSecond = (c.rotatePerSecond + c.rotatePerSecondVar * random11()) * kPi / 180;
        p.pos = Vec2(std::cos(a) * p.radius, std::sin(a) * p.radius);
    }
    particles_.push_back(p);
}

// Emission comes before ageing, so a particle born in this call is also aged and moved by the full
// dt.
void ParticleSystem::update(float dt) {
    const ParticleConfig& c = *config_;
    if (active_) {
        const float rate = c.emissionRate();
        if (rate > 0) {
            const float every = 1.0f / rate;
            // Time is not added while the emitter is full, so waiting for a free place builds up
            // no backlog to be released in one burst.
            if (int(particles_.size()) < c.maxParticles) emitCounter_ += dt;
            // The remainder carries over to the next frame. At a rate of 50, `every` is 0.02; a dt
            // of 0.05 from zero emits two particles and leaves about 0.01.
            while (int(particles_.size()) < c.maxParticles && emitCounter_ > every) {
                emitOne();
                emitCounter_ -= every;
            }
        }
        elapsed_ += dt;
        if (c.duration != -1 && elapsed_ > c.duration) {
            active_ = false;  // a timed burst ends by itself: no `particle` event, nobody asked
            emitCounter_ = 0;
        }
    }
    // A dead particle is overwritten by the last one and the vector shrinks, which avoids shifting
    // the rest. The index stays put so that the moved particle is updated too; the order of
    // particles is therefore not stable.
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.life -= dt;
        if (p.life <= 0) {
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        if (c.emitterType == 0) {
            Vec2 radial;
            const float len = p.pos.length();
            // At the exact centre there is no outward direction, so `radial` stays zero and only
            // gravity acts. For an offset of (3, 4) the length is 5, radial is (0.6, 0.8) and
            // tangential is (-0.8, 0.6), a quarter turn anticlockwise.
            if (len > 0) radial = p.pos * (1.0f / len);
            Vec2 tangential(-radial.y, radial.x);
            Vec2 acc = radial * p.radialAccel + tangential * p.tangentialAccel + c.gravity;
            // The velocity is updated before the position, so this frame's acceleration already
            // affects this frame's move.
            p.dir += acc * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            p.pos = Vec2(std::cos(p.angle) * p.radius, std::sin(p.angle) * p.radius);
        }
        // Colours may drift slightly outside 0 .. 1 through rounding and are not clamped here;
        // draw does that.
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }
}

void ParticleSystem::draw(DrawList& list, const Affine& world, uint8_t opacity) {
    if (particles_.empty() || opacity == 0) return;
    // Particles live in the parent's space: undo this node's own placement.
    const Affine own = nodeToParentTransform();
    // A determinant near zero, as with a node scaled to nothing, has no usable inverse, so nothing
    // is drawn.
    if (std::fabs(own.a * own.d - own.b * own.c) < 1e-9f) return;
    // `world` is the parent's transform times this node's own, so multiplying by the inverse
    // leaves the parent's. Each particle's origin already contains the node position; applying
    // `world` would add it twice, and would also turn and scale living particles with the node.
    const Affine parent = world * own.inverse();
    const Color3B tint = getColor();
    const Blend b = blend();
    // Scales a 0 .. 1 value by a tint byte and rounds: 0.5 with tint 200 gives 100, and with 255
    // it gives 128.
    auto channel = [](float v, uint8_t t) {
        return uint8_t(std::clamp(std::lround(std::clamp(v, 0.0f, 1.0f) * t), 0L, 255L));
    };
    for (const Particle& p : particles_) {
        const float h = p.size / 2;
        const Vec2 centre = p.origin + p.pos;
        // Clockwise spin in a y-up space.
        const float r = -p.rotation * kPi / 180;
        const float cs = std::cos(r), sn = std::sin(r);
        auto corner = [&](float x, float y) {
            return parent.apply(Vec2(centre.x + x * cs - y * sn, centre.y + x * sn + y * cs));
        };
        // Corner order is low-left, low-right, high-left, high-right, rotated about the particle's
        // centre before the parent's transform is applied.
        const Vec2 c[4] = {corner(-h, -h), corner(h, -h), corner(-h, h), corner(h, h)};
        // Opacity scales alpha only, and the tint has no part in it: alpha 0.5 at opacity 128
        // comes out as 64.
        const uint8_t a = channel(p.color.a * opacity / 255.0f, 255);
        list.quad(texture_.get(), b, c, 0, 0, 1, 1, channel(p.color.r, tint.r),
                  channel(p.color.g, tint.g), channel(p.color.b, tint.b), a);
    }
}

}  // namespace qm
