#pragma once

#include <string>
#include <vector>

#include "engine/Template.h"
#include "modes/GameMode.h"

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

    void UpdateConfig();
    void ApplyConfig();
    void UpdateSpeed();
    // Appends one segment below the tower; the figures of the old one move over.
    void AddStack();

protected:
    // The class name that starts this mode's log lines.
    virtual const char* modeName() const = 0;
    void DisposeAllFigures();
    // Destroys the figures left without bricks and adds a segment when fewer than
    // MIN_FIGURES_COUNT remain.
    void KeepTowerFilled(const Brick* scoredBrick);
    // The speed-up while the tower's bottom is out of view.
    void SpeedUpOutOfView();

private:
    const GameplayConfig& TierFor(const std::string& entry) const;
    void ReadTier(const char* key, GameplayConfig& tier) const;
};
