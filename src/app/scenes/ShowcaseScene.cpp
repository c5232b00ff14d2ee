#include <array>

#include "app/scenes/Scenes.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "render/MeshBuilder.h"
#include "render/scene/CameraComponent.h"
#include "render/scene/MeshRenderer.h"
#include "render/scene/RenderSystem.h"
#include "render/scene/SharedMeshes.h"

namespace app {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

constexpr float kBrick = 0.2f;
constexpr float kOutline = 0.018f;

// Turns its object about the vertical axis at a steady rate.
class Spinner final : public engine::Component {
public:
    float degreesPerSecond = 20.0f;

protected:
    void Update() override {
        transform()->Rotate(Vector3{0, degreesPerSecond * engine::Time::deltaTime(), 0});
    }
};

render::MeshPtr UnitCube() {
    return render::SharedMeshes().Get("unit-cube", [] { return render::MeshBuilder::Box(); });
}

void AddRenderer(GameObject* object, const render::MaterialPtr& material) {
    object->AddComponent<render::MeshRenderer>(UnitCube(), material);
}

// A cube with its twelve edges drawn as thin bars, so it reads as one outlined body.
void AddOutlinedCube(Transform* parent, Vector3 position, const render::MaterialPtr& body,
                     const render::MaterialPtr& outline) {
    GameObject* cube = GameObject::Create("Cube", parent);
    cube->transform()->SetLocalPosition(position);
    GameObject* shape = GameObject::Create("Shape", cube->transform());
    shape->transform()->SetLocalScale(Vector3::one() * (kBrick - kOutline));
    AddRenderer(shape, body);
    const float h = (kBrick - kOutline) * 0.5f;
    const float length = kBrick;
    for (int axis = 0; axis < 3; ++axis) {
        for (int corner = 0; corner < 4; ++corner) {
            float a = (corner & 1) ? h : -h;
            float b = (corner & 2) ? h : -h;
            Vector3 offset = axis == 0 ? Vector3{0, a, b} : axis == 1 ? Vector3{a, 0, b} : Vector3{a, b, 0};
            Vector3 scale = axis == 0 ? Vector3{length, kOutline, kOutline}
                          : axis == 1 ? Vector3{kOutline, length, kOutline}
                                      : Vector3{kOutline, kOutline, length};
            GameObject* edge = GameObject::Create("Edge", cube->transform());
            edge->transform()->SetLocalPosition(offset);
            edge->transform()->SetLocalScale(scale);
            AddRenderer(edge, outline);
        }
    }
}

void BuildCamera() {
    GameObject* camera = GameObject::Create("Main Camera");
    // Looks down at the column's middle from above its side, so the top reads as well as the faces.
    const Quaternion pitch = Quaternion::Euler(24.0f, 0, 0);
    const Vector3 target{0, 1.45f, 0};
    camera->transform()->SetPosition(target - pitch * Vector3::forward() * 10.0f);
    camera->transform()->SetRotation(pitch);
    auto* component = camera->AddComponent<render::CameraComponent>();
    component->orthographicSize = 2.9f;
}

void BuildColumn() {
    const std::array<Color, 4> colors = {*Color::FromHex("#FF6B6B"), *Color::FromHex("#4ECDC4"),
                                         *Color::FromHex("#FFD166"), *Color::FromHex("#9B5DE5")};
    std::array<render::MaterialPtr, 4> bodies;
    std::array<render::MaterialPtr, 4> outlines;
    for (size_t i = 0; i < colors.size(); ++i) {
        bodies[i] = render::Material::Create(colors[i]);
        outlines[i] = render::Material::Create(Color::Lerp(colors[i], Color::black(), 0.55f));
    }
    GameObject* column = GameObject::Create("Column");
    column->transform()->SetPosition(Vector3{0, 0.2f, 0});
    column->transform()->SetRotation(Quaternion::Euler(0, 35.0f, 0));
    column->AddComponent<Spinner>();
    const int layers = 16;
    for (int layer = 0; layer < layers; ++layer) {
        for (int cell = 0; cell < 4; ++cell) {
            float x = (cell & 1) ? kBrick * 0.5f : -kBrick * 0.5f;
            float z = (cell & 2) ? kBrick * 0.5f : -kBrick * 0.5f;
            size_t colour = static_cast<size_t>((layer / 2 + cell) % 4);
            AddOutlinedCube(column->transform(), Vector3{x, layer * kBrick, z}, bodies[colour], outlines[colour]);
        }
    }
    auto floorMaterial = render::Material::Create(*Color::FromHex("#2B2D42"));
    GameObject* floor = GameObject::Create("Floor", column->transform());
    floor->transform()->SetLocalPosition(Vector3{0, -kBrick * 0.5f - 0.06f, 0});
    floor->AddComponent<render::MeshRenderer>(
        render::SharedMeshes().Get("floor-disc", [] { return render::MeshBuilder::Cylinder(0.55f, 0.1f, 48); }),
        floorMaterial);
}

}  // namespace

void BuildGameScene() {
    static render::GradientBackground background(*Color::FromHex("#1D2B53"), *Color::FromHex("#7E5BA6"));
    if (auto* system = render::RenderSystem::Current()) system->SetBackground(&background);
    BuildCamera();
    BuildColumn();
}

}  // namespace app
