#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analytics/Analytics.h"
#include "config/FlexValues.h"
#include "engine/GameObject.h"
#include "engine/StoredSettings.h"
#include "engine/Template.h"
#include "engine/World.h"
#include "gameplay/Brick.h"
#include "gameplay/Figure.h"
#include "gameplay/GameplayManager.h"
#include "gameplay/PoolManager.h"
#include "gameplay/Stack.h"
#include "modes/GameMode.h"
#include "modes/GameModeClassic.h"
#include "modes/SceneFigures.h"
#include "modes/UserProgress.h"
#include "physics/BoxCollider.h"
#include "storage/DataStorage.h"
#include "support/FakeRemoteValues.h"
#include "support/TestWorld.h"
#include "tween/TweenManager.h"
#include "tween/TweenSystem.h"
#include "ui/UIRoot.h"

// Records the calls the classic mode makes on the screens.
class RecordingUI : public UIRoot {
public:
    struct Score {
        int score, increment, best;
    };
    struct Progress {
        float progress;
        int level;
    };
    void SetScore(int score, int increment, int scoreBest) override { scores.push_back({score, increment, scoreBest}); }
    void SetLevelProgress(float progress, int currentLevel) override { progresses.push_back({progress, currentLevel}); }
    void ShowLevelUp(Callback) override { ++levelUps; }
    void ShowMainMenu() override { ++mainMenus; }
    void ShowPauseMenu() override { ++pauseMenus; }
    void ShowGameplay() override { ++gameplays; }

    std::vector<Score> scores;
    std::vector<Progress> progresses;
    int levelUps = 0, mainMenus = 0, pauseMenus = 0, gameplays = 0;
};

// A mode that is not the classic one, at a level the test picks.
class FixedLevelMode : public GameMode {
public:
    int level = 0;
    int levelCurrent() const override { return level; }
    int levelCurrentForFigures() const override { return level; }
    float levelProgress() const override { return 0.0f; }
};

// A headless game scene: a manager with its container, preview frame and borders, a
// classic mode whose segments are columns of single-brick figures, and a recording UI.
// The tutorial counts as passed unless a test says otherwise.
class ModesWorld : public TestWorld {
protected:
    static constexpr float kSpawnY = 2.0f;
    // Each segment: `figures` single bricks in one column above its floor; the root
    // sits at the top, the floor `figures` bricks below it.
    static engine::Template SegmentTemplate(int figures) {
        return engine::Template("Segment" + std::to_string(figures), [figures](engine::GameObject& root) {
            auto* stack = root.AddComponent<Stack>();
            stack->height = figures;
            float floorY = -0.2f * static_cast<float>(figures);
            engine::GameObject* floor = engine::GameObject::Create("Floor", root.transform());
            floor->SetTag(Stack::FLOOR_TAG);
            floor->transform()->SetLocalPosition({0.0f, floorY, 0.0f});
            auto* collider = floor->AddComponent<physics::BoxCollider>();
            collider->SetCenter({0.0f, -0.5f, 0.0f});
            collider->SetSize({4.0f, 1.0f, 4.0f});
            stack->floor = floor;
            for (int i = 0; i < figures; ++i) {
                engine::GameObject* figure = engine::GameObject::Create("Figure", root.transform());
                figure->transform()->SetLocalPosition({0.0f, floorY + 0.1f + 0.2f * static_cast<float>(i), 0.0f});
                engine::GameObject* brick = engine::Instantiate(BrickTemplate(), figure->transform());
                brick->transform()->SetLocalPosition({-0.1f, 0.0f, -0.1f});
                figure->AddComponent<Figure>()->SetColor(i % 3);
            }
        });
    }

    static const engine::Template& BrickTemplate() {
        static const engine::Template brick("Brick", [](engine::GameObject& root) {
            root.AddComponent<Brick>();
            root.AddComponent<physics::BoxCollider>()->SetSize({0.2f, 0.2f, 0.2f});
        });
        return brick;
    }

    void OpenStores() override {
        engine::StoredSettings::Instance().Open(dataDir());
        engine::StoredSettings::Instance().DeleteAll();
        ResetServices();
        tween::TweenManager::Default().KillAll();
        engine().AddSystem(tweenSystem);
        values = std::make_shared<FakeRemoteValues>();
        Zentro::FlexValues::Setup({values});
    }

