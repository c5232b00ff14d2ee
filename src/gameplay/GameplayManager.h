#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Random.h"
#include "engine/RoutineRunner.h"
#include "engine/Template.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "gameplay/GameplayConfig.h"
#include "gameplay/GameplayManagerGesture.h"
#include "physics/RaycastHit.h"
#include "storage/DateTime.h"
#include "tween/Curve.h"
#include "tween/Tween.h"

class Brick;
class Figure;
class GameMode;
class Stack;

namespace render {
class ParticleEmitter;
}

// The one controller of the game scene: the turning container with the rising stack,
// the two border lines, the figure the player steers and the preview of the next one.
// It reads gestures, creates figures, keeps the speed, watches the tower for full
// layers and for the loss, frames the camera and runs the gameplay side of losing,
// continuing and confirming. Everything that differs between ways of playing goes to
// the active GameMode.
class GameplayManager : public engine::Component {
public:
    enum class FtueStep { Completed = 0, Drop = 1, RotateClockwise = 2, RotateClockwiseR = 3, Flip = 4 };

    static constexpr int MIN_FIGURES_COUNT = 50;
    static constexpr const char* FTUE_PASSED = "GameplayManager.FTUE_PASSED";
    static constexpr const char* STORAGE_KEY_GAME_ID = "GameplayManager.GAME_ID";
    static constexpr const char* STORAGE_KEY_GAME_MODE = "GameplayManager.GAME_MODE";
    static constexpr float OUT_OF_SCREEN_SPEED = 2.5f;
    static constexpr float OUT_OF_SCREEN_Y = -7.4f;
    static constexpr float BRICK_HEIGHT = 0.2f;
    static constexpr float INPUT_GAP = 10.0f;
    // Height the top brick is framed at in the default view.
    static constexpr float DEFAULT_VIEW_Y = -4.2f;
    static constexpr int RAYCAST_HITS_COUNT = 256;

    static GameplayManager* main;
    static int gameId;
    static bool isContinueUsed;
    static int levelPrevious;
    static bool startNewGame;

    // Scene data, filled by the scene builder before the object wakes.
    engine::Handle<engine::Transform> mainCameraTransform;
    engine::Handle<GameMode> gameModeLevels;
    engine::Handle<GameMode> gameModeClassic;
    engine::Handle<GameMode> gameModeFinite;
    engine::Handle<engine::Transform> container;
    engine::Handle<engine::Transform> containerNext;
    std::vector<engine::Template> figurePrefabs;
    // Each border carries a MeshRenderer with a material of its own, whose colour
    // the warnings animate.
    engine::Handle<engine::GameObject> spriteBorderTop;
    engine::Handle<engine::GameObject> spriteBorderBottom;
    engine::Handle<engine::GameObject> spriteBorderNext;
    float spawnY = 0.0f;
    engine::Handle<engine::GameObject> winVFX;
    engine::Handle<Stack> stack;
    engine::Handle<engine::GameObject> ftueShape;
    std::vector<engine::Template> ftueShapePrefabs;
    engine::Color borderBlinkColor{1.0f, 0.25f, 0.25f, 1.0f};
    tween::Curve animationCurve = tween::Curve::Linear01();
    engine::Handle<render::ParticleEmitter> particleSystemEffect;
    engine::Handle<render::ParticleEmitter> particleSystemEffect2;
    engine::Handle<engine::GameObject> props;

    // Run-time state.
    engine::Random rnd;
    float speed = 1.0f;
    float speedTarget = 1.0f;
    std::vector<physics::RaycastHit> rayCastHits;
    engine::Handle<Figure> figureActive;
    engine::Handle<Figure> figureNext;
    engine::Handle<Figure> figureTop;
    engine::Template figureLast;
    bool completed = false;
    bool paused = false;
    bool pausedSpin = false;
    bool gameOverAnimation = false;
    std::optional<engine::Vector2> prevInputPosition;
    float timeSpent = 0.0f;
    int scoreMultiplicator = 1;
    int scoreCombo = 0;
    int dropCounter = 0;
    FtueStep ftueStep = FtueStep::Completed;
    bool showNewFigureHint = false;
    engine::Handle<engine::Transform> topBrickTransform;
    float targetPositionY = 0.0f;
    tween::Tween topBorderTweener;
    tween::Tween bottomBorderTweener;
    tween::Tween topBorderColorTweener;
    tween::Tween bottomBorderColorTweener;
    tween::Sequence tweenerView;
    engine::Handle<engine::GameObject> cap;
    engine::Handle<GameMode> gameModeActive;
    engine::Handle<GameMode> mainMode;
    // The date the levels mode plays, set by SetModeLevel.
    std::optional<Zentro::DateTime> levelsDate;

    engine::Event<void()> eventDrop;
    engine::Event<void()> eventFlip;
    engine::Event<void(bool)> eventRotate;

    GameplayManager();
    ~GameplayManager() override;

    // The active mode's flag, read through main (false without a manager).
    static bool isGameInProgress();
    static bool ftuePassed();
    bool isClassic() const;
    bool saveGameAvailable() const;

    GameMode* GetClassicMode();
    void SetModeClassic();
    // The levels mode plays the given date's challenge.
    void SetModeLevel(Zentro::DateTime dateTime);
    void CreateNewLevel();
    void ResumeGame();
    void OnLevelCompleted(Figure* figure);
    void DeleteSave();
    void BreakLevel();
    void LevelIncrement() {}

