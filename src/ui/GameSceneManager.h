#pragma once

// Loads the game scene, also when it restarts itself.
class GameSceneManager {
public:
    static constexpr int GAME_SCENE_INDEX = 1;

    // Every live theme visual goes back to its pool first, so the pool does not hand a
    // destroyed brick's visual to the new scene.
    static void LoadGame();
};
