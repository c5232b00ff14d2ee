#pragma once

#include "gameplay/Brick.h"
#include "gameplay/Figure.h"
#include "gameplay/GameplayManager.h"
#include "themes/ThemeManager.h"
#include "ui/UIRoot.h"

// What a played game scene leaves behind in statics: the figure and brick counters,
// the live bricks, the scene's singletons and the game flags. Header-only because
// test_support links only the engine.
inline void ResetGameplayStatics() {
    Figure::figureIndex = 0;
    Figure::previousColorIndex = -1;
    Brick::counter = 0;
    Brick::bricksList.clear();
    UIRoot::main = nullptr;
    ThemeManager::main = nullptr;
    GameplayManager::main = nullptr;
    GameplayManager::gameId = 0;
    GameplayManager::isContinueUsed = false;
    GameplayManager::startNewGame = false;
}
