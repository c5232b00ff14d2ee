#include "themes/ThemeTemplates.h"

#include <cstdio>
#include <map>
#include <memory>
#include <tuple>

#include "engine/Assert.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/math/Quaternion.h"
#include "gameplay/Shape.h"
#include "render/MeshBuilder.h"
#include "render/scene/MeshRenderer.h"
#include "render/scene/ParticleEmitter.h"
#include "render/scene/SharedMeshes.h"
#include "themes/BrickMeshes.h"
#include "themes/ShapePackDefault.h"
#include "themes/ShapePackRounded.h"

namespace ThemeTemplates {

namespace {

using engine::GameObject;

std::string Number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", static_cast<double>(v));
    return text;
}

render::MeshPtr PartMesh(const ThemeMeshPart& p) {
    namespace MB = render::MeshBuilder;
    const std::string size = Number(p.size.x) + "x" + Number(p.size.y) + "x" + Number(p.size.z);
    render::MeshCache& cache = render::SharedMeshes();
    if (p.mesh == "roundedBox")
        return cache.Get("prop.roundedBox." + size + "." + Number(p.radius), [&] { return MB::RoundedBox(p.size, p.radius); });
    if (p.mesh == "cylinder")
        return cache.Get("prop.cylinder." + Number(p.radius) + "." + Number(p.height),
                         [&] { return MB::Cylinder(p.radius, p.height); });
    if (p.mesh == "cone")
        return cache.Get("prop.cone." + Number(p.radius) + "." + Number(p.height), [&] { return MB::Cone(p.radius, p.height); });
    if (p.mesh == "sphere") return cache.Get("prop.sphere." + Number(p.radius), [&] { return MB::Sphere(p.radius); });
    if (p.mesh == "torus")
        return cache.Get("prop.torus." + Number(p.majorRadius) + "." + Number(p.radius),
                         [&] { return MB::Torus(p.majorRadius, p.radius); });
    if (p.mesh != "box") engine::Log::Warning("themes.json: unknown mesh \"" + p.mesh + "\"; drawn as a box");
    return cache.Get("prop.box." + size, [&] { return MB::Box(p.size); });
}

// Decoration materials are shared per colour and lighting, like the bricks'.
render::MaterialPtr PartMaterial(const engine::Color& color, bool lit) {
    static std::map<std::tuple<float, float, float, float, bool>, render::MaterialPtr> materials;
    auto key = std::make_tuple(color.r, color.g, color.b, color.a, lit);
    auto found = materials.find(key);
    if (found != materials.end()) return found->second;
    render::MaterialDef def;
    def.color = color;
    def.lit = lit;
    def.transparent = color.a < 1.0f;
    if (def.transparent) def.renderQueue = render::RenderQueue::Transparent;
    return materials.emplace(key, render::Material::Create(def)).first->second;
}

render::MeshRenderer* AddRenderer(GameObject& parent, const char* name, render::MeshPtr mesh,
                                  render::MaterialPtr material) {
    GameObject* child = GameObject::Create(name, parent.transform());
    return child->AddComponent<render::MeshRenderer>(std::move(mesh), std::move(material));
}

// The cube and its pieces are drawn at the visual's own pose, so they sit on its root
// object rather than on objects of their own: a pooled visual is built for every brick
// of a theme and woken and put to sleep with each brick, and every object is a stop on
// those walks (and on every walk over a figure's children).
void BuildShape(GameObject& root, Shape& shape, float bevel, const render::MaterialPtr& material) {
    const BrickMeshes& meshes = BrickMeshes::ForBevel(bevel);
    const auto& order = Shape::BorderPieces();
    render::MeshRenderer* cube = root.AddComponent<render::MeshRenderer>(meshes.body, material);
    cube->ReserveFollowers(order.size());
    shape.objectRenderer = cube;
    for (size_t i = 0; i < order.size(); ++i) {
        render::MeshRenderer* piece = root.AddComponent<render::MeshRenderer>(meshes.pieces[i], material);
        // The pieces never move on the cube: a brick costs the render system one pose
        // however many pieces show.
        piece->FollowPoseOf(cube);
        shape.*order[i] = piece;
    }
    shape.UpdateBorders();
}

// The fields every theme has, from the entry and the templates made for it.
struct PackLooks {
    std::shared_ptr<const ThemeEntry> entry;
    std::shared_ptr<const nlohmann::json> store;
    engine::Template cap, props, particles, particles2;
    std::vector<render::MaterialPtr> materials;
};

void FillCommon(ShapePack& pack, const PackLooks& looks) {
    const ThemeEntry& e = *looks.entry;
    pack.themeName = e.themeName;
    pack.themeIcon = e.themeIcon;
    pack.themeIconLocked = e.themeIconLocked;
    pack.unlockedAlways = e.unlockedAlways;
    pack.cap = looks.cap;
    pack.particleSystemEffect = looks.particles;
    pack.particleSystemEffect2 = looks.particles2;
    pack.props = looks.props;
    pack.bordersScale = e.bordersScale;
    pack.palettes = e.palettes;
    pack.spriteNewTheme = e.spriteNewTheme;
    pack.leaderboardsName = e.leaderboardsName;
    pack.leaderboardsColor = e.leaderboardsColor;
    pack.cameraSize = e.cameraSize;
    pack.progressBarSkinSprite = e.progressBarSkinSprite;
    pack.storeData = looks.store;
}

ShapePack* AddPack(GameObject& root, const PackLooks& looks) {
    const ThemeEntry& e = *looks.entry;
    if (e.kind == ThemeEntry::Kind::Rounded) {
        auto* pack = root.AddComponent<ShapePackRounded>();
        pack->materials = looks.materials;
        pack->materialsRounded = looks.materials;
        pack->useRandomMaterial = e.useRandomMaterial;
        return pack;
    }
    auto* pack = root.AddComponent<ShapePackDefault>();
    pack->colors = e.colors;
    pack->colorDefault = e.colorDefault;
    pack->color = e.colorDefault;
    return pack;
}

// Every theme's visual is the same tree (a pack, its shape, the cube and the pieces on
// one object); themes differ in the values, meshes and materials.
constexpr char kShapePackFamily = 0;

// A spare visual of another theme becomes one of this theme as built afresh: a new pack
// (its kind may differ, and a new one wakes and starts as a built one does), the
// theme's bevel and its neutral colour.
void RestyleShape(GameObject& root, const PackLooks& looks, const render::MaterialPtr& neutral) {
    auto* shape = root.GetComponent<Shape>();
    ENGINE_ASSERT(shape, "a theme visual to restyle carries a shape, as every theme's template builds it");
    if (ShapePack* previous = root.GetComponent<ShapePack>()) engine::DestroyImmediate(previous);
    ShapePack* pack = AddPack(root, looks);
    FillCommon(*pack, looks);
    const BrickMeshes& meshes = BrickMeshes::ForBevel(looks.entry->bevel);
    shape->SetMeshes(meshes.body, meshes.pieces);
    shape->SetSharedMaterial(neutral);
    pack->shapeDefault = shape;
    pack->shape = shape;
}

}  // namespace

