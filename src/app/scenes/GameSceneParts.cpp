#include "app/scenes/GameSceneParts.h"

#include <cmath>

#include "app/scenes/GameScene.h"
#include "app/scenes/GameSceneCelebration.h"
#include "app/scenes/PreviewFrameVisibility.h"
#include "engine/math/Color.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "gameplay/GameplayManager.h"
#include "render/Material.h"
#include "render/MeshBuilder.h"
#include "render/scene/CameraComponent.h"
#include "render/scene/MeshRenderer.h"
#include "render/scene/ParticleEmitter.h"
#include "render/scene/SharedMeshes.h"

namespace app {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

constexpr float kBorderRadius = 0.42f;
constexpr float kBorderThickness = 0.014f;
constexpr float kPreviewFrameRadius = 0.5f;
// The preview's place beside the view's centre for the default camera size (upper
// left on screen); it scales with the size so it keeps its spot.
// The preview's place for a view of orthographic size 5.6; it scales with the size,
// as the default view places it.
const Vector3 kPreviewOffset{-1.66f, 1.48f, 4.0f};
constexpr float kPreviewOffsetSize = 5.6f;

render::MeshPtr BorderRing() {
    return render::SharedMeshes().Get("border-ring", [] {
        return render::MeshBuilder::Torus(kBorderRadius, kBorderThickness, 48, 8);
    });
}

// Borders blink by changing their material's colour, so each has a material of its own.
GameObject* MakeBorder(const char* name, Transform* parent, float radiusScale) {
    GameObject* border = GameObject::Create(name, parent);
    border->transform()->SetLocalScale(Vector3{radiusScale, 1.0f, radiusScale});
    border->AddComponent<render::MeshRenderer>(BorderRing(), render::Material::Create(Color::white(), false));
    return border;
}

Transform* BuildCamera(float cameraSize) {
    GameObject* camera = GameObject::Create("Main Camera");
    const Quaternion pitch = Quaternion::Euler(GameSceneLayout::CAMERA_PITCH, 0, 0);
    const Vector3 target{0, ViewCenterY(cameraSize), 0};
    camera->transform()->SetPosition(target - pitch * Vector3::forward() * GameSceneLayout::CAMERA_DISTANCE);
    camera->transform()->SetRotation(pitch);
    camera->AddComponent<render::CameraComponent>()->orthographicSize = cameraSize;
    return camera->transform();
}

// The preview hangs from an unturned anchor at the point the camera looks at: a
// figure taken from the preview into the hand keeps its world orientation, so the
// preview must not inherit the camera's pitch.
GameObject* BuildPreviewFrame(float cameraSize, Transform*& containerNext) {
    GameObject* anchor = GameObject::Create("PreviewAnchor");
    anchor->transform()->SetPosition(Vector3{0, ViewCenterY(cameraSize), 0});
    const Vector3 offset = kPreviewOffset * (cameraSize / kPreviewOffsetSize);
    GameObject* next = GameObject::Create("ContainerNext", anchor->transform());
    next->transform()->SetLocalPosition(offset);
    containerNext = next->transform();
    // The frame faces the camera and stays still while the preview turns inside it.
    GameObject* frame = MakeBorder("BorderNext", anchor->transform(), kPreviewFrameRadius / kBorderRadius);
    const Quaternion facing = Quaternion::Euler(90.0f + GameSceneLayout::CAMERA_PITCH, 0, 0);
    frame->transform()->SetLocalPosition(offset + facing * Vector3{0, -0.6f, 0});
    frame->transform()->SetLocalRotation(facing);
    auto* visibility = anchor->AddComponent<PreviewFrameVisibility>();
    visibility->preview = containerNext;
    visibility->frame = frame;
    // A game shows the preview and the border lines when it starts or resumes; until
    // then (the main menu) they stay hidden.
    next->SetActive(false);
    frame->SetActive(false);
    return frame;
}

// The drop hint under the hovering figure: a short shaft and an arrow head pointing
// down the tower. The onboarding overlay draws the tapping hand itself, so the scene's
// hint is an arrow rather than a second hand.
GameObject* BuildDropHint() {
    GameObject* hint = GameObject::Create("FtueDropArrow");
    auto material = render::Material::Create(Color{1.0f, 1.0f, 1.0f, 0.85f}, false);
    GameObject* shaft = GameObject::Create("Shaft", hint->transform());
    shaft->AddComponent<render::MeshRenderer>(
        render::SharedMeshes().Get("drop-hint-shaft", [] { return render::MeshBuilder::Cylinder(0.035f, 0.22f, 16); }),
        material);
    GameObject* head = GameObject::Create("Head", hint->transform());
    head->transform()->SetLocalPosition(Vector3{0, -0.17f, 0});
    head->transform()->SetLocalRotation(Quaternion::Euler(180.0f, 0, 0));
    head->AddComponent<render::MeshRenderer>(
        render::SharedMeshes().Get("drop-hint-head", [] { return render::MeshBuilder::Cone(0.09f, 0.14f, 20); }),
        material);
    hint->SetActive(false);
    return hint;
}

render::ParticleEmitter* BuildEmitter(const char* name, Transform* parent, int count, float size, float speed) {
    GameObject* object = GameObject::Create(name, parent);
    auto* emitter = object->AddComponent<render::ParticleEmitter>();
    emitter->burst.count = count;
    emitter->burst.size = size;
    emitter->burst.minSpeed = speed * 0.5f;
    emitter->burst.maxSpeed = speed;
    emitter->burst.minLifetime = 0.4f;
    emitter->burst.maxLifetime = 0.9f;
    return emitter;
}

GameObject* BuildCelebration(Transform* camera) {
    render::ParticleEmitter* confetti = BuildEmitter("WinVFX", camera, 40, 0.09f, 4.0f);
    confetti->transform()->SetLocalPosition(Vector3{0, 1.0f, 8.0f});
    confetti->burst.colors = {*Color::FromHex("#FFD166"), *Color::FromHex("#FF6B6B"), *Color::FromHex("#4ECDC4"),
                              *Color::FromHex("#9B5DE5"), Color::white()};
    confetti->burst.spreadDegrees = 60.0f;
    confetti->burst.gravity = Vector3{0, -4.0f, 0};
    confetti->gameObject()->AddComponent<GameSceneCelebration>();
    confetti->gameObject()->SetActive(false);
    return confetti->gameObject();
}

}  // namespace

