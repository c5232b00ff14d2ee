#include "render/ParticleSystem.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"

namespace render {

using engine::Vector3;

ParticleSystem::ParticleSystem(MeshPtr mesh, bool lit, uint32_t seed)
    : mesh_(std::move(mesh)), lit_(lit), state_(seed ? seed : 1u) {
    assert(mesh_ && "a particle system needs a mesh to draw its particles");
}

float ParticleSystem::Random01() {
    // xorshift32: the same bursts on every standard library.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
}

Vector3 ParticleSystem::RandomDirection(const Vector3& axis, float spreadDegrees) {
    float cosMax = std::cos(engine::Mathf::Clamp(spreadDegrees, 0.0f, 180.0f) * engine::Mathf::Deg2Rad);
    float cosTheta = Range(cosMax, 1.0f);
    float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    float phi = Range(0.0f, 2.0f * engine::Mathf::PI);
    Vector3 local{sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi)};
    Vector3 up = axis.sqrMagnitude() > 0 ? axis.normalized() : Vector3::up();
    return engine::Quaternion::FromToRotation(Vector3::up(), up) * local;
}

void ParticleSystem::Emit(const ParticleBurstDef& def, const Vector3& origin) {
    for (int i = 0; i < def.count; ++i) {
        Particle p;
        p.position = origin;
        p.velocity = RandomDirection(def.direction, def.spreadDegrees) * Range(def.minSpeed, def.maxSpeed);
        p.gravity = def.gravity;
        p.spinAxis = RandomDirection(Vector3::up(), 180.0f);
        p.color = def.colors.empty() ? engine::Color::white()
                                     : def.colors[std::min(def.colors.size() - 1,
                                                           static_cast<size_t>(Random01() * def.colors.size()))];
        p.age = 0;
        p.lifetime = std::max(1e-3f, Range(def.minLifetime, def.maxLifetime));
        p.size = def.size;
        p.spin = Range(-360.0f, 360.0f);
        particles_.push_back(p);
    }
}

void ParticleSystem::Update(float dt) {
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += p.gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

void ParticleSystem::AppendInstances(std::vector<InstanceData>& out) const {
    for (const Particle& p : particles_) {
        float scale = p.size * (1.0f - p.age / p.lifetime);
        auto rotation = engine::Quaternion::AngleAxis(p.spin * p.age, p.spinAxis);
        out.push_back({engine::Matrix4x4::TRS(p.position, rotation, Vector3::one() * scale), p.color});
    }
}

}  // namespace render
