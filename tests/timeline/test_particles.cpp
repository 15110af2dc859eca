// Particle emitters: emission, reset and stop, free positions, modes, drawing, determinism.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/scene.h"
#include "engine/render/draw_list.h"
#include "tests/timeline/scene_fixtures.h"

namespace qm {
namespace {

using test::ContentTest;
using test::field;

// Callers pass only the key and value pairs; the XML header and the outer dict are added here. The
// body goes in unescaped, so it must already be valid XML.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n" + body +
           "</dict></plist>\n";
}
// std::to_string prints a double with six fixed decimals, so 0.5 is written as 0.500000 and finer
// digits are lost. maxParticles is written by hand as an integer element instead, because a real
// such as 12.5 is refused there.
std::string real(const char* k, double v) {
    return std::string("<key>") + k + "</key><real>" + std::to_string(v) + "</real>\n";
}

class ParticleTest : public ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        // 60 a second for 0.5 s each: one particle a frame, at most 30 alive.
        write("particles/steady.plist",
              plist("<key>maxParticles</key><integer>30</integer>\n" +
                    real("particleLifespan", 0.5) + real("duration", -1) + real("speed", 100) +
                    real("speedVariance", 50) + real("angle", 90) + real("angleVariance", 30) +
                    real("startParticleSize", 8) + real("finishParticleSize", -1) +
                    real("startColorAlpha", 1) + real("finishColorAlpha", 0) +
                    "<key>blendFuncDestination</key><integer>1</integer>\n"
                    "<key>textureFileName</key><string>spark.png</string>\n"));
        // The plist names its texture as plain spark.png, so the picture has to lie in the plist's
        // own folder for the lookup to succeed.
        writePng("particles/spark.png", 8, 8);
    }
    // An emitter updates only in a running tree, so it goes on the stage before a test runs any
    // frames. The returned pointer lets the test inspect it afterwards.
    ParticleSystemPtr onStage(const std::string& file) {
        auto p = ParticleSystem::create(file);
        stage()->addChild(p);
        return p;
    }
};

// With 30 particles and a life of 0.5 s the rate is 30 / 0.5 = 60 a second, so 15 frames give
// about 15. The tolerance of one covers a birth or an expiry that falls on a neighbouring frame.
TEST_F(ParticleTest, EmitsAtMaxOverLifeAndStopAndResetAreTraced) {
    auto p = onStage("particles/steady.plist");
    EXPECT_TRUE(p->isActive());
    EXPECT_FLOAT_EQ(p->config().emissionRate(), 60);
    frames(15);
    EXPECT_NEAR(double(p->getParticleCount()), 15, 1);
    frames(60);  // alive ones are capped by their life
    EXPECT_NEAR(double(p->getParticleCount()), 30, 1);

    p->stopSystem();
    EXPECT_FALSE(p->isActive());
    // About 30 are out here. Ten frames later roughly 20 remain; after 35 frames in all, more than
    // the 30-frame life, none can be left.
    const size_t out = p->getParticleCount();
    frames(10);
    EXPECT_LT(p->getParticleCount(), out);  // no new ones; the old ones live out their time
    EXPECT_GT(p->getParticleCount(), 0u);
    frames(25);
    EXPECT_EQ(p->getParticleCount(), 0u);

    p->resetSystem();
    EXPECT_TRUE(p->isActive());
    frames(10);
    EXPECT_NEAR(double(p->getParticleCount()), 10, 1);
    p->resetSystem();  // a restart clears what is out
    EXPECT_EQ(p->getParticleCount(), 0u);

    auto ev = events("particle");
    // Creating the emitter and adding it to the stage leaves no event, so the list holds exactly
    // the three calls made above, in order.
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_EQ(field(ev[0], "file"), "particles/steady.plist");
    EXPECT_EQ(field(ev[0], "do"), "stop");
    EXPECT_EQ(field(ev[1], "do"), "reset");
    EXPECT_EQ(field(ev[2], "do"), "reset");
}

// The first ten frames run while the emitter has no parent and must emit nothing. The same ten
// frames on the stage then do, which shows that the stage was the missing condition.
TEST_F(ParticleTest, UpdatesOnlyWhileRunning) {
    auto p = ParticleSystem::create("particles/steady.plist");
    frames(10);
    EXPECT_EQ(p->getParticleCount(), 0u);
    stage()->addChild(p);
    frames(10);
    EXPECT_GT(p->getParticleCount(), 0u);
}

