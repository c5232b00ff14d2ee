#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/Template.h"
#include "gameplay/Figure.h"
#include "modes/GameMode.h"
#include "modes/GameSate.h"

// What the classic and the finite mode share: the tower segment and brick templates
// of the scene, the five balance tiers cycled by the remote "balance" list, the speed
// table walked against the player's score, and segments appended below the tower.
class TieredGameMode : public GameMode {
public:
    // Scene data: the tower segment (a Stack) and the brick used when restoring.
    engine::Template stackPrefab;
    engine::Template brickPrefab;

    std::vector<std::string> balance;
    GameplayConfig gameplayConfigEasy;
    GameplayConfig gameplayConfigMedium;
    GameplayConfig gameplayConfigHard;
    GameplayConfig gameplayConfigVeryHard;
    GameplayConfig gameplayConfigExtreme;

    void OnStart() override;
    void UpdateConfig();
    void ApplyConfig();
    void UpdateSpeed();
    // Appends one segment below the tower; the figures of the old one move over.
    void AddStack();

    // Rebuilds the tower, the hand and the preview from a saved game's text. A text
    // that does not read is logged and leaves the scene as it is; false then.
    bool LoadState(const std::string& savedState);
    Figure* CreateFigureFromFigureState(const Figure::FigureState& figureState, bool addToContainer);

protected:
    // The class name that starts this mode's log lines.
    virtual const char* modeName() const = 0;
    void DisposeAllFigures();
    // Destroys the figures left without bricks and adds a segment when fewer than
    // MIN_FIGURES_COUNT remain.
    void KeepTowerFilled(const Brick* scoredBrick);
    // The speed-up while the tower's bottom is out of view.
    void SpeedUpOutOfView();

    // The stored game of this mode, or none (logged once per text) when it does not read.
    virtual std::optional<GameSate> ReadSavedGame() const = 0;
    // The game as it stands, or none while the hand moves or no figure exists.
    std::optional<GameSate> CaptureState() const;
    // The score and the manager's counters of a saved game.
    virtual void RestoreCounters(const GameSate& state);
    void RestoreState(const GameSate& state);
    // Replaces the scene's figures by the saved game and plays on.
    void ResumeFrom(const GameSate& saved);

private:
    void RestoreHand(const GameSate& state);
    void LowerFloorBelow(const engine::Transform& brick);
    const GameplayConfig& TierFor(const std::string& entry) const;
    void ReadTier(const char* key, GameplayConfig& tier) const;
};
