/*
 * Builds prop groups from part descriptions and inspects the renderers of their instances. Two
 * instances of one template must agree with each other and with the descriptions. A second
 * template with a different name then shows that meshes and materials are shared by what a part
 * is, not by the group it belongs to.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/GameObject.h"
#include "engine/Template.h"
#include "render/scene/MeshRenderer.h"
#include "themes/ThemeTemplates.h"
#include "themes/ThemeWorld.h"

namespace {

class ThemeTemplatesTest : public ThemeWorld {
protected:
    // One number fills both the box size and the radius, half of it, so the same helper describes
    // boxes and spheres.
    static ThemeMeshPart Part(const char* mesh, float size, engine::Color color, engine::Vector3 position) {
        ThemeMeshPart part;
        part.mesh = mesh;
        part.size = {size, size, size};
        part.radius = size * 0.5f;
        part.color = color;
        part.position = position;
        return part;
    }

    // The test matches renderers to parts by index, so they have to come back in the order of the
    // parts.
    static std::vector<render::MeshRenderer*> Renderers(engine::GameObject* root) {
        return root->GetComponentsInChildren<render::MeshRenderer>(true);
    }
};

// Every instance of a prop group draws each part with its own mesh, material and place,
// the first as every later one, and parts of one kind share a mesh across instances so
// that they batch.
TEST_F(ThemeTemplatesTest, EachInstanceOfAPropGroupGivesEveryPartItsOwnLook) {
    const std::vector<ThemeMeshPart> parts = {Part("box", 1.0f, {1, 0, 0, 1}, {0, 1, 0}),
                                              Part("sphere", 0.5f, {0, 1, 0, 1}, {2, 0, 0}),
                                              Part("box", 2.0f, {0, 0, 1, 1}, {0, 0, 3})};
    const engine::Template props = ThemeTemplates::MeshGroupTemplate("Props", parts);
    const auto first = Renderers(engine::Instantiate(props));
    const auto second = Renderers(engine::Instantiate(props));
    // Holds only the blue box of size 2, the third part above, so its renderer 0 is compared with
    // renderer 2 of the first group.
    const auto other = Renderers(engine::Instantiate(ThemeTemplates::MeshGroupTemplate("Other", {parts[2]})));
    ASSERT_EQ(first.size(), parts.size());
    ASSERT_EQ(second.size(), parts.size());
    for (size_t i = 0; i < parts.size(); ++i) {
        EXPECT_EQ(first[i]->mesh(), second[i]->mesh()) << "part " << i;
        EXPECT_EQ(first[i]->sharedMaterial(), second[i]->sharedMaterial()) << "part " << i;
        EXPECT_EQ(second[i]->sharedMaterial()->color(), parts[i].color) << "part " << i;
        EXPECT_EQ(second[i]->transform()->localPosition(), parts[i].position) << "part " << i;
        EXPECT_EQ(second[i]->gameObject()->name(), parts[i].mesh) << "part " << i;
    }
    // The mesh name alone doesn't decide the sharing: both are boxes, but sizes 1 and 2 need
    // separate meshes.
    EXPECT_NE(first[0]->mesh(), first[2]->mesh()) << "boxes of two sizes";
    EXPECT_NE(first[0]->mesh(), first[1]->mesh());
    EXPECT_EQ(other[0]->mesh(), first[2]->mesh()) << "one mesh per kind of part, whatever the group";
    EXPECT_EQ(other[0]->sharedMaterial(), first[2]->sharedMaterial());
}

}  // namespace
