#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "render/MeshBuilder.h"
#include "render/scene/MeshRenderer.h"
#include "support/TestWorld.h"

namespace render {
namespace {

using engine::GameObject;

// Renderers come from blocks kept for them and reused once their owner is collected.
class MeshRendererBlocksTest : public TestWorld {
protected:
    MeshRenderer* Add(GameObject* object) { return object->AddComponent<MeshRenderer>(mesh, material); }

    MeshPtr mesh = std::make_shared<const Mesh>(MeshBuilder::Box({1, 1, 1}));
    MaterialPtr material = Material::Create({1, 0, 0});
};

// More than one chunk's worth, every other one destroyed and made again: a block
// handed out twice would show as two live renderers at one address or as a renderer
// whose fields another one overwrote.
TEST_F(MeshRendererBlocksTest, LiveRenderersNeverShareABlockAcrossChurn) {
    GameObject* holder = GameObject::Create("holder");
    std::vector<engine::Handle<MeshRenderer>> renderers;
    for (int i = 0; i < 300; ++i) renderers.emplace_back(Add(holder));
    for (size_t i = 0; i < renderers.size(); i += 2) engine::Destroy(renderers[i].get());
    Tick();
    for (size_t i = 0; i < renderers.size(); i += 2) renderers[i] = Add(holder);
    MaterialPtr other = Material::Create({0, 1, 0});
    for (size_t i = 1; i < renderers.size(); i += 2) renderers[i]->SetSharedMaterial(other);

    std::set<const MeshRenderer*> addresses;
    for (size_t i = 0; i < renderers.size(); ++i) {
        const MeshRenderer* renderer = renderers[i].get();
        ASSERT_NE(renderer, nullptr) << i;
        addresses.insert(renderer);
        EXPECT_EQ(renderer->mesh(), mesh) << i;
        EXPECT_EQ(renderer->sharedMaterial(), i % 2 == 0 ? material : other) << i;
        EXPECT_EQ(renderer->gameObject(), holder) << i;
    }
    EXPECT_EQ(addresses.size(), renderers.size());
}

}  // namespace
}  // namespace render
