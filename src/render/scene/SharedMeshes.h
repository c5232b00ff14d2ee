#pragma once

#include "render/MeshCache.h"

namespace render {

// The process-wide cache of procedural meshes that scene code shares (one mesh per
// kind of brick, outline piece or prop), so renderers of one kind batch together.
MeshCache& SharedMeshes();

}  // namespace render
