/*
 * Builds the game scene: a gradient background, an orthographic camera, a slowly turning column of
 * outlined cubes, and an overlay with a title and a button. BuildGameScene is the way in, and it
 * makes the column before the overlay because the button's handler needs the column to punch.
 * Cubes and their bars use one box mesh and differ by scale and material. Once the scene is built,
 * motion here comes from the spinner on the column and from the punches that a press starts.
 */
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
#include "render/ui/Button.h"
#include "render/ui/IconImage.h"
#include "render/ui/Image.h"
#include "render/ui/Label.h"
#include "render/ui/UIObjects.h"
#include "tween/TransformTweens.h"

namespace app {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

// Both the grid step and the full width of an outlined cube, bars included, so neighbouring cubes
// touch without overlapping.
constexpr float kBrick = 0.2f;
constexpr float kOutline = 0.018f;

// Turns its object about the vertical axis at a steady rate.
class Spinner final : public engine::Component {
public:
    float degreesPerSecond = 20.0f;

protected:
    void Update() override {
        // Scaling by the frame's time keeps the rate the same at any frame rate: at 20 degrees per
        // second a full turn takes 18 seconds.
        transform()->Rotate(Vector3{0, degreesPerSecond * engine::Time::deltaTime(), 0});
    }
};

// Bodies and bars ask for the mesh under the same name, so its size must stay one unit: callers
// set the real size through the object's scale.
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
    // The body is one bar thickness smaller than the cell, 0.2 - 0.018 = 0.182, which leaves room
    // for the bars to stand out by half their thickness on each side.
    shape->transform()->SetLocalScale(Vector3::one() * (kBrick - kOutline));
    AddRenderer(shape, body);
    // Half the body, 0.091, so each bar is centred on a body edge. Its outer side then lies at
    // 0.091 + 0.009 = 0.1, exactly half a cell.
    const float h = (kBrick - kOutline) * 0.5f;
    // Bars run the whole cell, not just the body's 0.182, so the three that meet at a corner fill
    // it without a notch.
    const float length = kBrick;
    for (int axis = 0; axis < 3; ++axis) {
        // The two low bits of the corner number pick the signs of the offsets across the axis:
        // corner 2 gives a = -h and b = +h. Four corners on three axes make the twelve edges.
        for (int corner = 0; corner < 4; ++corner) {
            float a = (corner & 1) ? h : -h;
            float b = (corner & 2) ? h : -h;
            Vector3 offset = axis == 0 ? Vector3{0, a, b} : axis == 1 ? Vector3{a, 0, b} : Vector3{a, b, 0};
            Vector3 scale = axis == 0 ? Vector3{length, kOutline, kOutline}
                          : axis == 1 ? Vector3{kOutline, length, kOutline}
                                      : Vector3{kOutline, kOutline, length};
            // Bars hang from the unscaled cube object, not from the shape, whose 0.182 scale would
            // shrink their offsets and sizes too.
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
    // The cubes reach from y 0.1 to 2.9 in the world, so their middle is 1.5 and this point lies
    // just above it.
    const Vector3 target{0, 1.55f, 0};
    // Stepping back along the view direction keeps the target in the centre of the picture at any
    // pitch. The projection is orthographic, so the distance of 10 does not change how large the
    // column looks.
    camera->transform()->SetPosition(target - pitch * Vector3::forward() * 10.0f);
    camera->transform()->SetRotation(pitch);
    auto* component = camera->AddComponent<render::CameraComponent>();
    component->orthographicSize = 2.9f;
}

GameObject* BuildColumn();

// Returns the new label so that a caller can set more on it, as the button's caption does with
// bold.
uikit::Label* AddLabel(uikit::RectTransform* parent, const std::string& text, float size, engine::Vector2 anchor,
                       engine::Vector2 boxSize, engine::Vector2 position) {
    auto* rect = uikit::CreateUIObject("Label", parent);
    rect->Place(anchor, boxSize, position);
    auto* label = rect->gameObject()->AddComponent<uikit::Label>();
    label->text = text;
    label->fontSize = size;
    return label;
}

// The title and a button that punches the column when pressed.
void BuildOverlay(GameObject* column) {
    uikit::Canvas* canvas = uikit::CreateCanvas("Canvas");
    auto* root = canvas->GetComponent<uikit::RectTransform>();
    AddLabel(root, "<size=120><color=#FFD166>TURN</color>STACK</size><br>turn, flip and drop", 56, {0.5f, 1.0f},
             {1000, 300}, {0, -170});

    auto* buttonRect = uikit::CreateUIObject("Button", root);
    buttonRect->Place({0.5f, 0.0f}, {520, 160}, {0, 220});
    auto* panel = buttonRect->gameObject()->AddComponent<uikit::Image>();
    panel->shape = render::SpriteShape::RoundedRect;
    // Half of the panel's height of 160, which makes the ends of the button full half circles.
    panel->cornerRadius = 80;
    panel->color = *Color::FromHex("#FF6B6B");
    auto* button = buttonRect->gameObject()->AddComponent<uikit::Button>();

    auto* iconRect = uikit::CreateUIObject("Icon", buttonRect);
    iconRect->Place({0.0f, 0.5f}, {90, 90}, {110, 0});
    iconRect->gameObject()->AddComponent<uikit::IconImage>()->icon = uikit::Icon::Play;
    // Shifted 40 to the right of the button's centre to leave room for the icon at the left edge.
    AddLabel(buttonRect, "PLAY", 72, {0.5f, 0.5f}, {300, 120}, {40, 0})->bold = true;

    // The handler keeps a handle instead of a plain pointer, so a press after the column is gone
    // skips its punch while the button still gets its own.
    engine::Handle<GameObject> target(column);
    button->onClick.Add(button, [target, buttonRect] {
        if (GameObject* c = target.get()) tween::DOPunchScale(c->transform(), Vector3{0.15f, 0.15f, 0.15f}, 0.5f);
        // The panel is flat, so z is left out of the punch.
        tween::DOPunchScale(buttonRect->transform(), Vector3{0.12f, 0.12f, 0}, 0.35f);
    });
}

GameObject* BuildColumn() {
    // Each result is dereferenced at once, so these literals must stay well-formed colours.
    const std::array<Color, 4> colors = {*Color::FromHex("#FF6B6B"), *Color::FromHex("#4ECDC4"),
                                         *Color::FromHex("#FFD166"), *Color::FromHex("#9B5DE5")};
    std::array<render::MaterialPtr, 4> bodies;
    std::array<render::MaterialPtr, 4> outlines;
    for (size_t i = 0; i < colors.size(); ++i) {
        bodies[i] = render::Material::Create(colors[i]);
        // Going 55 percent of the way to black gives each outline a darker shade of its own body
        // colour.
        outlines[i] = render::Material::Create(Color::Lerp(colors[i], Color::black(), 0.55f));
    }
    GameObject* column = GameObject::Create("Column");
    column->transform()->SetPosition(Vector3{0, 0.2f, 0});
    column->transform()->SetRotation(Quaternion::Euler(0, 35.0f, 0));
    column->AddComponent<Spinner>();
    const int layers = 14;
    for (int layer = 0; layer < layers; ++layer) {
        for (int cell = 0; cell < 4; ++cell) {
            // Bit 0 of the cell picks the side in x and bit 1 the side in z: cell 2 sits at x
            // -0.1, z +0.1. The four cells surround the column's axis, so it turns about its own
            // middle.
            float x = (cell & 1) ? kBrick * 0.5f : -kBrick * 0.5f;
            float z = (cell & 2) ? kBrick * 0.5f : -kBrick * 0.5f;
            // Two layers in a row share a colour, and each next pair moves on by one cell. Layer
            // 5, cell 3 gives (2 + 3) % 4 = 1, the second colour.
            size_t colour = static_cast<size_t>((layer / 2 + cell) % 4);
            AddOutlinedCube(column->transform(), Vector3{x, layer * kBrick, z}, bodies[colour], outlines[colour]);
        }
    }
    auto floorMaterial = render::Material::Create(*Color::FromHex("#2B2D42"));
    GameObject* floor = GameObject::Create("Floor", column->transform());
    // The lowest cubes end at local y -0.1, so the disc's centre lies 0.06 below them. As a child
    // of the column it turns with it.
    floor->transform()->SetLocalPosition(Vector3{0, -kBrick * 0.5f - 0.06f, 0});
    floor->AddComponent<render::MeshRenderer>(
        render::SharedMeshes().Get("floor-disc", [] { return render::MeshBuilder::Cylinder(0.55f, 0.1f, 48); }),
        floorMaterial);
    return column;
}

}  // namespace

void BuildGameScene() {
    // The render system is handed a pointer to this object, so it is static to outlive the call.
    // Without a current render system the background is skipped and the rest is still built.
    static render::GradientBackground background(*Color::FromHex("#1D2B53"), *Color::FromHex("#7E5BA6"));
    if (auto* system = render::RenderSystem::Current()) system->SetBackground(&background);
    BuildCamera();
    BuildOverlay(BuildColumn());
}

}  // namespace app