    void StartNewGame();
    // Starts the new game once the view has brought the tower to its frame, at once
    // when no view is moving. The loss is checked from the game's first frame, and a
    // tower still gliding down from a menu's framing can stand above the loss line.
    void StartNewGameWhenFramed();
    void Pause(bool lockSpin);
    void Resume();

    void CreateNewFigure();
    // Fails with "Figure not selected" (logged, returns an empty template) when no
    // template is eligible or every weight is zero.
    engine::Template GetFigurePrefab();

    // Gestures: the classified kind goes through the tutorial table.
    void HandleGesture(GestureKind kind, bool clockwise);

    void SetDefaultView(bool tweened);
    // A view animation is moving the container.
    bool isViewMoving() const { return tweenerView.IsPlaying(); }
    void SetMenuView();
    void SetStoreView();
    void SetChestView();
    void SetWinView();
    void SetMiniGameView();

    void LoseGameCancelWithDelay();
    void LooseGameConfirm();
    void Boost(std::function<void()> onComplete);
    void AnimateNewTheme();

    void OnFigureDestroyed(Figure* figure);
    void OnFigureDropped(Figure* figure);
    void OnBrickDestroyed(Brick* brick, engine::Vector3 position);
    void OnBrickDestroyed(engine::Vector3 position, engine::Color color);
    void PlayDestructionEffect(engine::Vector3 position, engine::Color color);

    void SetupProps();
    static void ResetAll();
    // Every live figure of the active scene, in hierarchy order.
    static std::vector<Figure*> AllFigures();

    // The tower watch.
    // A figure standing in the tower: not on its way out, not falling, neither the
    // hand nor the preview. The top brick is searched among these.
    bool RestsInTower(const Figure& figure) const;
    void SetTopBrick();
    bool CheckLoose(bool setTopBrick);
    void CheckTower();
    void LooseGame();
    void EnableTriggers();

    // The border lines.
    void SetBordersActive(bool active);
    void PaintBordersWhite();
    void AnimateBordersColor(engine::Color color, float duration);
    // Ends the border colour animations and the warning blink where they stand.
    void StopBorderAnimations();
    static void SetBorderColor(engine::GameObject* border, engine::Color color);
    static engine::Color BorderColor(engine::GameObject* border);

    // The figures the clearing routine may remove, lowest first, and which of them it
    // removes: indexes [first, last) of n for the divisor amount1. Both 0 and -1 give
    // an empty range (k = 0 and k = -n).
    std::vector<Figure*> ClearingCandidates() const;
    static std::pair<int, int> ClearingRange(int n, int amount1);

    // Running routines, for those that watch them.
    bool towerCheckRunning() const { return towerCheckRoutine.IsRunning(); }
    bool postSpawnCheckRunning() const { return postSpawnRoutine.IsRunning(); }
    bool blinkRunning() const { return blinkRoutine.IsRunning(); }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void OnApplicationPause(bool pausedApp) override;
    void OnApplicationQuit() override;

private:
    // Whether the world is taking the whole scene down.
    static bool SceneGoing();
    void InitModes();
    void ReadGestures();
    void ReadKeyboard();
    void SetFtueStep(FtueStep step);
    void OrientNewFigure(Figure& figure, double v, bool next);
    Figure* MakeFigure(const engine::Template& prefab, engine::Transform* parent);
    void UpdateBorders();
    void UpdateSpeedFromTarget();
    void MoveContainerToFrame(float targetHeight, float duration);
    void StopView();
    void RemoveCap();
    void DropCap();
    void SpinStackForGameOver();
    void RestartAfterContinue();
    void ShowLossOnBorders();
    void AskScreensAfterLoss();
    engine::Template ActivePackCap() const;

    engine::Routine TopBrickRefreshRoutine();
    engine::Routine BorderBlinkRoutine();
    engine::Routine TowerCheckRoutine();
    engine::Routine CreateNewFigurePostCheck();
    engine::Routine PostSpawnLift(std::vector<engine::Handle<Brick>> bricks);
    // The lift one brick of the new figure needs, 0 when it is free.
    float LiftFor(Brick& brick, std::span<physics::RaycastHit> hits, bool& shouldLoose);
    void JumpBottomBorderToTop();
    engine::Routine LooseGameCancel(bool fromContinue, int amount1, std::function<void()> onComplete, float delay);
    engine::Routine EnableTriggersRoutine();
    engine::Routine StartNewGameAfterView();
    void StartPostSpawnCheck();
    void StartBlink();
    // One pass of the tower check over every layer height; true when a layer was
    // found unsettled and must be looked at again.
    bool CheckLayers();
    // Which diagonal the layer height `step` (counted from the floor) came up empty
    // along last: the tower keeps its holes from one check to the next, so that ray
    // goes first there. Only the order of the rays follows it, never their result.
    void RememberEmptyDiagonal(size_t step, size_t diagonal);
    static constexpr size_t MAX_REMEMBERED_STEPS = 4096;

    engine::RoutineHandle blinkRoutine;
    engine::RoutineHandle towerCheckRoutine;
    engine::RoutineHandle postSpawnRoutine;
    engine::RoutineHandle topBrickRoutine;
    engine::RoutineHandle clearingRoutine;
    engine::RoutineHandle framedStartRoutine;
    // The levels mode is in charge (its slot may hold the classic mode in scenes
    // that have no levels mode).
    bool levelsModeActive_ = false;
    // By layer height step; UINT8_MAX where none came up empty.
    std::vector<std::uint8_t> emptyDiagonals_;
};