float SpawnY(float cameraSize) {
    const float viewHeight = 2.0f * cameraSize / std::cos(GameSceneLayout::CAMERA_PITCH * engine::Mathf::Deg2Rad);
    return GameplayManager::OUT_OF_SCREEN_Y + viewHeight * GameSceneLayout::SPAWN_VIEW_FRACTION;
}

float ViewCenterY(float cameraSize) {
    return GameplayManager::OUT_OF_SCREEN_Y +
           cameraSize / std::cos(GameSceneLayout::CAMERA_PITCH * engine::Mathf::Deg2Rad);
}

ScenePieces BuildScenePieces(float cameraSize) {
    ScenePieces pieces;
    pieces.camera = BuildCamera(cameraSize);
    pieces.borderNext = BuildPreviewFrame(cameraSize, pieces.containerNext);
    GameObject* container = GameObject::Create("Container");
    pieces.container = container->transform();
    pieces.borderTop = MakeBorder("BorderTop", pieces.container, 1.0f);
    pieces.borderTop->transform()->SetPosition(Vector3{0, SpawnY(cameraSize), 0});
    pieces.borderBottom = MakeBorder("BorderBottom", pieces.container, 1.0f);
    pieces.borderBottom->transform()->SetPosition(
        Vector3{0, GameSceneLayout::TOWER_TOP_Y + GameplayManager::BRICK_HEIGHT * 0.5f, 0});
    pieces.borderTop->SetActive(false);
    pieces.borderBottom->SetActive(false);
    pieces.dropHint = BuildDropHint();
    pieces.winVFX = BuildCelebration(pieces.camera);
    pieces.brickParticles = BuildEmitter("BrickParticles", pieces.container, 1, 0.12f, 2.5f);
    pieces.brickParticles->transform()->SetLocalRotation(Quaternion::Euler(-90.0f, 0, 0));
    pieces.figureParticles = BuildEmitter("FigureParticles", pieces.container, 30, 0.08f, 3.0f);
    return pieces;
}

tween::Curve GameOverSpinCurve() {
    return tween::Curve({tween::CurveKey{0.0f, 0.0f, 0.0f, 0.0f}, tween::CurveKey{1.0f, 1.0f, 0.0f, 0.0f}});
}

}  // namespace app
