/*
 * Runs the life of a game in the scene: choosing the mode, starting or resuming, pausing, saving,
 * and passing brick and figure events on. Awake fills the mode slots and picks gameModeActive,
 * which Start and most later calls use without a null check. StartNewGame lets that mode resume
 * its save or begin afresh, then makes sure a figure is in hand. The static members outlive a
 * single manager, and static calls reach the current one through main.
 */
#include "gameplay/GameplayManager.h"

#include <string>

#include "analytics/Analytics.h"
#include "analytics/events/EventAppStart.h"
#include "config/FlexValues.h"
#include "engine/Log.h"
#include "engine/Seeds.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "gameplay/Brick.h"
#include "gameplay/Figure.h"
#include "gameplay/FigureList.h"
#include "gameplay/Stack.h"
#include "render/scene/ParticleEmitter.h"
#include "modes/GameMode.h"
#include "modes/UserProgress.h"
#include "storage/DataStorage.h"
#include "ui/UIRoot.h"

GameplayManager* GameplayManager::main = nullptr;
int GameplayManager::gameId = 0;
bool GameplayManager::isContinueUsed = false;
int GameplayManager::levelPrevious = 0;
bool GameplayManager::startNewGame = false;

namespace {

constexpr const char* APPLICATION_VERSION = "1.0.0";

}  // namespace

// The hit buffer gets its full size of 256 entries here, not just reserved capacity.
GameplayManager::GameplayManager() : rnd(engine::Seeds::For("figure choice")), rayCastHits(RAYCAST_HITS_COUNT) {}

// The comparison matters when another manager has already woken and taken over main: destroying
// the old one must not clear the new pointer.
GameplayManager::~GameplayManager() {
    if (main == this) main = nullptr;
}

bool GameplayManager::isGameInProgress() {
    return main && main->gameModeActive && main->gameModeActive->isGameInProgress;
}

bool GameplayManager::ftuePassed() { return Zentro::DataStorage::HasKey(FTUE_PASSED); }

bool GameplayManager::isClassic() const { return !levelsModeActive_; }

bool GameplayManager::saveGameAvailable() const { return gameModeActive && gameModeActive->saveGameAvailable(); }

void GameplayManager::Awake() {
    main = this;
    gameId = Zentro::DataStorage::GetInt(STORAGE_KEY_GAME_ID, false, 0);
    // The lambda captures nothing and reads the static gameId on each call, so later increments
    // show up and it stays valid after this manager is gone.
    Zentro::Analytics::Analytics::getGameId = [] { return std::to_string(gameId); };
    // Order matters: InitModes fills the empty slots, GetClassicMode then sets mainMode from them,
    // and only then can gameModeActive be chosen.
    InitModes();
    GetClassicMode();
    int storedMode = Zentro::DataStorage::GetInt(STORAGE_KEY_GAME_MODE, false, 0);
    // Only a stored 1 selects the levels slot; any other number leads to mainMode.
    levelsModeActive_ = storedMode == 1;
    gameModeActive = levelsModeActive_ ? gameModeLevels : mainMode;
}

// A scene that lacks a mode object plays the classic mode in that slot.
void GameplayManager::InitModes() {
    ENGINE_ASSERT(gameModeClassic, "GameplayManager needs its classic mode object set before it wakes");
    if (!gameModeLevels) gameModeLevels = gameModeClassic;
    if (!gameModeFinite) gameModeFinite = gameModeClassic;
    gameModeClassic->Init(this);
    // A slot that was just filled with the classic mode holds an object already initialised above,
    // so the comparison keeps it from getting a second Init.
    if (gameModeLevels.get() != gameModeClassic.get()) gameModeLevels->Init(this);
    if (gameModeFinite.get() != gameModeClassic.get()) gameModeFinite->Init(this);
}

