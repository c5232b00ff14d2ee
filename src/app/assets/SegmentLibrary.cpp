/*
 * Builds tower segments as Stack templates, each a floor with pre-built figures placed above it.
 * The constructor resolves figure names once and stores the result inside each builder, so making
 * a segment needs neither the figure library nor the definitions. The same builders are kept
 * twice: wrapped as named templates, and raw so that AnySegment can run a drawn one on a root that
 * already exists.
 */
#include "app/assets/SegmentLibrary.h"

#include <memory>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "gameplay/Brick.h"
#include "gameplay/Figure.h"
#include "gameplay/Stack.h"
#include "physics/BoxCollider.h"
#include "render/Material.h"
#include "render/MeshBuilder.h"
#include "render/scene/MeshRenderer.h"
#include "render/scene/SharedMeshes.h"

namespace app {

namespace {

struct PlacedFigure {
    engine::Template figure;
    SegmentFigure placement;
};

// An unknown name drops that figure alone and the segment is still built. Resolving ahead of time
// means the error is logged once per placement, not each time a segment is made.
std::vector<PlacedFigure> ResolveFigures(const FigureLibrary& figures, const SegmentDefinition& segment) {
    std::vector<PlacedFigure> placed;
    for (const SegmentFigure& placement : segment.figures) {
        if (auto figure = figures.Find(placement.templateName)) {
            placed.push_back({*figure, placement});
        } else {
            engine::Log::Error("segments.json: segment " + segment.name + " names the unknown figure " +
                               placement.templateName + "; that figure is left out");
        }
    }
    return placed;
}

void PlaceFigures(engine::GameObject& root, const std::vector<PlacedFigure>& figures) {
    for (const PlacedFigure& entry : figures) {
        engine::GameObject* object = engine::Instantiate(entry.figure, root.transform());
        object->transform()->SetLocalPosition(entry.placement.position);
        // Flip goes about x and yaw about y, the same argument order as PlayerOrientations uses,
        // so placed figures take orientations a player could give.
        object->transform()->SetLocalRotation(engine::Quaternion::Euler(entry.placement.flip, entry.placement.yaw, 0));
        // The colour is set on the new instance, so two placements of one template can differ in
        // colour.
        if (auto* figure = object->GetComponent<Figure>()) figure->colorIndex = entry.placement.color;
    }
}

const render::MaterialPtr& FloorMaterial() {
    // Created on first use and shared by the floors built afterwards. The dereference relies on
    // the literal being a valid colour.
    static const render::MaterialPtr material = render::Material::Create(*engine::Color::FromHex("#2B2D42"));
    return material;
}

}  // namespace

SegmentLibrary::SegmentLibrary(const FigureLibrary& figures, std::vector<SegmentDefinition> definitions)
    : definitions_(std::move(definitions)) {
    // Iterates the member, as the parameter was moved into it.
    for (const SegmentDefinition& segment : definitions_) {
        engine::Template::Builder builder = [height = segment.height,
                                             placed = ResolveFigures(figures, segment)](engine::GameObject& root) {
            BuildFloor(root, height);
            PlaceFigures(root, placed);
        };
        // The copy must be stored before the next line moves the builder into the template.
        builders_.push_back(builder);
        segments_.emplace_back(segment.name, std::move(builder));
    }
}

SegmentLibrary SegmentLibrary::Load(const FigureLibrary& figures, const std::filesystem::path& file) {
    return SegmentLibrary(figures, ParseSegmentDefinitions(ReadTextFile(file.string())));
}

// Expects a root without a Stack, since it adds one, and leaves the stack's floor pointer set for
// later users.
void SegmentLibrary::BuildFloor(engine::GameObject& root, int height) {
    auto* stack = root.AddComponent<Stack>();
    stack->height = height;
    engine::GameObject* floor = engine::GameObject::Create("Floor", root.transform());
    floor->SetTag(Stack::FLOOR_TAG);
    // The floor's height is a brick below the lowest layer's centre, which is where a
    // falling figure's brick comes to rest on it.
    floor->transform()->SetLocalPosition(engine::Vector3{0, -Brick::BRICK_SIZE * static_cast<float>(height), 0});
    auto* collider = floor->AddComponent<physics::BoxCollider>();
    collider->SetSize(engine::Vector3{FLOOR_RADIUS * 2, Brick::BRICK_SIZE, FLOOR_RADIUS * 2});
    collider->SetTag(Stack::FLOOR_TAG);
    engine::GameObject* visual = engine::GameObject::Create("FloorVisual", floor->transform());
    visual->transform()->SetLocalPosition(engine::Vector3{0, Brick::BRICK_SIZE * 0.25f, 0});
    visual->AddComponent<render::MeshRenderer>(
        render::SharedMeshes().Get("floor-disc",
                                   [] { return render::MeshBuilder::Cylinder(FLOOR_RADIUS, Brick::BRICK_SIZE * 0.5f, 48); }),
        FloorMaterial());
    stack->floor = floor;
}

engine::Template SegmentLibrary::AnySegment(uint32_t seed) const {
    // The generator is held by shared pointer so that copies of this builder carry on one sequence
    // instead of each replaying it from the seed.
    auto random = std::make_shared<engine::Random>(static_cast<int32_t>(seed));
    return engine::Template("Stack", [random, builders = builders_](engine::GameObject& root) {
        // Without any segment there is no valid index to draw, so a bare floor one layer down
        // stands in.
        if (builders.empty()) {
            BuildFloor(root, 1);
            return;
        }
        builders[static_cast<size_t>(random->Next(0, static_cast<int32_t>(builders.size())))](root);
    });
}

engine::Template SegmentLibrary::EmptySegment() {
    return engine::Template("Stack", [](engine::GameObject& root) { BuildFloor(root, 1); });
}

}  // namespace app
