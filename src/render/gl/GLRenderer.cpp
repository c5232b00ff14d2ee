/*
 * Draws a frame in a fixed order into one render target: background, world batches, particles,
 * then the overlay, after which the target is resolved and presented. World and particles share
 * Instanced, which refills the instance buffer owned by GLResources for each draw. Particles reuse
 * the program, uniforms and depth and culling state that DrawWorld has just set, so DrawWorld must
 * run first. Create hands out a renderer only after Init has succeeded.
 */
#include "render/gl/GLRenderer.h"

#include "engine/Log.h"
#include "render/gl/GLShaderSources.h"

namespace render::gl {

std::unique_ptr<GLRenderer> GLRenderer::Create() {
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<GLRenderer> renderer(new GLRenderer());
    if (!renderer->Init()) return nullptr;
    return renderer;
}

GLRenderer::~GLRenderer() { glDeleteVertexArrays(1, &emptyVao_); }

bool GLRenderer::Init() {
    // The version comes as major times ten plus minor: 33 means 3.3, and a 3.2 context gives 32
    // and is refused.
    if (epoxy_gl_version() < 33) {
        engine::Log::Error("GLRenderer: OpenGL 3.3 is needed, the context offers " +
                           std::to_string(epoxy_gl_version() / 10) + "." + std::to_string(epoxy_gl_version() % 10));
        return false;
    }
    if (!meshShader_.Build("mesh", kMeshVertex, kMeshFragment)) return false;
    if (!backgroundShader_.Build("background", kBackgroundVertex, kBackgroundFragment)) return false;
    if (!overlay_.Init()) return false;
    // GLResources creates GL objects in its constructor, so it can only be built here, with a
    // context known to be good enough.
    resources_ = std::make_unique<GLResources>();
    // A core profile draws nothing without a bound vertex array, even when the shader reads no
    // attributes, as the background's does.
    glGenVertexArrays(1, &emptyVao_);
    return true;
}

void GLRenderer::Render(Frame& frame, int drawableWidth, int drawableHeight) {
    PrepareFrame(frame, drawableWidth, drawableHeight);
    if (!target_.Resize(drawableWidth, drawableHeight)) return;
    target_.BindForDrawing();
    engine::Color clear = frame.camera ? frame.camera->backgroundColor : engine::Color::black();
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    // glClear obeys the depth mask: with depth writes left off, the old depth values would survive
    // the clear.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawBackground(frame);
    DrawWorld(frame);
    DrawParticles(frame);
    if (frame.overlay) {
        stats_.drawCalls += overlay_.Draw(*frame.overlay, target_.width(), target_.height(), *resources_);
        stats_.overlayQuads = static_cast<uint32_t>(frame.overlay->quads().size());
    }
    target_.ResolveAndPresent();
    // A sweep walks the whole cache, so it runs only on frame numbers divisible by 120; GPU copies
    // of destroyed objects linger until then.
    if (stats_.frameNumber % 120 == 0) resources_->Sweep();
}

bool GLRenderer::ReadLastFrame(Image& out) { return target_.ReadResolved(out); }

void GLRenderer::DrawBackground(const Frame& frame) {
    if (!frame.background) return;
    // With the depth test off no depth is written either, so the background cannot hide anything
    // drawn after it.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    backgroundShader_.Use();
    backgroundShader_.Set("uTexture", 0);
    resources_->BindTexture(frame.background->texture());
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++stats_.drawCalls;
}

void GLRenderer::Instanced(const MeshPtr& mesh, const PipelineKey& pipeline, const TexturePtr& texture,
                           const InstanceData* instances, size_t count) {
    if (count == 0) return;
    const GLResources::MeshBuffers& buffers = resources_->Mesh(mesh);
    if (pipeline.transparent) {
        glEnable(GL_BLEND);
        // Alpha takes a source factor of one so that coverage adds up: 0.5 drawn over 0.5 gives
        // 0.5 + 0.5 * 0.5 = 0.75, where GL_SRC_ALPHA would give 0.5.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent surfaces are still depth tested but write no depth, so they do not block
        // what is drawn behind them later.
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    meshShader_.Set("uLit", pipeline.lit ? 1 : 0);
    meshShader_.Set("uTextured", texture ? 1 : 0);
    resources_->BindTexture(texture);
    glBindBuffer(GL_ARRAY_BUFFER, resources_->instanceBuffer());
    // The vertex arrays refer to this buffer by name, so replacing its contents for each draw
    // leaves their attribute setup valid.
    glBufferData(GL_ARRAY_BUFFER, count * sizeof(InstanceData), instances, GL_STREAM_DRAW);
    glBindVertexArray(buffers.vao);
    glDrawElementsInstanced(GL_TRIANGLES, buffers.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
    ++stats_.drawCalls;
    stats_.instances += static_cast<uint32_t>(count);
}

void GLRenderer::DrawWorld(const Frame& frame) {
    if (!frame.camera) return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    meshShader_.Use();
    meshShader_.Set("uViewProjection", frame.camera->ViewProjection());
    meshShader_.Set("uTexture", 0);
    const Lighting& light = frame.world ? frame.world->lighting : Lighting{};
    meshShader_.Set("uAmbient", engine::Vector3{light.ambient.r, light.ambient.g, light.ambient.b});
    meshShader_.Set("uLightDirection", light.direction.normalized());
    meshShader_.Set("uLightColor", engine::Vector3{light.directional.r, light.directional.g, light.directional.b});
    // Checked only after the uniforms are set, because particles are drawn with them even when
    // there is no world.
    if (!frame.world) return;
    for (const RenderBatch* batch : frame.world->DrawOrder())
        Instanced(batch->mesh, batch->pipeline, batch->texture, batch->instances.data(), batch->instances.size());
}

void GLRenderer::DrawParticles(const Frame& frame) {
    if (!frame.camera) return;
    for (const ParticleSystem* particles : frame.particles) {
        if (!particles || particles->aliveCount() == 0) continue;
        scratch_.clear();
        particles->AppendInstances(scratch_);
        PipelineKey pipeline;
        pipeline.lit = particles->lit();
        Instanced(particles->mesh(), pipeline, nullptr, scratch_.data(), scratch_.size());
    }
    // The last Instanced call may have left depth writes off.
    glDepthMask(GL_TRUE);
}

}  // namespace render::gl
