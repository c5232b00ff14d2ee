#pragma once

#include <functional>
#include <string>
#include <unordered_map>

#include "render/Mesh.h"

namespace render {

// Shares procedural meshes by key, so that every brick of one kind uses the
// same Mesh (one upload, one batch).
class MeshCache {
public:
    // The mesh stored under key, built on first use.
    MeshPtr Get(const std::string& key, const std::function<Mesh()>& build);
    bool Contains(const std::string& key) const { return meshes_.count(key) != 0; }
    size_t size() const { return meshes_.size(); }
    void Clear() { meshes_.clear(); }

private:
    std::unordered_map<std::string, MeshPtr> meshes_;
};

}  // namespace render
