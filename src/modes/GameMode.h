#pragma once

#include "engine/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "gameplay/GameplayConfig.h"

class GameplayManager;
class Figure;
class Brick;

// What differs between ways of playing: scoring, levels, speed, the starting tower and
// saving. The scene's GameplayManager holds one object per mode and forwards every
// mode-specific decision to the active one. The virtual operations keep a fixed order;
// the base versions do nothing.
class GameMode : public engine::Component {
public:
    GameplayConfig config;
    GameplayManager* gameplayManager = nullptr;
    bool isGameInProgress = false;

    // A saved game of this mode exists.
    virtual bool saveGameAvailable() const { return saveGameAvailableFlag; }
    virtual void SetSaveGameAvailable(bool value) { saveGameAvailableFlag = value; }
    // Level shown to the player, level that unlocks figures, progress within it (0..1).
    virtual int levelCurrent() const = 0;
    virtual int levelCurrentForFigures() const = 0;
    virtual float levelProgress() const = 0;
    // The creation step, run by the manager when the scene starts. The same mode may
    // fill several of the manager's slots, so running it again must be harmless.
    virtual void Init(GameplayManager* manager) { gameplayManager = manager; }
    virtual void CreateNewLevel() {}
    virtual void StartNewGame() {}
    virtual void BreakLevel() {}
    virtual void OnLevelCompleted(Figure* /*figure*/) {}
    virtual void ResumeGame() {}
    virtual void OnStart() {}
    virtual void SaveState() {}
    virtual void DeleteSave() {}
    virtual void OnBrickDestroyed(Brick* /*brick*/, engine::Vector3 /*position*/) {}
    virtual void OnBrickDestroyed(engine::Vector3 /*position*/, engine::Color /*color*/) {}
    virtual void LooseGameConfirm() {}

protected:
    bool saveGameAvailableFlag = false;
};