engine::Template MeshGroupTemplate(const std::string& name, const std::vector<ThemeMeshPart>& parts) {
    if (parts.empty()) return {};
    // The props are built at every game start and theme switch: each part's mesh and
    // material are looked up by name once, on the first build, and kept with the template.
    struct Looks {
        std::vector<render::MeshPtr> meshes;
        std::vector<render::MaterialPtr> materials;
    };
    auto looks = std::make_shared<Looks>();
    return engine::Template(name, [parts, looks](GameObject& root) {
        if (looks->meshes.empty()) {
            for (const ThemeMeshPart& part : parts) {
                looks->meshes.push_back(PartMesh(part));
                looks->materials.push_back(PartMaterial(part.color, part.lit));
            }
        }
        for (size_t i = 0; i < parts.size(); ++i) {
            const ThemeMeshPart& part = parts[i];
            render::MeshRenderer* renderer =
                AddRenderer(root, part.mesh.c_str(), looks->meshes[i], looks->materials[i]);
            renderer->transform()->SetLocalPositionAndRotation(part.position, engine::Quaternion::Euler(part.rotation));
        }
    });
}

engine::Template ParticleTemplate(const std::string& name, const render::ParticleBurstDef& burst) {
    return engine::Template(name, [burst](GameObject& root) { root.AddComponent<render::ParticleEmitter>()->burst = burst; });
}

engine::Template ShapePackTemplate(const ThemeEntry& entry) {
    PackLooks looks;
    looks.entry = std::make_shared<const ThemeEntry>(entry);
    looks.store = std::make_shared<const nlohmann::json>(entry.store);
    looks.cap = MeshGroupTemplate(entry.name + " Cap", entry.cap);
    looks.props = MeshGroupTemplate(entry.name + " Props", entry.props);
    if (entry.brickParticles) looks.particles = ParticleTemplate(entry.name + " Bricks VFX", *entry.brickParticles);
    if (entry.figureParticles) looks.particles2 = ParticleTemplate(entry.name + " Figures VFX", *entry.figureParticles);
    for (const engine::Color& c : entry.colors) looks.materials.push_back(ShapePackDefault::SharedMaterial(c));
    const render::MaterialPtr neutral = ShapePackDefault::SharedMaterial(entry.colorDefault);

    auto build = [looks, neutral](GameObject& root) {
        // The pack, its shape, the cube and every piece.
        root.ReserveComponents(3 + Shape::kBorderPieceCount);
        ShapePack* pack = AddPack(root, looks);
        FillCommon(*pack, looks);
        auto* shape = root.AddComponent<Shape>();
        BuildShape(root, *shape, looks.entry->bevel, neutral);
        pack->shapeDefault = shape;
        pack->shape = shape;
    };
    auto restyle = [looks, neutral](GameObject& root) { RestyleShape(root, looks, neutral); };
    return engine::Template(entry.name, std::move(build), &kShapePackFamily, std::move(restyle));
}

}  // namespace ThemeTemplates
