#pragma once

#include <string>
#include <vector>

#include "engine/math/Vector3.h"
#include "render/Mesh.h"

// Flat-shaded meshes of convex solids given by their corner points; a mesh may hold
// several solids. For the small pieces of a brick (a handful of points each).
namespace ConvexMesh {

using Solid = std::vector<engine::Vector3>;

render::Mesh Build(std::string name, const std::vector<Solid>& solids);

}  // namespace ConvexMesh