TEST_F(ParticleTest, TheSameSeedGivesTheSameParticles) {
    auto run = [&](uint32_t seed) {
        // The seed is set before the emitter exists, so every number it draws belongs to this run.
        // The speed and angle variances in steady.plist are what make the paths depend on the
        // seed.
        seedRandom(seed);
        auto p = onStage("particles/steady.plist");
        frames(20);
        std::vector<float> xs;
        // Both coordinates are folded into one float, so (3, 40) becomes 40003 and two runs can be
        // compared as plain lists, bit for bit.
        for (auto& q : p->particles()) xs.push_back(q.pos.x + 1000 * q.pos.y);
        // An emitter left on the stage would go on updating during the next run and could disturb
        // its random sequence.
        p->removeFromParent();
        return xs;
    };
    auto a = run(7), b = run(7), c = run(8);
    // Two empty lists would compare equal and prove nothing.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(ParticleTest, MovingTheEmitterLeavesParticlesWhereTheyAre) {
    // No speed or gravity is given, so particles stay exactly where they were emitted and the
    // positions below can be compared with == instead of a tolerance.
    write("particles/still.plist",
          plist("<key>maxParticles</key><integer>30</integer>\n" + real("particleLifespan", 0.5) +
                real("startParticleSize", 4)));
    auto p = onStage("particles/still.plist");
    p->setPosition(100, 100);
    frames(5);
    // Only 10 frames run in this test against a life of 30, so none of these particles can expire
    // before they are counted again.
    const size_t before = p->getParticleCount();
    ASSERT_GT(before, 0u);
    p->setPosition(500, 300);
    frames(5);
    int atOld = 0, atNew = 0;
    for (auto& q : p->particles()) {
        // origin keeps where the emitter stood at emission and pos is the offset since then. If
        // origin followed the emitter, the old particles would jump to (500, 300).
        Vec2 at = q.origin + q.pos;  // in the parent's space
        atOld += at == Vec2(100, 100);
        atNew += at == Vec2(500, 300);
    }
    EXPECT_EQ(size_t(atOld), before);
    EXPECT_GT(atNew, 0);

    // Drawn in the parent's space whatever the emitter's own position: the old ones are
    // still drawn around (100, 100), in one additive-or-not batch of plain quads.
    DrawList list;
    stage()->visit(list, Affine::identity(), 255);
    ASSERT_EQ(list.batches.size(), 1u);
    EXPECT_EQ(list.batches[0].texture, nullptr);
    EXPECT_EQ(list.batches[0].blend, Blend::Alpha);
    // Each particle is a quad of two triangles, hence six indices.
    EXPECT_EQ(list.batches[0].indexCount, 6 * p->getParticleCount());
    // The quad is centred on its particle: 100 - 4 / 2 = 98.
    EXPECT_FLOAT_EQ(list.vertices[0].x, 98);  // first particle, bottom-left corner, size 4
    EXPECT_FLOAT_EQ(list.vertices[0].y, 98);
}

TEST_F(ParticleTest, TexturedAdditiveDrawingIsOneBatch) {
    auto p = onStage("particles/steady.plist");
    frames(10);
    DrawList list;
    // Visiting the stage by hand with an identity transform and full opacity gives the draw list
    // without a window; all particles share one texture and blend, so they must merge into one
    // batch.
    stage()->visit(list, Affine::identity(), 255);
    ASSERT_EQ(list.batches.size(), 1u);
    ASSERT_NE(list.batches[0].texture, nullptr);  // found next to the .plist
    EXPECT_EQ(list.batches[0].blend, Blend::Additive);
    EXPECT_EQ(list.batches[0].indexCount, 6 * p->getParticleCount());
    EXPECT_TRUE(missing().empty());
}

TEST_F(ParticleTest, GravityAndRadiusModes) {
    // 60 a second each; the first particle out is the one looked at.
    write("particles/fall.plist", plist("<key>maxParticles</key><integer>600</integer>\n" +
                                        real("particleLifespan", 10) + real("gravityy", -120)));
    write("particles/ring.plist",
          plist("<key>maxParticles</key><integer>120</integer>\n<key>emitterType</key><integer>1</"
                "integer>\n" +
                real("particleLifespan", 2) + real("maxRadius", 100) + real("minRadius", 0) +
                real("rotatePerSecond", 90) + real("angle", 0)));
    auto fall = onStage("particles/fall.plist");
    auto ring = onStage("particles/ring.plist");
    // Both rates come to 60 a second (600 / 10 and 120 / 2). After about one second nothing has
    // reached the end of its life, so index 0 is still the oldest particle in each list.
    frames(61);
    ASSERT_GT(fall->getParticleCount(), 0u);
    ASSERT_GT(ring->getParticleCount(), 0u);
    const auto& f = fall->particles()[0];
    EXPECT_LT(f.dir.y, 0);
    EXPECT_NEAR(f.dir.y, -120 * (10 - f.life), 1);  // speed grows by gravity times time out
    const auto& r = ring->particles()[0];
    const float age = 2 - r.life;
    // The radius shrinks by 100 / 2 = 50 a second, so at age 1 the particle is 50 from the centre
    // and a quarter turn round. Ages stay well below 2 s, where the angle would reach the end of
    // atan2's range.
    EXPECT_NEAR(r.pos.length(), 100 - 50 * age, 0.5);  // from max to min radius over its life
    EXPECT_NEAR(std::atan2(r.pos.y, r.pos.x), age * 3.14159265f / 2, 1e-3);  // 90 degrees a second
}

