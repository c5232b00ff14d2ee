#pragma once

#include <epoxy/gl.h>

#include <memory>
#include <unordered_map>

#include "render/Mesh.h"
#include "render/Texture.h"

namespace render::gl {

// GPU copies of meshes and textures, keyed by their ids and dropped once the
// CPU object is gone.
class GLResources {
public:
    GLResources();
    ~GLResources();
    GLResources(const GLResources&) = delete;
    GLResources& operator=(const GLResources&) = delete;

    struct MeshBuffers {
        std::weak_ptr<const Mesh> owner;
        GLuint vao = 0;
        GLuint vertices = 0;
        GLuint indices = 0;
        GLsizei indexCount = 0;
    };

    // The mesh's vertex array, whose instance attributes read the shared instance buffer.
    const MeshBuffers& Mesh(const MeshPtr& mesh);
    // Binds the texture (uploaded or refreshed as needed) to unit 0; a white pixel for none.
    void BindTexture(const TexturePtr& texture);
    GLuint instanceBuffer() const { return instanceBuffer_; }
    // Frees GPU copies whose CPU objects were destroyed.
    void Sweep();

private:
    struct TextureEntry {
        std::weak_ptr<Texture> owner;
        GLuint name = 0;
        uint32_t version = 0;
    };

    std::unordered_map<uint64_t, MeshBuffers> meshes_;
    std::unordered_map<uint64_t, TextureEntry> textures_;
    GLuint instanceBuffer_ = 0;
    GLuint white_ = 0;
};

}  // namespace render::gl
