#include "render/ParticleSystem.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

namespace {

using Particle = ParticleSystem::Particle;

// The four-lane step below reads and writes a fourth float past each of these vectors,
// handing the next field back untouched.
static_assert(offsetof(Particle, velocity) == offsetof(Particle, position) + sizeof(Vector3));
static_assert(offsetof(Particle, gravity) == offsetof(Particle, velocity) + sizeof(Vector3));
static_assert(offsetof(Particle, spinAxis) == offsetof(Particle, gravity) + sizeof(Vector3));

#if defined(__SSE2__)

// velocity += gravity * dt, then position += velocity * dt, each lane summed as the
// Vector3 operators sum it, so the motion is bit for bit the scalar one.
inline void Move(Particle& p, float dt) {
    const __m128 xyz = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
    const __m128 step = _mm_set1_ps(dt);
    float* position = &p.position.x;
    float* velocity = &p.velocity.x;
    const __m128 v = _mm_loadu_ps(velocity);
    const __m128 moved = _mm_add_ps(v, _mm_mul_ps(_mm_loadu_ps(&p.gravity.x), step));
    _mm_storeu_ps(velocity, _mm_or_ps(_mm_and_ps(xyz, moved), _mm_andnot_ps(xyz, v)));
    // Loaded after the velocity is stored: its fourth lane is the new velocity's x.
    const __m128 at = _mm_loadu_ps(position);
    const __m128 next = _mm_add_ps(at, _mm_mul_ps(_mm_loadu_ps(velocity), step));
    _mm_storeu_ps(position, _mm_or_ps(_mm_and_ps(xyz, next), _mm_andnot_ps(xyz, at)));
}

#else

inline void Move(Particle& p, float dt) {
    p.velocity += p.gravity * dt;
    p.position += p.velocity * dt;
}

#endif

}  // namespace

// One pass: a particle past its lifetime is dropped before it is moved, as the move
// would be thrown away, and the living keep their order.
void ParticleSystem::Update(float dt) {
    if (particles_.empty()) return;
    auto kept = particles_.begin();
    for (auto it = particles_.begin(); it != particles_.end(); ++it) {
        it->age += dt;
        if (it->age >= it->lifetime) continue;
        Move(*it, dt);
        if (kept != it) *kept = *it;
        ++kept;
    }
    particles_.erase(kept, particles_.end());
}

void ParticleSystem::AppendInstances(std::vector<InstanceData>& out) const {
    for (const Particle& p : particles_) {
        float scale = p.size * (1.0f - p.age / p.lifetime);
        auto rotation = engine::Quaternion::AngleAxis(p.spin * p.age, p.spinAxis);
        out.push_back({engine::Matrix4x4::TRS(p.position, rotation, Vector3::one() * scale), p.color});
    }
}

}  // namespace render
