#include <gtest/gtest.h>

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
        EXPECT_GE(speed, def.minSpeed - 1e-4f);
        EXPECT_LE(speed, def.maxSpeed + 1e-4f);
        red |= p.color == engine::Color(1, 0, 0);
        green |= p.color == engine::Color(0, 1, 0);
    }
    EXPECT_TRUE(red && green);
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
        EXPECT_NEAR(p.velocity.normalized().x, 1.0f, 1e-4f);
    }
    particles.Update(0.1f);
    for (const auto& p : particles.particles()) {
        EXPECT_GT(p.position.x, 0.0f);
        EXPECT_LT(p.velocity.y, 0.0f);
    }
}

TEST_F(ParticleSystemTest, InstancesShrinkWithAgeAndDrawInOneCall) {
    particles.Emit(def, {0, 0, 0});
    std::vector<InstanceData> young, old;
    particles.AppendInstances(young);
    particles.Update(0.4f);
    particles.AppendInstances(old);
    ASSERT_EQ(young.size(), old.size());
    Vector3 edgeYoung = young[0].matrix.MultiplyVector({1, 0, 0});
    Vector3 edgeOld = old[0].matrix.MultiplyVector({1, 0, 0});
    EXPECT_NEAR(edgeYoung.magnitude(), def.size, 1e-5f);
    EXPECT_LT(edgeOld.magnitude(), edgeYoung.magnitude());

    NullRenderer renderer;
    Camera camera;
    Frame frame;
    frame.camera = &camera;
    frame.particles = {&particles};
    renderer.Render(frame, 100, 100);
    EXPECT_EQ(renderer.lastFrame().drawCalls, 1u);
    EXPECT_EQ(renderer.lastFrame().instances, particles.aliveCount());
}

}  // namespace
}  // namespace render
