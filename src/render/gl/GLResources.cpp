/*
 * Keeps one GPU copy per mesh and texture id, made on first use and reused afterwards. Entries
 * hold weak pointers, so the cache does not keep CPU objects alive, and Sweep deletes the copies
 * whose owners have expired. The vertex arrays all read their per-instance attributes from a
 * single buffer, created in the constructor before any mesh can be built; callers fill it before
 * drawing. The GL context must be current for every call, the destructor included.
 */
#include "render/gl/GLResources.h"

#include <cstddef>
#include <vector>

#include "render/RenderBatch.h"

namespace render::gl {

namespace {

// Leaves the texture bound on the active unit, which BindTexture relies on after an upload.
void Upload(GLuint name, const Texture& texture) {
    glBindTexture(GL_TEXTURE_2D, name);
    GLint filter = texture.filter() == Texture::Filter::Nearest ? GL_NEAREST : GL_LINEAR;
    // Only level 0 is uploaded. GL's default minifying filter expects mipmaps, and without this
    // line the texture would count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width(), texture.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture.pixels().data());
}

// Records into whichever vertex array is bound, so the caller binds one first. A mat4 attribute
// takes four locations, one per column: column 2 goes to location 5, 2 * 4 * 4 = 32 bytes into the
// matrix. A divisor of 1 steps the attribute once per instance instead of once per vertex.
void InstanceAttributes(GLuint instanceBuffer) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    for (int column = 0; column < 4; ++column) {
        GLuint location = 3 + column;
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              reinterpret_cast<void*>(offsetof(InstanceData, matrix) + column * 4 * sizeof(float)));
        glVertexAttribDivisor(location, 1);
    }
    glEnableVertexAttribArray(7);
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                          reinterpret_cast<void*>(offsetof(InstanceData, color)));
    glVertexAttribDivisor(7, 1);
}

}  // namespace

GLResources::GLResources() {
    glGenBuffers(1, &instanceBuffer_);
    glGenTextures(1, &white_);
    // Multiplying by white changes nothing, so a shader that always samples still gives the plain
    // colour when there is no texture.
    Texture white(1, 1, {255, 255, 255, 255});
    Upload(white_, white);
}

GLResources::~GLResources() {
    for (auto& [id, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vertices);
        glDeleteBuffers(1, &m.indices);
    }
    for (auto& [id, t] : textures_) glDeleteTextures(1, &t.name);
    glDeleteTextures(1, &white_);
    glDeleteBuffers(1, &instanceBuffer_);
}

// The mesh must not be null. Geometry is uploaded once per id, and a cached entry is returned
// without looking at the mesh again. The reference survives later insertions, since unordered_map
// does not move its elements, but not a Sweep that erases the entry.
const GLResources::MeshBuffers& GLResources::Mesh(const MeshPtr& mesh) {
    auto it = meshes_.find(mesh->id());
    if (it != meshes_.end()) return it->second;
    MeshBuffers buffers;
    buffers.owner = mesh;
    std::vector<float> interleaved;
    interleaved.reserve(mesh->vertexCount() * 8);
    for (size_t i = 0; i < mesh->vertexCount(); ++i) {
        // Normals and uvs are read at the same index as positions, so both must hold at least
        // vertexCount entries.
        const auto& p = mesh->positions()[i];
        const auto& n = mesh->normals()[i];
        const auto& uv = mesh->uvs()[i];
        interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
    }
    glGenVertexArrays(1, &buffers.vao);
    glBindVertexArray(buffers.vao);
    glGenBuffers(1, &buffers.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, buffers.vertices);
    glBufferData(GL_ARRAY_BUFFER, interleaved.size() * sizeof(float), interleaved.data(), GL_STATIC_DRAW);
    // Eight floats make 32 bytes per vertex: position at 0, normal at 12, uv at 24.
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glGenBuffers(1, &buffers.indices);
    // The element buffer binding is stored in the vertex array, so this must happen while that
    // array is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, mesh->indices().size() * sizeof(uint32_t), mesh->indices().data(),
                 GL_STATIC_DRAW);
    buffers.indexCount = static_cast<GLsizei>(mesh->indices().size());
    InstanceAttributes(instanceBuffer_);
    // Unbound so that a later element buffer binding cannot alter this mesh's vertex array.
    glBindVertexArray(0);
    return meshes_.emplace(mesh->id(), buffers).first->second;
}

void GLResources::BindTexture(const TexturePtr& texture) {
    glActiveTexture(GL_TEXTURE0);
    if (!texture) {
        glBindTexture(GL_TEXTURE_2D, white_);
        return;
    }
    // Creates an empty entry, with name 0 and version 0, for an id not seen before.
    TextureEntry& entry = textures_[texture->id()];
    if (!entry.name) {
        glGenTextures(1, &entry.name);
        entry.owner = texture;
    }
    // A new entry starts at version 0, so the first upload relies on the texture's own version
    // being nonzero.
    if (entry.version != texture->version()) {
        Upload(entry.name, *texture);
        entry.version = texture->version();
        return;
    }
    glBindTexture(GL_TEXTURE_2D, entry.name);
}

void GLResources::Sweep() {
    // The predicate deletes the GL objects itself, as erasing the entry frees only the names.
    std::erase_if(meshes_, [](auto& item) {
        if (!item.second.owner.expired()) return false;
        glDeleteVertexArrays(1, &item.second.vao);
        glDeleteBuffers(1, &item.second.vertices);
        glDeleteBuffers(1, &item.second.indices);
        return true;
    });
    std::erase_if(textures_, [](auto& item) {
        if (!item.second.owner.expired()) return false;
        glDeleteTextures(1, &item.second.name);
        return true;
    });
}

}  // namespace render::gl
