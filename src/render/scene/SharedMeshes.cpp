/*
 * Holds the one mesh cache, built on the first call.
 */
#include "render/scene/SharedMeshes.h"

namespace render {

MeshCache& SharedMeshes() {
    static MeshCache cache;
    return cache;
}

}  // namespace render