TEST_F(ParticleTest, ATimedBurstEndsByItself) {
    // A duration of 0.2 s is 12 frames: the emitter is still active after 10 and done after 15.
    // The life of 1 s keeps its particles visible well past that.
    write("particles/burst.plist", plist("<key>maxParticles</key><integer>60</integer>\n" +
                                         real("particleLifespan", 1) + real("duration", 0.2)));
    auto p = onStage("particles/burst.plist");
    frames(10);
    EXPECT_TRUE(p->isActive());
    frames(5);
    EXPECT_FALSE(p->isActive());
    EXPECT_GT(p->getParticleCount(), 0u);
    EXPECT_TRUE(events("particle").empty());  // nobody asked: not traced
}

TEST_F(ParticleTest, MissingOrBrokenFilesGiveAQuietEmitter) {
    write("particles/bad.plist",
          "<plist><dict><key>maxParticles</key><string>many</string></dict></plist>");
    for (const char* name : {"particles/none.plist", "particles/bad.plist"}) {
        // Cleared on each pass, so the count of two below covers only this emitter's reset and
        // stop, which are traced even when there is nothing to emit.
        clearTrace();
        auto p = onStage(name);
        frames(10);
        EXPECT_EQ(p->getParticleCount(), 0u) << name;
        p->resetSystem();
        frames(10);
        EXPECT_EQ(p->getParticleCount(), 0u) << name;
        p->stopSystem();
        EXPECT_EQ(events("particle").size(), 2u) << name;
    }
    EXPECT_TRUE(logged("particle file \"particles/bad.plist\": maxParticles: expected a number"));
}

// Numbers are read as the type they are and refused outside a sane range: a file cannot ask
// for billions of particles (an allocation that would end the game) or wrap an integer.
TEST_F(ParticleTest, NumbersOutsideTheirRangeRefuseTheFile) {
    struct Case {
        const char* body;
        bool loads;
    };
    const std::string life = real("particleLifespan", 1);
    // 10000 shows that a large count is still accepted. 2147483647 is the largest 32-bit int, the
    // twenty-digit number does not fit in 64 bits either, and 1e40 is beyond the largest float,
    // about 3.4e38.
    const Case cases[] = {
        {"<key>maxParticles</key><integer>10000</integer>", true},
        {"<key>maxParticles</key><integer>2000000000</integer>", false},
        {"<key>maxParticles</key><integer>2147483647</integer>", false},
        {"<key>maxParticles</key><integer>99999999999999999999</integer>", false},
        {"<key>maxParticles</key><integer>-1</integer>", false},
        {"<key>maxParticles</key><real>12.5</real>", false},
        {"<key>maxParticles</key><integer>12abc</integer>", false},
        {"<key>maxParticles</key><integer>10</integer><key>emitterType</key><integer>2</integer>",
         false},
        {"<key>maxParticles</key><integer>10</integer><key>duration</key><real>1e40</real>", false},
        {"<key>maxParticles</key><integer>10</integer><key>startColorRed</key><real>7</real>",
         false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // A file name for each case keeps one case's log message from satisfying the check of
        // another.
        const std::string file = "particles/range" + std::to_string(n++) + ".plist";
        write(file, plist(std::string(c.body) + life));
        clearTrace();
        auto p = onStage(file);
        frames(30);
        // Checked in both directions: a good file must emit within half a second, and a refused
        // one must stay empty rather than run with a clamped value.
        EXPECT_EQ(p->getParticleCount() > 0, c.loads);
        EXPECT_LE(p->getParticleCount(), size_t(kMaxParticles));
        EXPECT_EQ(logged("particle file \"" + file + "\""), !c.loads);
    }
}

TEST_F(ParticleTest, AMissingTextureIsReportedAndStillDraws) {
    write("particles/notex.plist",
          plist("<key>maxParticles</key><integer>10</integer>\n" + real("particleLifespan", 1) +
                real("startParticleSize", 4) +
                "<key>textureFileName</key><string>gone.png</string>\n"));
    auto p = onStage("particles/notex.plist");
    // The rate is 10 a second, one particle every six frames, so ten frames are enough to have
    // something to draw.
    frames(10);
    EXPECT_EQ(missing(), std::vector<std::string>{"picture:gone.png"});
    DrawList list;
    stage()->visit(list, Affine::identity(), 255);
    ASSERT_EQ(list.batches.size(), 1u);
    EXPECT_EQ(list.batches[0].texture, nullptr);
    EXPECT_GT(list.batches[0].indexCount, 0u);
}

}  // namespace
}  // namespace qm
