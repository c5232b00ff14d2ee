/*
 * Holds one mesh as parallel arrays: entry i of positions, normals and uvs together describes
 * vertex i, and three consecutive indices name a triangle. The constructor fills everything and
 * the accessors give read-only views, so the bounds and the id keep matching the geometry.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "render/Bounds.h"

namespace render {

// Indexed triangle list. Immutable once shared: renderers hold it through a
// shared_ptr<const Mesh>, and the GL back end uploads it once per id.
class Mesh {
public:
    Mesh(std::string name, std::vector<engine::Vector3> positions, std::vector<engine::Vector3> normals,
         std::vector<engine::Vector2> uvs, std::vector<uint32_t> indices);

    // A copy of a mesh carries the same id as its source.
    uint64_t id() const { return id_; }
    const std::string& name() const { return name_; }
    const std::vector<engine::Vector3>& positions() const { return positions_; }
    const std::vector<engine::Vector3>& normals() const { return normals_; }
    const std::vector<engine::Vector2>& uvs() const { return uvs_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    const Bounds& bounds() const { return bounds_; }
    // Counts array entries: a corner stored with three different normals counts three times.
    size_t vertexCount() const { return positions_.size(); }
    // Six indices, as in a quad, give 2.
    size_t triangleCount() const { return indices_.size() / 3; }

private:
    uint64_t id_;
    std::string name_;
    std::vector<engine::Vector3> positions_;
    std::vector<engine::Vector3> normals_;
    std::vector<engine::Vector2> uvs_;
    std::vector<uint32_t> indices_;
    Bounds bounds_;
};

using MeshPtr = std::shared_ptr<const Mesh>;

}  // namespace render