void GameplayManager::Start() {
    if (spriteBorderBottom) targetPositionY = spriteBorderBottom->transform()->position().y;
    levelPrevious = mainMode->levelCurrent();
    if (UIRoot::main) UIRoot::main->SetLevelProgress(mainMode->levelProgress(), mainMode->levelCurrent());
    topBrickRoutine = StartRoutine(TopBrickRefreshRoutine());
    if (ftueShape) ftueShape->transform()->SetPosition({0.0f, spawnY - 0.3f, 0.0f});
    if (!ftuePassed() && stack) stack->transform()->Translate({0.0f, 1.0f, 0.0f}, engine::Space::World);
    SetupProps();
    gameModeActive->OnStart();
    Zentro::Analytics::Analytics::SendEvent(Zentro::Analytics::EventAppStart(APPLICATION_VERSION));
}

// Besides returning the mode, this sets mainMode. A "game_mode" value of 0 picks the classic slot
// and any other value, say 2, the finite slot, which may itself hold the classic mode.
GameMode* GameplayManager::GetClassicMode() {
    int64_t mode = Zentro::FlexValues::GetLong("game_mode", 0);
    mainMode = mode == 0 ? gameModeClassic : gameModeFinite;
    return mainMode.get();
}

// Reads the configured value again, so a change since Awake takes effect here. The active mode,
// the flag and the stored number change together, because Awake rebuilds the first two from the
// third.
void GameplayManager::SetModeClassic() {
    gameModeActive = GetClassicMode();
    levelsModeActive_ = false;
    Zentro::DataStorage::SetInt(STORAGE_KEY_GAME_MODE, 0, false);
    Zentro::DataStorage::Save();
}

// Only the mode number is stored here; the date is kept in levelsDate alone.
void GameplayManager::SetModeLevel(Zentro::DateTime dateTime) {
    gameModeActive = gameModeLevels;
    levelsModeActive_ = true;
    levelsDate = dateTime;
    Zentro::DataStorage::SetInt(STORAGE_KEY_GAME_MODE, 1, false);
    Zentro::DataStorage::Save();
}

void GameplayManager::CreateNewLevel() { gameModeActive->CreateNewLevel(); }
void GameplayManager::ResumeGame() { gameModeActive->ResumeGame(); }
void GameplayManager::OnLevelCompleted(Figure* figure) { gameModeActive->OnLevelCompleted(figure); }
void GameplayManager::DeleteSave() { gameModeActive->DeleteSave(); }

// The mode is told first, while the figures still exist. The loop walks a separate list of
// pointers, so disposing of a figure cannot disturb the iteration.
void GameplayManager::BreakLevel() {
    gameModeActive->BreakLevel();
    for (Figure* figure : AllFigures()) figure->Dispose();
}

std::vector<Figure*> GameplayManager::AllFigures() {
    std::vector<Figure*> figures;
    for (Figure* figure : FiguresInScene(false)) {
        // Figures already on their way out are left off, so BreakLevel does not dispose of them
        // again.
        if (!figure->isDestroying()) figures.push_back(figure);
    }
    return figures;
}

void GameplayManager::StartNewGame() {
    SetBordersActive(true);
    if (containerNext) containerNext->gameObject()->SetActive(true);
    ftueStep = ftuePassed() ? FtueStep::Completed : FtueStep::Drop;
    if (UIRoot::main) UIRoot::main->OnStepChanged(static_cast<int>(ftueStep));
    timeSpent = 0.0f;
    // Set before the mode runs, so anything it reports while starting carries the new number. The
    // tutorial's drop step is always game 1; otherwise 7 becomes 8, also when a saved game is
    // resumed.
    gameId = ftueStep == FtueStep::Drop ? 1 : gameId + 1;
    if (gameModeActive->saveGameAvailable()) {
        gameModeActive->ResumeGame();
    } else {
        gameModeActive->StartNewGame();
    }
    Zentro::DataStorage::SetInt(STORAGE_KEY_GAME_ID, gameId, false);
    Zentro::DataStorage::Save();
    // Cleared only after the mode has started or resumed, so during that call both flags still
    // hold their earlier values.
    startNewGame = false;
    isContinueUsed = false;
    Brick::ApplyAllTheme();
    // A resumed game already has its hand and preview back; a new figure now would
    // turn the preview into the hand and leave the restored hand hovering.
    Figure* hand = figureActive.get();
    if (!hand || !hand->waitForDrop()) CreateNewFigure();
    paused = false;
    pausedSpin = false;
    if (ftueShape) ftueShape->SetActive(ftueStep == FtueStep::Drop);
    if (UIRoot::main) UIRoot::main->SetScore(UserProgress::score(), 0, UserProgress::scoreBest());
}

