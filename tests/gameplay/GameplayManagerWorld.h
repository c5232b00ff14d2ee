/*
 * Builds a small game scene in code, so that tests can run a GameplayManager against real stack,
 * figure and physics objects with the screens and mode replaced by recorders. SetUp clears
 * process-wide state, adds the render and tween systems, then makes the camera, theme and field.
 * The manager comes later, when a test calls MakeManager, so saved values and remote values can be
 * set first. Time then moves only through Step and the base class's frame and input helpers.
 * TearDown takes the world down before the systems it uses, and clears the process-wide state
 * again for the next test.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "config/FlexValues.h"
#include "consent/GDPR.h"
#include "engine/GameObject.h"
#include "engine/StoredSettings.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "gameplay/Brick.h"
#include "gameplay/Figure.h"
#include "gameplay/GameplayManager.h"
#include "gameplay/PoolManager.h"
#include "gameplay/Stack.h"
#include "modes/GameMode.h"
#include "physics/BoxCollider.h"
#include "physics/Physics.h"
#include "render/Material.h"
#include "render/MeshBuilder.h"
#include "render/Renderer.h"
#include "render/scene/CameraComponent.h"
#include "render/scene/MeshRenderer.h"
#include "render/scene/RenderSystem.h"
#include "storage/DataStorage.h"
#include "support/FakeRemoteValues.h"
#include "support/GameplayStatics.h"
#include "support/TestWorld.h"
#include "themes/ThemeCatalog.h"
#include "themes/ThemeManager.h"
#include "tween/TweenManager.h"
#include "tween/TweenSystem.h"
#include "ui/UIRoot.h"

// The screens as the manager sees them: every call it makes is written down; a loss
// keeps its callbacks for the test to choose continue or game over.
class RecordingUIRoot : public UIRoot {
public:
    // Step numbers in the order they were reported, so back() is the latest one.
    std::vector<int> steps;
    int pauseMenus = 0;
    int hiddenPauseMenus = 0;
    int callouts = 0;
    int losses = 0;
    Callback continueCallback;
    Callback gameOverCallback;

    void OnStepChanged(int step) override { steps.push_back(step); }
    void ShowPauseMenu() override { ++pauseMenus; }
    void HidePauseMenu() override { ++hiddenPauseMenus; }
    void ShowCallout() override { ++callouts; }
    // Neither callback runs here, so the manager stays waiting until a test invokes one. A second
    // loss overwrites the callbacks of the first. The unnamed int and bool are dropped.
    void Loose(int, Callback callbackContinue, Callback callbackGameover, bool) override {
        ++losses;
        continueCallback = std::move(callbackContinue);
        gameOverCallback = std::move(callbackGameover);
    }
};

// A mode with no rules of its own: a game is in progress between StartNewGame and the
// game over, and the level is whatever the test says.
class PlainMode : public GameMode {
public:
    // Feeds both level getters below, so one write changes the level for play and for figure
    // choice together.
    int level = 1;
    int starts = 0;
    int saves = 0;
    // Outlives the mode object, for checks after the scene is gone.
    static inline int savesTotal = 0;

    int levelCurrent() const override { return level; }
    int levelCurrentForFigures() const override { return level; }
    float levelProgress() const override { return 0.0f; }
    void StartNewGame() override {
        ++starts;
        isGameInProgress = true;
    }
    // Nothing is stored. The per-object count goes with the mode, while the static total is shared
    // by every PlainMode in the process.
    void SaveState() override {
        ++saves;
        ++savesTotal;
    }
    void LooseGameConfirm() override { isGameInProgress = false; }
};

// A game scene built in code: camera and null renderer (so brick visibility is real),
// one plain theme, a container holding a stack whose floor top is at kFloorY, the two
// border lines, and figure templates made of single bricks on the 0.2 grid.
class GameplayManagerWorld : public TestWorld {
protected:
    // Height of the floor's top face, not of its centre; BuildField offsets the collider to match.
    static constexpr float kFloorY = -5.0f;
    static constexpr float kSpawnY = 0.0f;
    // One frame lasts exactly one fixed timestep, so Step(n) advances n equal slices of time.
    static constexpr float kStep = engine::Time::kFixedDeltaTime;

    // Run state is cleared before the settings open, so values cached by an earlier test don't mix
    // with this test's data directory. A failed ASSERT_TRUE returns from this method only, not
    // from the method that called it.
    void OpenStores() override {
        Zentro::DataStorage::ResetRunState();
        ASSERT_TRUE(engine::StoredSettings::Instance().Open(dataDir()));
    }
    void CloseStores() override {
        Zentro::DataStorage::ResetRunState();
        engine::StoredSettings::Instance().Close();
    }

    // The base SetUp must come first, because the lines after it use engine().
    void SetUp() override {
        TestWorld::SetUp();
        ResetStatics();
        renderSystem = std::make_unique<render::RenderSystem>(std::make_unique<render::NullRenderer>(), nullptr, 800,
                                                              600);
        engine().AddSystem(*renderSystem);
        // The default tween manager is shared by the whole process, so tweens left over from
        // elsewhere are killed before this world starts to drive it.
        tween::TweenManager::Default().KillAll();
        engine().AddSystem(tweenSystem);
        BuildCamera();
        BuildTheme();
        BuildField();
        // The fixture keeps its own pointer to the source it hands over, so a test can go on
        // changing remote values after Setup.
        remote = std::make_shared<FakeRemoteValues>();
        Zentro::FlexValues::Setup({remote});
    }

    // The engine was given the render system by reference, so the world goes down first and the
    // system is released only afterwards. The pool and the gameplay statics outlive any one world,
    // so they are cleared by hand at the end.
    void TearDown() override {
        TestWorld::TearDown();
        renderSystem.reset();
        tween::TweenManager::Default().KillAll();
        Zentro::FlexValues::ResetAll();
        PoolManager::Reset();
        ResetStatics();
    }

    // Consent is set to Accepted because the manager ignores gestures while the state is None; a
    // test of that case sets None after SetUp.
    static void ResetStatics() {
        ResetGameplayStatics();
        Zentro::GDPR::SetState(Zentro::GDPR::State::Accepted);
    }

    void BuildCamera() {
        camera = engine::GameObject::Create("Camera");
        camera->transform()->SetPosition({0.0f, -3.0f, -10.0f});
        camera->AddComponent<render::CameraComponent>()->orthographicSize = 6.0f;
    }

    // The single entry is always unlocked, so no saved progress is needed to use it. Particles and
    // the one prop are given default-constructed values, which leaves them present but plain.
    void BuildTheme() {
        ThemeCatalog catalog;
        ThemeEntry entry;
        entry.name = "Plain";
        entry.themeName = "Plain";
        entry.unlockedAlways = true;
        entry.colors = {{0.9f, 0.3f, 0.3f, 1.0f}, {0.3f, 0.8f, 0.4f, 1.0f}, {0.3f, 0.5f, 0.9f, 1.0f}};
        entry.bordersScale = 1.5f;
        entry.props = {ThemeMeshPart{}};
        entry.brickParticles = render::ParticleBurstDef{};
        entry.figureParticles = render::ParticleBurstDef{};
        catalog.themes.push_back(entry);
        ThemeManager::Create(catalog);
    }

    static engine::GameObject* MakeBorder(const std::string& name, engine::Transform* parent, float y) {
        engine::GameObject* border = engine::GameObject::Create(name, parent);
        border->transform()->SetPosition({0.0f, y, 0.0f});
        auto mesh = std::make_shared<const render::Mesh>(render::MeshBuilder::Box({2.0f, 0.02f, 0.02f}));
        border->AddComponent<render::MeshRenderer>(mesh, render::Material::Create(engine::Color::white(), false));
        return border;
    }

    // The nesting decides what moves together: the floor and the bottom border hang under the
    // stack and rise with it, while the top border hangs under the container and stays at the
    // spawn height.
    void BuildField() {
        containerObject = engine::GameObject::Create("Container");
        containerNextObject = engine::GameObject::Create("ContainerNext");
        containerNextObject->transform()->SetPosition({-2.0f, 1.0f, 0.0f});
        stackObject = engine::GameObject::Create("Stack", containerObject->transform());
        stack = stackObject->AddComponent<Stack>();
        floor = engine::GameObject::Create("Floor", stackObject->transform());
        floor->SetTag(Stack::FLOOR_TAG);
        floor->transform()->SetPosition({0.0f, kFloorY, 0.0f});
        auto* collider = floor->AddComponent<physics::BoxCollider>();
        // The floor object sits at -5, the box centre is 0.5 lower and the box is 1 high, so it
        // spans -6 to -5 and its top face is at kFloorY.
        collider->SetCenter({0.0f, -0.5f, 0.0f});
        collider->SetSize({4.0f, 1.0f, 4.0f});
        stack->floor = floor;
        borderTop = MakeBorder("BorderTop", containerObject->transform(), kSpawnY);
        borderBottom = MakeBorder("BorderBottom", stackObject->transform(), -4.0f);
    }

    // Single-brick figure templates by name; "Domino" has two bricks side by side.
    static engine::Template FigureTemplate(const std::string& name, std::vector<engine::Vector3> bricks) {
        // The brick list is captured by copy, because the template may build figures long after
        // the caller's vector is gone. Figure is added last, when its bricks already exist as
        // children.
        return engine::Template(name, [bricks](engine::GameObject& root) {
            for (const engine::Vector3& local : bricks) {
                engine::GameObject* brick = engine::GameObject::Create("Brick", root.transform());
                brick->transform()->SetLocalPosition(local);
                brick->AddComponent<Brick>();
            }
            root.AddComponent<Figure>();
        });
    }

    // The manager wakes with the fields set, as the scene builder makes it.
    GameplayManager* MakeManager(std::vector<FigureObject> figures = {{"Single", 1, -1}},
                                 std::function<void(GameplayManager&)> configure = {}) {
        ui = engine::GameObject::Create("UI")->AddComponent<RecordingUIRoot>();
        engine::GameObject* modeObject = engine::GameObject::Create("Mode");
        mode = modeObject->AddComponent<PlainMode>();
        mode->config.figures = std::move(figures);
        engine::GameObject* object = engine::GameObject::Create("Gameplay");
        // With the object inactive, adding the component does not wake the manager; that waits for
        // SetActive(true) below, after configure has made its changes.
        object->SetActive(false);
        manager = object->AddComponent<GameplayManager>();
        manager->gameModeClassic = mode;
        manager->container = containerObject->transform();
        manager->containerNext = containerNextObject->transform();
        manager->stack = stack;
        manager->spawnY = kSpawnY;
        manager->spriteBorderTop = borderTop;
        manager->spriteBorderBottom = borderBottom;
        // Offsets of 0.1 put a brick in the centre of a 0.2 cell beside the axis. Domino's bricks
        // at x -0.1 and 0.1 therefore fill two neighbouring cells.
        manager->figurePrefabs = {FigureTemplate("Single", {{-0.1f, 0.0f, -0.1f}}),
                                  FigureTemplate("Domino", {{-0.1f, 0.0f, -0.1f}, {0.1f, 0.0f, -0.1f}}),
                                  FigureTemplate("TutorialA", {{-0.1f, 0.0f, -0.1f}}),
                                  FigureTemplate("TutorialB", {{0.1f, 0.0f, 0.1f}})};
        // Picks the tutorial shapes by index, so TutorialA and TutorialB must stay third and
        // fourth in the list above.
        manager->ftueShapePrefabs = {manager->figurePrefabs[2], manager->figurePrefabs[3]};
        // With both speeds at zero the stack starts at rest; a test that wants it to rise sets
        // speedTarget itself.
        manager->speedTarget = 0.0f;
        manager->speed = 0.0f;
        // Runs after the defaults, so it can override any of them. An empty function is skipped,
        // since calling one would throw.
        if (configure) configure(*manager);
        object->SetActive(true);
        return manager;
    }

    // Call it before MakeManager if the manager should wake with the tutorial already behind it.
    static void PassTutorial() { Zentro::DataStorage::SetInt(GameplayManager::FTUE_PASSED, 1, false); }

    // A resting single-brick figure of the tower, its brick centred at the given world point.
    Figure* MakeTowerBrick(engine::Vector3 centre) {
        // The brick is left at its parent's origin, unlike the template bricks with their 0.1
        // offsets, so the given point is the brick's centre as well as the figure's. Kinematic
        // keeps physics from pulling it down.
        engine::GameObject* object = engine::GameObject::Create("Figure", stackObject->transform());
        object->transform()->SetPosition(centre);
        engine::GameObject* brick = engine::GameObject::Create("Brick", object->transform());
        brick->AddComponent<Brick>();
        Figure* figure = object->AddComponent<Figure>();
        figure->SetKinematic(true);
        return figure;
    }

    // Rays cast by one tower check, from asking for it to the step that runs it.
    std::uint64_t RaysOfATowerCheck() {
        // CheckTower only asks for the check and the next step performs it. The query counter is
        // cumulative, so the difference is taken; it includes every query made in that step.
        const std::uint64_t before = physics::Physics::DefaultWorld().queryCount();
        manager->CheckTower();
        Step(1);
        return physics::Physics::DefaultWorld().queryCount() - before;
    }

    // The four quadrant cells of the layer whose centres are at height y.
    std::vector<Figure*> MakeLayer(float y) {
        // Cells come back with x changing fastest: (-,-), (+,-), (-,+), (+,+) in x and z.
        std::vector<Figure*> layer;
        for (engine::Vector3 cell : {engine::Vector3{-0.1f, y, -0.1f}, engine::Vector3{0.1f, y, -0.1f},
                                     engine::Vector3{-0.1f, y, 0.1f}, engine::Vector3{0.1f, y, 0.1f}}) {
            layer.push_back(MakeTowerBrick(cell));
        }
        return layer;
    }

    // Bricks are 0.2 high, so the first centre is half a brick above the floor: layer 0 is at -4.9
    // and layer 3 at -4.3.
    static float LayerCentre(int layer) { return kFloorY + 0.1f + 0.2f * static_cast<float>(layer); }

    // An object marked for destruction can still be reachable through its handle, so both the
    // handle and the mark are checked.
    static bool Alive(const engine::Handle<Figure>& figure) { return figure && !figure->isDestroying(); }

    void Step(int steps = 1) { RunFrames(steps, kStep); }

    std::shared_ptr<FakeRemoteValues> remote;
    std::unique_ptr<render::RenderSystem> renderSystem;
    tween::TweenSystem tweenSystem;
    // The raw pointers below don't own anything; the objects belong to the engine's scene. The ui,
    // mode and manager pointers stay null until MakeManager runs.
    engine::GameObject* camera = nullptr;
    engine::GameObject* containerObject = nullptr;
    engine::GameObject* containerNextObject = nullptr;
    engine::GameObject* stackObject = nullptr;
    engine::GameObject* floor = nullptr;
    engine::GameObject* borderTop = nullptr;
    engine::GameObject* borderBottom = nullptr;
    Stack* stack = nullptr;
    RecordingUIRoot* ui = nullptr;
    PlainMode* mode = nullptr;
    GameplayManager* manager = nullptr;
};
