#include "app/scenes/GameScene.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/LaunchOptions.h"
#include "app/assets/AssetFolder.h"
#include "app/assets/FigureLibrary.h"
#include "app/assets/SegmentLibrary.h"
#include "app/scenes/GameSceneParts.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "gameplay/GameplayManager.h"
#include "gameplay/Stack.h"
#include "modes/GameModeClassic.h"
#include "modes/GameModeFinite.h"
#include "modes/GameModeLevels.h"
#include "render/scene/ParticleEmitter.h"
#include "themes/GradientBackground.h"
#include "themes/ShapePack.h"
#include "themes/ThemeManager.h"
#include "ui/BuildUIRoot.h"
#include "ui/sound/BackgroundSound.h"
#include "ui/text/LocaleAsset.h"

namespace app {

namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

// Every build of the scene draws its segments from a fresh seed, so restarts differ.
uint32_t NextSegmentSeed() {
    static uint32_t builds = 0;
    ++builds;
    return builds * 2654435761u ^ static_cast<uint32_t>(engine::Time::realtimeSinceStartup() * 1000.0);
}

// The screens repaint the background for the palette in use; until they do, it starts
// in the active theme's colours (the themes are ready once the scene has woken).
class BackgroundFromTheme final : public engine::Component {
protected:
    void Start() override {
        ShapePack* pack = ThemeManager::GetActivePack();
        auto* background = GetComponent<GradientBackground>();
        if (!pack || !background) return;
        background->topColor = pack->colorBackgroundTop();
        background->bottomColor = pack->colorBackgroundBottom();
        background->UpdateColors();
    }
};

// Once per process, before the first screen is built, so no screen shows a raw key.
void EnsureEnglishTexts() {
    static const bool installed = InstallEnglishLocale(AssetFolder());
    (void)installed;
}

void EnsureThemes() {
    if (ThemeManager::main) return;
    ThemeManager::CreateFromFile((AssetFolder() / "themes.json").string());
}

float ActiveCameraSize() {
    ShapePack* pack = ThemeManager::GetActivePack();
    return pack && pack->cameraSize > 0.0f ? pack->cameraSize : GameSceneLayout::CAMERA_SIZE;
}

struct SceneModes {
    GameModeClassic* classic = nullptr;
    GameModeFinite* finite = nullptr;
    GameModeLevels* levels = nullptr;
};

SceneModes BuildModes() {
    GameObject* modes = GameObject::Create("GameModes");
    SceneModes built;
    built.classic = modes->AddComponent<GameModeClassic>();
    built.classic->stackPrefab = GameSegments().AnySegment(NextSegmentSeed());
    built.classic->brickPrefab = GameFigures().brickTemplate();
    built.finite = modes->AddComponent<GameModeFinite>();
    built.finite->stackPrefab = GameSegments().AnySegment(NextSegmentSeed());
    built.finite->brickPrefab = GameFigures().brickTemplate();
    built.levels = modes->AddComponent<GameModeLevels>();
    built.levels->stackPrefabs = GameSegments().segments();
    return built;
}

// Moves the figures of a segment built below `upper` into it and lowers its floor to
// the lower segment's, as the game does when it appends a segment under the tower.
void JoinBelow(Stack& upper, const engine::Template& segment) {
    GameObject* lower = engine::Instantiate(segment, upper.transform());
    lower->transform()->SetPosition(upper.floor->transform()->position());
    Stack* lowerStack = lower->GetComponent<Stack>();
    std::vector<Transform*> figures;
    for (int i = 0; i < lower->transform()->childCount(); ++i) {
        Transform* child = lower->transform()->GetChild(i);
        if (child != lowerStack->floor->transform()) figures.push_back(child);
    }
    for (Transform* figure : figures) figure->SetParent(upper.transform(), true);
    upper.floor->transform()->SetPosition(lowerStack->floor->transform()->position());
    upper.height += lowerStack->height;
    engine::DestroyImmediate(lower);
}

// Segments enough for the floor to start out of view, even with the tutorial's lift,
// as it is in every tower the game builds later.
Stack* BuildFirstTower(Transform* container) {
    constexpr float kFloorBelowView = GameplayManager::OUT_OF_SCREEN_Y - 1.5f;
    constexpr int kMostSegments = 8;
    const engine::Template segments = GameSegments().AnySegment(NextSegmentSeed());
    GameObject* first = engine::Instantiate(segments, container);
    first->transform()->SetLocalPosition(Vector3{0, GameSceneLayout::TOWER_TOP_Y, 0});
    Stack* stack = first->GetComponent<Stack>();
    for (int joined = 0; stack && stack->floor && joined < kMostSegments &&
                         stack->floor->transform()->position().y > kFloorBelowView;
         ++joined) {
        JoinBelow(*stack, segments);
    }
    return stack;
}

GameplayManager* BuildManager(const ScenePieces& pieces, const SceneModes& modes, Stack* stack) {
    GameObject* object = GameObject::Create("GameplayManager");
    auto* manager = object->AddComponent<GameplayManager>();
    manager->mainCameraTransform = pieces.camera;
    manager->gameModeClassic = modes.classic;
    manager->gameModeFinite = modes.finite;
    manager->gameModeLevels = modes.levels;
    manager->container = pieces.container;
    manager->containerNext = pieces.containerNext;
    manager->figurePrefabs = GameFigures().figures();
    manager->ftueShapePrefabs = GameFigures().tutorial();
    manager->spriteBorderTop = pieces.borderTop;
    manager->spriteBorderBottom = pieces.borderBottom;
    manager->spriteBorderNext = pieces.borderNext;
    manager->spawnY = SpawnY(ActiveCameraSize());
    manager->winVFX = pieces.winVFX;
    manager->stack = stack;
    manager->ftueShape = pieces.dropHint;
    manager->borderBlinkColor = *engine::Color::FromHex("#FF4D5E");
    manager->animationCurve = GameOverSpinCurve();
    manager->particleSystemEffect = pieces.brickParticles;
    manager->particleSystemEffect2 = pieces.figureParticles;
    return manager;
}

std::optional<Zentro::DateTime> DailyDate(const std::string& text) {
    int year = 0;
    unsigned month = 0;
    unsigned day = 0;
    if (std::sscanf(text.c_str(), "%4d-%2u-%2u", &year, &month, &day) != 3) return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}};
    if (!date.ok()) return std::nullopt;
    return Zentro::DateTime{std::chrono::local_days{date}};
}

