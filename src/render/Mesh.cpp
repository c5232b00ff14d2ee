/*
 * Takes over the vertex arrays by move, numbers the mesh from a process-wide counter and derives
 * its bounds once from the positions.
 */
#include "render/Mesh.h"

#include <atomic>
#include <cassert>

namespace render {

namespace {
std::atomic<uint64_t> nextMeshId{1};
}

Mesh::Mesh(std::string name, std::vector<engine::Vector3> positions, std::vector<engine::Vector3> normals,
           std::vector<engine::Vector2> uvs, std::vector<uint32_t> indices)
    : id_(nextMeshId++),
      name_(std::move(name)),
      positions_(std::move(positions)),
      normals_(std::move(normals)),
      uvs_(std::move(uvs)),
      indices_(std::move(indices)) {
    // The three asserts vanish when NDEBUG is defined, so callers must keep the array sizes
    // matched themselves.
    assert(normals_.size() == positions_.size() && "a mesh needs one normal per vertex");
    assert(uvs_.size() == positions_.size() && "a mesh needs one uv per vertex");
    assert(indices_.size() % 3 == 0 && "mesh indices must form whole triangles");
    // Without vertices there is no front() to start from, and the bounds keep their default.
    if (positions_.empty()) return;
    engine::Vector3 lo = positions_.front(), hi = positions_.front();
    for (const auto& p : positions_) {
        lo = engine::Vector3::Min(lo, p);
        hi = engine::Vector3::Max(hi, p);
    }
    bounds_ = Bounds::FromMinMax(lo, hi);
}

}  // namespace render
