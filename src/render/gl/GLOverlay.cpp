/*
 * Draws a list of 2D quads over the frame with a single shader and vertex buffer. Init must
 * succeed before Draw, as it builds the shader and records the vertex layout. Draw expands every
 * quad into six vertices in list order, uploads them together, then issues one call per batch,
 * using the batch's quad range to find its vertices. The layout in Init and the order of values in
 * AppendQuad have to change together.
 */
#include "render/gl/GLOverlay.h"

#include <cmath>

#include "render/gl/GLShaderSources.h"

namespace render::gl {

namespace {
// The sum of the attribute sizes in Init: 2 + 2 + 2 + 4 + 2 + 4.
constexpr int kFloatsPerVertex = 16;
}

bool GLOverlay::Init() {
    if (!shader_.Build("overlay", kOverlayVertex, kOverlayFragment)) return false;
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &buffer_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    // Position, texture coordinate, place within the quad, colour, quad size, then shape, corner
    // radius, fill and fill amount. The running offsets are 0, 2, 4, 6, 10 and 12 floats.
    const int sizes[] = {2, 2, 2, 4, 2, 4};
    size_t offset = 0;
    for (GLuint location = 0; location < 6; ++location) {
        glEnableVertexAttribArray(location);
        // Each pointer remembers the buffer bound at this moment, so the buffer must be bound
        // before the loop.
        glVertexAttribPointer(location, sizes[location], GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offset * sizeof(float)));
        offset += sizes[location];
    }
    glBindVertexArray(0);
    return true;
}

GLOverlay::~GLOverlay() {
    glDeleteBuffers(1, &buffer_);
    glDeleteVertexArrays(1, &vao_);
}

void GLOverlay::AppendQuad(const Quad2D& q) {
    // Two triangles that share the diagonal from (0, 0) to (1, 1). The corner values also
    // interpolate rectangle and texture coordinates: x = 10 with width 4 gives 10 or 14.
    const float corners[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    for (const auto& c : corners) {
        float local[2] = {c[0], c[1]};
        vertices_.insert(vertices_.end(),
                         {q.rect.x + local[0] * q.rect.width, q.rect.y + local[1] * q.rect.height,
                          q.uv.x + local[0] * q.uv.width, q.uv.y + local[1] * q.uv.height, local[0], local[1],
                          q.color.r, q.color.g, q.color.b, q.color.a, q.rect.width, q.rect.height,
                          static_cast<float>(q.shape), q.cornerRadius, static_cast<float>(q.fill), q.fillAmount});
    }
}

uint32_t GLOverlay::Draw(const DrawList2D& list, int width, int height, GLResources& resources) {
    if (list.quads().empty()) return 0;
    vertices_.clear();
    for (const Quad2D& quad : list.quads()) AppendQuad(quad);
    // Quads are layered by list order alone, so depth testing would only get in the way.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own source factor of one, so it adds up as coverage instead of being
    // multiplied by itself.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    shader_.Use();
    shader_.Set("uScreen", static_cast<float>(width), static_cast<float>(height));
    shader_.Set("uTexture", 0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    // New storage under the same buffer name keeps the recorded vertex layout valid.
    glBufferData(GL_ARRAY_BUFFER, vertices_.size() * sizeof(float), vertices_.data(), GL_STREAM_DRAW);
    uint32_t calls = 0;
    for (const DrawBatch2D& batch : list.Batches()) {
        if (batch.clip) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(static_cast<GLint>(std::floor(batch.clip->x)), static_cast<GLint>(std::floor(batch.clip->y)),
                      static_cast<GLsizei>(std::ceil(batch.clip->width)),
                      static_cast<GLsizei>(std::ceil(batch.clip->height)));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        // The first quad's texture stands for the whole batch.
        resources.BindTexture(list.quads()[batch.first].texture);
        // Six vertices per quad: a batch of 2 quads starting at quad 3 draws 12 vertices from
        // vertex 18.
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(batch.first * 6), static_cast<GLsizei>(batch.count * 6));
        ++calls;
    }
    // A scissor left on would also cut later clears and framebuffer blits.
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    return calls;
}

}  // namespace render::gl
