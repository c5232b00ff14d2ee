/*
 * Calls build only for a key not stored yet; for a known key the given build is ignored.
 */
#include "render/MeshCache.h"

namespace render {

MeshPtr MeshCache::Get(const std::string& key, const std::function<Mesh()>& build) {
    auto it = meshes_.find(key);
    if (it != meshes_.end()) return it->second;
    MeshPtr mesh = std::make_shared<const Mesh>(build());
    meshes_.emplace(key, mesh);
    return mesh;
}

}  // namespace render
