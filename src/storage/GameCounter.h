#pragma once

// The number of the current game, for analytics texts.
class GameCounter {
public:
    static constexpr const char* MACROS = "{#ofgamesplayed}";
    // GameplayManager keeps its game counter under this key and updates it as each
    // game starts, so the stored value is the current game's number.
    static constexpr const char* STORAGE_KEY_GAME_ID = "GameplayManager.GAME_ID";

    GameCounter() = delete;

    static int Get();
};