void GameplayManager::StartNewGameWhenFramed() {
    // Drops a start that is still waiting, so repeated calls during a view animation lead to one
    // new game, not several.
    framedStartRoutine.Stop();
    if (isViewMoving()) {
        framedStartRoutine = StartRoutine(StartNewGameAfterView());
    } else {
        StartNewGame();
    }
}

engine::Routine GameplayManager::StartNewGameAfterView() {
    while (isViewMoving()) co_await engine::NextFrame{};
    StartNewGame();
}

// Flushes what is already in the storage but does not ask the mode for its state;
// OnApplicationPause calls SaveState before coming here.
void GameplayManager::Pause(bool lockSpin) {
    Zentro::DataStorage::Save();
    paused = true;
    pausedSpin = lockSpin;
}

void GameplayManager::Resume() {
    paused = false;
    pausedSpin = false;
}

void GameplayManager::OnApplicationPause(bool pausedApp) {
    // Returning to the foreground does nothing, and neither does leaving the app during the
    // tutorial.
    if (!pausedApp || ftueStep != FtueStep::Completed) return;
    gameModeActive->SaveState();
    // The state is saved even when already paused, but the existing pause keeps its own pausedSpin
    // and the menu is not requested again.
    if (paused) return;
    Pause(true);
    if (UIRoot::main) UIRoot::main->ShowPauseMenu();
}

void GameplayManager::OnApplicationQuit() {
    if (gameModeActive) gameModeActive->SaveState();
}

void GameplayManager::OnDestroy() {
    StopRoutine(postSpawnRoutine);
    if (main == this) main = nullptr;
}

void GameplayManager::ResetAll() {
    if (!main) return;
    engine::Destroy(main->gameObject());
    // From here isGameInProgress() answers false, whatever the moment at which the object itself
    // goes.
    main = nullptr;
}

// A tower taken down with its scene was not cleared by play: its bricks and figures
// score nothing, refill nothing and burst nowhere.
bool GameplayManager::SceneGoing() {
    const engine::World* world = engine::World::CurrentOrNull();
    return world && world->destroyingAll();
}

void GameplayManager::OnFigureDestroyed(Figure* figure) {
    if (SceneGoing()) return;
    // Five or more counted drops bring the callout, four do not; the counter restarts in both
    // cases.
    if (dropCounter > 4 && UIRoot::main) UIRoot::main->ShowCallout();
    dropCounter = 0;
    if (particleSystemEffect2 && figure) {
        particleSystemEffect2->transform()->SetPosition(figure->transform()->position());
        particleSystemEffect2->Emit(30);
    }
}

void GameplayManager::OnFigureDropped(Figure* figure) {
    // As a child of the stack, the dropped figure moves along with it.
    if (figure && stack) figure->transform()->SetParent(stack->transform(), true);
    if (!completed && spriteBorderTop && container) spriteBorderTop->transform()->SetParent(container, true);
}

void GameplayManager::OnBrickDestroyed(Brick* brick, engine::Vector3 position) {
    if (SceneGoing()) return;
    // The top brick is searched again before the mode is told, and also after completion, when the
    // mode no longer hears of destroyed bricks.
    SetTopBrick();
    if (!completed) gameModeActive->OnBrickDestroyed(brick, position);
}

void GameplayManager::OnBrickDestroyed(engine::Vector3 position, engine::Color color) {
    if (SceneGoing()) return;
    SetTopBrick();
    if (!completed) gameModeActive->OnBrickDestroyed(position, color);
}

void GameplayManager::PlayDestructionEffect(engine::Vector3 position, engine::Color color) {
    if (!particleSystemEffect) return;
    // One emitter serves every burst, so its colour list is replaced and its position moved before
    // each Emit.
    particleSystemEffect->burst.colors = {color};
    particleSystemEffect->transform()->SetPosition(position);
    particleSystemEffect->Emit(1);
}
