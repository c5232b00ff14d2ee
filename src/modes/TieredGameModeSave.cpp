/*
 * Turns the running game into a GameSate and builds a scene back from one. CaptureState sorts the
 * live figures into hand, preview and tower. In the other direction RestoreState places the
 * container, restores the counters, creates the tower figures and then the hand, and finally
 * refreshes the interface, theme and borders. LoadState feeds it from text, while ResumeFrom first
 * clears the old figures and afterwards sets the game running. OnStart restores the counters alone
 * and leaves the figures to later calls.
 */
#include <exception>
#include <string>

#include "engine/Assert.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/math/Quaternion.h"
#include "gameplay/Brick.h"
#include "gameplay/GameplayManager.h"
#include "gameplay/Stack.h"
#include "modes/SavedGameReader.h"
#include "modes/SceneFigures.h"
#include "modes/TieredGameMode.h"
#include "modes/UserProgress.h"
#include "ui/UIRoot.h"

namespace {

// Ties the deferral to a scope, so it also ends when creating a brick throws. Copying is deleted
// because a copy would end the same deferral twice.
class WakeTogether {
public:
    WakeTogether() { engine::World::Current().BeginWakeDeferral(); }
    ~WakeTogether() { engine::World::Current().EndWakeDeferral(); }
    WakeTogether(const WakeTogether&) = delete;
    WakeTogether& operator=(const WakeTogether&) = delete;
};

}  // namespace

std::optional<GameSate> TieredGameMode::CaptureState() const {
    GameplayManager* manager = gameplayManager;
    Figure* active = manager->figureActive.get();
    // A moving hand has no settled pose to store, so the caller gets none.
    if (!active || active->moving()) return std::nullopt;
    std::vector<Figure*> figures = SceneFigures();
    if (figures.empty()) return std::nullopt;

    GameSate state;
    state.timeSpent = manager->timeSpent;
    state.score = UserProgress::score();
    state.scoreMultiplicator = manager->scoreMultiplicator;
    state.scoreCombo = manager->scoreCombo;
    state.rotation = manager->container->rotation();
    state.position = manager->container->position();
    // May be null when there is no preview. No figure matches it then, and figureNext keeps its
    // default, which RestoreHand treats as empty if it has no bricks.
    Figure* next = manager->figureNext.get();
    for (Figure* figure : figures) {
        if (figure == active) {
            state.figureActive = figure->GetState();
        } else if (figure == next) {
            state.figureNext = figure->GetState();
        } else {
            state.figures.push_back(figure->GetState());
        }
    }
    return state;
}

// A saved game shows its score in the menu; the game itself comes back only when the
// player is not starting a new one.
void TieredGameMode::OnStart() {
    ENGINE_ASSERT(gameplayManager != nullptr, "a game mode starts only after Init gave it its manager");
    // The configuration is read before it is applied, since ApplyConfig picks from the list and
    // tiers just loaded.
    UpdateConfig();
    ApplyConfig();
    if (UIRoot::main) UIRoot::main->UpdateBackground();
    gameplayManager->SetupProps();
    // Runs before the score is shown below, so the interface starts with the saved score.
    if (auto saved = ReadSavedGame()) RestoreCounters(*saved);
    if (UIRoot::main) UIRoot::main->SetScore(UserProgress::score(), 0, UserProgress::scoreBest());
    if (GameplayManager::startNewGame || !GameplayManager::ftuePassed()) {
        gameplayManager->StartNewGame();
        if (UIRoot::main) UIRoot::main->ShowGameplay();
        return;
    }
    if (gameplayManager->saveGameAvailable()) {
        gameplayManager->ResumeGame();
        if (UIRoot::main) {
            UIRoot::main->ShowGameplay();
            UIRoot::main->ShowPauseMenu();
        }
    } else if (UIRoot::main) {
        UIRoot::main->ShowMainMenu();
    }
    // Reached with either menu open; a new game has returned above and is not paused here.
    gameplayManager->Pause(true);
}

bool TieredGameMode::LoadState(const std::string& savedState) {
    try {
        // The text is read completely before RestoreState is entered, so a text that fails to
        // parse throws while the scene is still untouched.
        RestoreState(SavedGameReader::Read(savedState));
        return true;
    } catch (const std::exception& error) {
        engine::Log::Error(std::string(modeName()) + ": cannot restore the saved game: " + error.what());
        return false;
    }
}

// Called both at the start and by RestoreState, so an override takes effect in both.
void TieredGameMode::RestoreCounters(const GameSate& state) {
    UserProgress::SetScore(state.score);
    gameplayManager->timeSpent = state.timeSpent;
    gameplayManager->scoreMultiplicator = state.scoreMultiplicator;
    gameplayManager->scoreCombo = state.scoreCombo;
}

void TieredGameMode::RestoreState(const GameSate& state) {
    GameplayManager* manager = gameplayManager;
    ENGINE_ASSERT(manager != nullptr, "a game mode restores a game only after Init gave it its manager");
    ENGINE_ASSERT(manager->container.get() != nullptr, "the scene gives the manager its container");
    // The container gets its pose before any figure is created under it; moved later, it would
    // carry the restored figures away from their saved places.
    manager->container->SetPositionAndRotation(state.position, state.rotation);
    if (auto* next = manager->containerNext.get()) next->SetRotation(state.rotation);
    RestoreCounters(state);
    for (const Figure::FigureState& figure : state.figures) {
        // A figure saved without bricks would be an empty object in the tower, so it is skipped.
        if (!figure.bricks.empty()) CreateFigureFromFigureState(figure, false);
    }
    RestoreHand(state);

    GameplayManager::levelPrevious = levelCurrent();
    if (UIRoot::main) {
        UIRoot::main->SetLevelProgress(levelProgress(), levelCurrent());
        UIRoot::main->SetScore(UserProgress::score(), 0, UserProgress::scoreBest());
    }
    Brick::ApplyAllTheme();
    manager->SetTopBrick();
    Figure* top = manager->figureTop.get();
    engine::GameObject* bottom = manager->spriteBorderBottom.get();
    if (top && bottom) {
        // Only the height changes: with the top figure's bounds ending at 3.2, a sprite at (0, -5,
        // 1) moves to (0, 3.2, 1).
        engine::Vector3 at = bottom->transform()->position();
        at.y = top->GetBoundsVertical().max;
        bottom->transform()->SetPosition(at);
    }
    manager->EnableTriggers();
}

