/*
 * Steps a ParticleSystem by hand and checks its particles directly, with no window. The fixture
 * supplies a burst of 40 particles living between 0.5 and 1 second; a test may adjust that
 * definition before passing it to Emit, then calls Update with chosen steps. The step lengths are
 * picked against those lifetimes, so that it is known when some, none or all of the particles have
 * expired. One test repeats the motion in plain code and compares the bits, and the last follows
 * the particles into instances and a rendered frame.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "render/MeshBuilder.h"
#include "render/ParticleSystem.h"
#include "render/Renderer.h"

namespace render {
namespace {

using engine::Vector3;

class ParticleSystemTest : public ::testing::Test {
protected:
    ParticleSystem particles{std::make_shared<const Mesh>(MeshBuilder::Box())};
    ParticleBurstDef def;
    void SetUp() override {
        def.count = 40;
        def.colors = {{1, 0, 0}, {0, 1, 0}};
        def.minLifetime = 0.5f;
        def.maxLifetime = 1.0f;
    }
};

TEST_F(ParticleSystemTest, BurstLivesItsLifetimeThenIsGone) {
    particles.Emit(def, {1, 2, 3});
    EXPECT_EQ(particles.aliveCount(), 40u);
    bool red = false, green = false;
    for (const auto& p : particles.particles()) {
        EXPECT_GE(p.lifetime, def.minLifetime);
        EXPECT_LE(p.lifetime, def.maxLifetime);
        float speed = p.velocity.magnitude();
        // The small margin allows for rounding when the length is computed back from the vector.
        EXPECT_GE(speed, def.minSpeed - 1e-4f);
        EXPECT_LE(speed, def.maxSpeed + 1e-4f);
        red |= p.color == engine::Color(1, 0, 0);
        green |= p.color == engine::Color(0, 1, 0);
    }
    EXPECT_TRUE(red && green);
    // 36 steps of 0.02 make 0.72 seconds, between the shortest and longest lifetime, so part of
    // the burst is gone. The 20 steps further down bring it to 1.12, past the longest.
    for (int i = 0; i < 36; ++i) particles.Update(0.02f);
    EXPECT_GT(particles.aliveCount(), 0u);
    EXPECT_LT(particles.aliveCount(), 40u);
    for (int i = 0; i < 20; ++i) particles.Update(0.02f);
    EXPECT_EQ(particles.aliveCount(), 0u);
}

TEST_F(ParticleSystemTest, NarrowSpreadFollowsDirectionAndGravityPulls) {
    def.spreadDegrees = 0;
    def.direction = {1, 0, 0};
    def.gravity = {0, -10, 0};
    particles.Emit(def, {0, 0, 0});
    for (const auto& p : particles.particles()) {
        // Speeds differ between particles, so the direction is compared after normalising.
        EXPECT_NEAR(p.velocity.normalized().x, 1.0f, 1e-4f);
    }
    // Shorter than the shortest lifetime, so the loop below still has particles to check. Gravity
    // takes the vertical speed from 0 to -10 * 0.1 = -1.
    particles.Update(0.1f);
    for (const auto& p : particles.particles()) {
        EXPECT_GT(p.position.x, 0.0f);
        EXPECT_LT(p.velocity.y, 0.0f);
    }
}

// The moves are the plain vector sums to the last bit, every other field of a living
// particle is left as it was (the step writes past its vectors), and the expired are
// dropped with the living kept in order.
TEST_F(ParticleSystemTest, StepMovesExactlyAndLeavesOtherFieldsAlone) {
    using Particle = ParticleSystem::Particle;
    // Negative zero equals zero as a float but not in its bits, so a step that rewrote this field
    // would show.
    def.gravity = {-0.0f, -9.81f, 0.37f};
    def.spreadDegrees = 180.0f;
    particles.Emit(def, {0.1f, -2.5f, 7.0f});
    // A copy, which the loop below advances on its own beside the system.
    std::vector<Particle> expected = particles.particles();
    // The first five steps add up to 0.4153, before any lifetime ends; the last brings the age to
    // 0.8153, where some expire and some live on.
    const float steps[] = {0.016f, 0.0333f, 0.1f, 0.25f, 0.016f, 0.4f};
    auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
    auto same = [&](const Vector3& a, const Vector3& b) {
        return bits(a.x) == bits(b.x) && bits(a.y) == bits(b.y) && bits(a.z) == bits(b.z);
    };
    for (float dt : steps) {
        std::vector<Particle> survivors;
        for (Particle p : expected) {
            // The order matters for an exact match: age first, then expiry, then velocity, and
            // last the position from the new velocity. A particle whose age just reaches its
            // lifetime is dropped without moving.
            p.age += dt;
            if (p.age >= p.lifetime) continue;
            p.velocity += p.gravity * dt;
            p.position += p.velocity * dt;
            survivors.push_back(p);
        }
        expected = survivors;
        particles.Update(dt);
        const std::vector<Particle>& actual = particles.particles();
        // Must stop the test on a mismatch, since the loop indexes both lists by the size of one.
        ASSERT_EQ(actual.size(), expected.size()) << "after a step of " << dt;
        for (size_t i = 0; i < actual.size(); ++i) {
            const Particle& a = actual[i];
            const Particle& e = expected[i];
            EXPECT_TRUE(same(a.position, e.position)) << "particle " << i;
            EXPECT_TRUE(same(a.velocity, e.velocity)) << "particle " << i;
            EXPECT_TRUE(same(a.gravity, e.gravity)) << "particle " << i;
            EXPECT_TRUE(same(a.spinAxis, e.spinAxis)) << "particle " << i;
            EXPECT_EQ(a.color, e.color);
            EXPECT_EQ(bits(a.age), bits(e.age));
            EXPECT_EQ(bits(a.lifetime), bits(e.lifetime));
            EXPECT_EQ(bits(a.size), bits(e.size));
            EXPECT_EQ(bits(a.spin), bits(e.spin));
        }
    }
    EXPECT_GT(particles.aliveCount(), 0u);
    EXPECT_LT(particles.aliveCount(), 40u);
}

TEST_F(ParticleSystemTest, InstancesShrinkWithAgeAndDrawInOneCall) {
    particles.Emit(def, {0, 0, 0});
    std::vector<InstanceData> young, old;
    particles.AppendInstances(young);
    // Below the shortest lifetime, so no particle is dropped and index 0 is the same one in both
    // lists.
    particles.Update(0.4f);
    particles.AppendInstances(old);
    ASSERT_EQ(young.size(), old.size());
    // Spin turns the edge without changing its length, so the length gives the particle's scale.
    Vector3 edgeYoung = young[0].matrix.MultiplyVector({1, 0, 0});
    Vector3 edgeOld = old[0].matrix.MultiplyVector({1, 0, 0});
    EXPECT_NEAR(edgeYoung.magnitude(), def.size, 1e-5f);
    EXPECT_LT(edgeOld.magnitude(), edgeYoung.magnitude());

    NullRenderer renderer;
    Camera camera;
    Frame frame;
    frame.camera = &camera;
    // The particles are the only content set in this frame, so the one draw call counted must
    // cover the whole burst.
    frame.particles = {&particles};
    renderer.Render(frame, 100, 100);
    EXPECT_EQ(renderer.lastFrame().drawCalls, 1u);
    EXPECT_EQ(renderer.lastFrame().instances, particles.aliveCount());
}

}  // namespace
}  // namespace render