// `--daily` opens that day's challenge in the first game scene of the run, as the
// calendar would: the levels mode with the date, then a new game once the scene starts.
bool dailyLaunchOpened = false;

void OpenDailyFromLaunch(GameplayManager& manager) {
    const std::string& daily = LaunchOptions().daily;
    if (dailyLaunchOpened || daily.empty()) return;
    dailyLaunchOpened = true;
    std::optional<Zentro::DateTime> date = DailyDate(daily);
    if (!date) {
        engine::Log::Error("GameScene: the daily date \"" + daily + "\" is not a calendar date; no challenge opened");
        return;
    }
    manager.SetModeLevel(*date);
    GameplayManager::startNewGame = true;
}

// The scene data of one asset folder, read the first time a scene is built from it.
// Every folder's data stays for the rest of the run: the templates of a scene still
// standing refer to it, and a run reads from one folder (tests from a few).
struct SceneData {
    FigureLibrary figures;
    SegmentLibrary segments;
};

const SceneData& SceneDataOf(const std::filesystem::path& folder) {
    static std::map<std::filesystem::path, std::unique_ptr<SceneData>> loaded;
    std::unique_ptr<SceneData>& data = loaded[folder];
    if (!data) {
        FigureLibrary figures = FigureLibrary::Load(folder / "figures.json");
        SegmentLibrary segments = SegmentLibrary::Load(figures, folder / "segments.json");
        data = std::make_unique<SceneData>(SceneData{std::move(figures), std::move(segments)});
    }
    return *data;
}

}  // namespace

void ResetDailyLaunch() { dailyLaunchOpened = false; }

const FigureLibrary& GameFigures() { return SceneDataOf(AssetFolder()).figures; }

const SegmentLibrary& GameSegments() { return SceneDataOf(AssetFolder()).segments; }

void BuildGameplayScene() {
    EnsureThemes();
    GameObject* background = GameObject::Create("Background");
    auto* gradient = background->AddComponent<GradientBackground>();
    background->AddComponent<BackgroundFromTheme>();
    ScenePieces pieces = BuildScenePieces(ActiveCameraSize());
    SceneModes modes = BuildModes();
    Stack* stack = BuildFirstTower(pieces.container);
    GameplayManager* manager = BuildManager(pieces, modes, stack);
    OpenDailyFromLaunch(*manager);
    EnsureEnglishTexts();
    BuildUIRoot(gradient);
    CreateBackgroundSound();
}

}  // namespace app
