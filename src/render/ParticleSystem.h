#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "render/Mesh.h"
#include "render/RenderBatch.h"

namespace render {

struct ParticleBurstDef {
    int count = 24;
    std::vector<engine::Color> colors{engine::Color::white()};  // each particle picks one
    float minSpeed = 2.0f;
    float maxSpeed = 5.0f;
    float minLifetime = 0.6f;
    float maxLifetime = 1.2f;
    float size = 0.15f;  // edge length at birth; particles shrink to nothing by the end of their life
    engine::Vector3 gravity{0, -9.81f, 0};
    engine::Vector3 direction = engine::Vector3::up();
    float spreadDegrees = 180.0f;  // half angle of the cone around direction; 180 is every way
};

// CPU particles drawn as small spinning cubes in one instanced draw.
class ParticleSystem {
public:
    explicit ParticleSystem(MeshPtr mesh, bool lit = true, uint32_t seed = 0x9E3779B9u);

    void Emit(const ParticleBurstDef& def, const engine::Vector3& origin);
    void Update(float dt);
    void Clear() { particles_.clear(); }

    size_t aliveCount() const { return particles_.size(); }
    void AppendInstances(std::vector<InstanceData>& out) const;
    const MeshPtr& mesh() const { return mesh_; }
    bool lit() const { return lit_; }

    struct Particle {
        engine::Vector3 position;
        engine::Vector3 velocity;
        engine::Vector3 gravity;
        engine::Vector3 spinAxis;
        engine::Color color;
        float age;
        float lifetime;
        float size;
        float spin;  // degrees per second
    };
    const std::vector<Particle>& particles() const { return particles_; }

private:
    float Random01();
    float Range(float lo, float hi) { return lo + (hi - lo) * Random01(); }
    engine::Vector3 RandomDirection(const engine::Vector3& axis, float spreadDegrees);

    MeshPtr mesh_;
    bool lit_;
    uint32_t state_;
    std::vector<Particle> particles_;
};

}  // namespace render