    void CloseStores() override {
        tween::TweenManager::Default().KillAll();
        ResetServices();
        engine::StoredSettings::Instance().DeleteAll();
        engine::StoredSettings::Instance().Close();
    }

    static void ResetServices() {
        Zentro::FlexValues::ResetAll();
        Zentro::DataStorage::ResetRunState();
        Zentro::Analytics::Analytics::ResetRunState();
        GameModeClassic::ClearProgressCache();
        GameModeClassic::timeBetweenAds = 0.0f;
        GameModeClassic::timeLastAds = 0.0f;
        GameplayManager::gameId = 0;
        GameplayManager::levelPrevious = 0;
        GameplayManager::startNewGame = false;
        Figure::figureIndex = 0;
        Figure::previousColorIndex = -1;
        Brick::counter = 0;
        PoolManager::Reset();
        UserProgress::Init();
    }

    // The scene, woken as the scene builder would: every field set before Awake.
    void BuildScene(int towerFigures = 8, int segmentFigures = 8) {
        BuildField<RecordingUI>();
        mode = engine::GameObject::Create("GameModeClassic")->AddComponent<GameModeClassic>();
        mode->stackPrefab = SegmentTemplate(segmentFigures);
        mode->brickPrefab = BrickTemplate();
        WakeManager(towerFigures);
    }

    // The tutorial passed, the recording UI and the containers with their borders.
    template <typename UI>
    UI* BuildField() {
        Zentro::DataStorage::SetInt(GameplayManager::FTUE_PASSED, 1, false);
        UI* made = engine::GameObject::Create("UI")->AddComponent<UI>();
        ui = made;
        container = engine::GameObject::Create("Container");
        containerNext = engine::GameObject::Create("ContainerNext");
        borderTop = engine::GameObject::Create("BorderTop", container->transform());
        borderTop->transform()->SetPosition({0.0f, kSpawnY, 0.0f});
        borderBottom = engine::GameObject::Create("BorderBottom", container->transform());
        return made;
    }

    // A tower of that many figures in the container and the manager over the field and
    // the classic mode; `configure` sets the rest of its fields, all before Awake.
    void WakeManager(int towerFigures, const std::function<void(GameplayManager&)>& configure = {}) {
        engine::GameObject* tower = engine::Instantiate(SegmentTemplate(towerFigures), container->transform());
        engine::World& world = engine::World::Current();
        world.BeginWakeDeferral();
        manager = engine::GameObject::Create("GameplayManager")->AddComponent<GameplayManager>();
        manager->gameModeClassic = mode;
        manager->container = container->transform();
        manager->containerNext = containerNext->transform();
        manager->spriteBorderTop = borderTop;
        manager->spriteBorderBottom = borderBottom;
        manager->spawnY = kSpawnY;
        manager->stack = tower->GetComponent<Stack>();
        if (configure) configure(*manager);
        world.EndWakeDeferral();
    }

    // A figure of the given local brick positions, made the way a spawned one would be.
    Figure* MakeFigure(engine::Transform* parent, engine::Vector3 position,
                       std::initializer_list<engine::Vector3> bricks, int color) {
        engine::GameObject* object = engine::GameObject::Create("Figure", parent);
        object->transform()->SetPosition(position);
        for (const engine::Vector3& local : bricks) {
            engine::GameObject* brick = engine::Instantiate(BrickTemplate(), object->transform());
            brick->transform()->SetLocalPosition(local);
        }
        auto* figure = object->AddComponent<Figure>();
        figure->SetColor(color);
        return figure;
    }

    Stack* stack() const { return manager->stack.get(); }
    float floorY() const { return stack()->floor->transform()->position().y; }
    std::string savedText() const {
        return Zentro::DataStorage::GetString(GameModeClassic::SAVED_STATE, false, "");
    }

    tween::TweenSystem tweenSystem;
    std::shared_ptr<FakeRemoteValues> values;
    RecordingUI* ui = nullptr;
    engine::GameObject* container = nullptr;
    engine::GameObject* containerNext = nullptr;
    engine::GameObject* borderTop = nullptr;
    engine::GameObject* borderBottom = nullptr;
    GameModeClassic* mode = nullptr;
    GameplayManager* manager = nullptr;
};
