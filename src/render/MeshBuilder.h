#pragma once

#include <string>

#include "engine/math/Vector3.h"
#include "render/Mesh.h"

namespace render {

// Procedural meshes. All are centred on the origin. Triangles are wound so that
// a face turned towards the camera runs counter-clockwise on screen.
namespace MeshBuilder {

Mesh Box(const engine::Vector3& size = engine::Vector3::one());
// A box whose edges and corners are rounded with the given radius.
Mesh RoundedBox(const engine::Vector3& size, float radius, int segments = 4);
// In the xy plane, facing the camera (-z).
Mesh Quad(float width = 1.0f, float height = 1.0f);
// Along y, with both caps.
Mesh Cylinder(float radius, float height, int segments = 24);
// In the xz plane, facing up (+y).
Mesh Disc(float radius, int segments = 24);
// Base on y = -height/2, apex on +y.
Mesh Cone(float radius, float height, int segments = 24);
Mesh Sphere(float radius, int rings = 12, int segments = 24);
// Ring around the y axis.
Mesh Torus(float majorRadius, float minorRadius, int majorSegments = 24, int minorSegments = 12);

}  // namespace MeshBuilder
}  // namespace render