// A hand without bricks is not a figure: the hand stays empty for the manager to fill.
void TieredGameMode::RestoreHand(const GameSate& state) {
    GameplayManager* manager = gameplayManager;
    if (!state.figureActive.bricks.empty()) {
        Figure* active = CreateFigureFromFigureState(state.figureActive, true);
        active->SetActive();
        manager->figureActive = active;
        if (auto* top = manager->spriteBorderTop.get()) {
            top->transform()->SetParent(active->transform(), true);
            // Set after the change of parent and as a world position, so the border starts at the
            // spawn height wherever the figure stands.
            top->transform()->SetPosition({0.0f, manager->spawnY, 0.0f});
        }
    }
    if (!state.figureNext.bricks.empty()) {
        Figure* next = CreateFigureFromFigureState(state.figureNext, true);
        next->transform()->SetParent(manager->containerNext, true);
        // Position and scale are reset relative to the preview container, replacing the saved
        // position. The rotation is left as it was restored.
        next->transform()->SetLocalPosition(engine::Vector3::zero());
        next->transform()->SetLocalScale(engine::Vector3::one());
        next->SetKinematic(true);
        manager->figureNext = next;
    }
}

// Builds the object, its bricks and then the Figure component, and returns the figure. With
// addToContainer it stays directly under the container, as hand and preview need; otherwise it
// moves to the current stack, if there is one, and so belongs to the figures AppendSegment carries
// over.
Figure* TieredGameMode::CreateFigureFromFigureState(const Figure::FigureState& figureState, bool addToContainer) {
    GameplayManager* manager = gameplayManager;
    ENGINE_ASSERT(manager != nullptr, "a game mode restores figures only after Init gave it its manager");
    ENGINE_ASSERT(brickPrefab.valid(), "the scene gives the game mode the brick template it restores with");
    engine::GameObject* object = engine::GameObject::Create("Figure", manager->container);
    engine::Transform* figureTransform = object->transform();
    figureTransform->SetPositionAndRotation(figureState.position, figureState.rotation);
    Stack* stack = manager->stack.get();
    if (!addToContainer && stack) figureTransform->SetParent(stack->transform(), true);

    {
        // The bricks wake together once all stand in place: each box then enters the
        // physics world where it stays, instead of at the figure's origin first.
        WakeTogether deferral;
        // Brick poses are relative to the figure, so the figure must already have its own pose for
        // the world height that LowerFloorBelow reads to be right.
        for (const Brick::BrickState& brickState : figureState.bricks) {
            engine::GameObject* brick = engine::Instantiate(brickPrefab, figureTransform);
            brick->transform()->SetLocalPositionAndRotation(
                {brickState.x, brickState.y, brickState.z},
                engine::Quaternion::Euler(engine::Vector3(0.0f, brickState.angleY, 0.0f)));
            LowerFloorBelow(*brick->transform());
        }
    }
    // Added after the block above has closed, so the deferral is over and the bricks are in place
    // before the figure component joins them.
    auto* figure = object->AddComponent<Figure>();
    figure->ignoreTriggers = true;
    figure->SetColor(figureState.colorIndex);
    return figure;
}

// A restored tower deeper than the current segment still needs a floor under it.
void TieredGameMode::LowerFloorBelow(const engine::Transform& brick) {
    Stack* stack = gameplayManager->stack.get();
    engine::GameObject* floor = stack ? stack->floor.get() : nullptr;
    if (!floor) return;
    engine::Vector3 floorPosition = floor->transform()->position();
    float brickY = brick.position().y;
    // The floor only ever moves down, so after all bricks it lies below the lowest one. From a
    // floor at -5, a brick at -7 moves it to -7.1, and a later brick at -6 changes nothing.
    if (brickY >= floorPosition.y) return;
    floorPosition.y = brickY - 0.1f;
    floor->transform()->SetPosition(floorPosition);
}

void TieredGameMode::ResumeFrom(const GameSate& saved) {
    GameplayManager* manager = gameplayManager;
    ENGINE_ASSERT(manager != nullptr, "a game mode resumes a game only after Init gave it its manager");
    UpdateConfig();
    ApplyConfig();
    manager->SetBordersActive(true);
    if (auto* next = manager->containerNext.get()) next->gameObject()->SetActive(true);
    // The old figures go before the new ones are built, since this call removes whatever figures
    // the scene holds.
    DisposeAllFigures();
    // Both are cleared because RestoreHand assigns them only when the save has bricks for them. A
    // figureActive still null afterwards therefore means the save had no hand.
    manager->figureActive = nullptr;
    manager->figureNext = nullptr;
    RestoreState(saved);
    if (auto* hand = manager->ftueShape.get()) hand->SetActive(false);
    isGameInProgress = true;
    // Only a hand-edited save lacks the hand; the game still needs a figure to steer.
    if (!manager->figureActive) manager->CreateNewFigure();
    manager->Resume();
    // Needs the tier from ApplyConfig and the score from RestoreState, so it cannot run earlier.
    UpdateSpeed();
}
