#pragma once

#include "engine/Event.h"

// The player's score (of the current or last game), best score and coins.
class UserProgress {
public:
    static constexpr const char* LAST_SCORE = "UserProgress.LAST_SCORE";
    static constexpr const char* BEST_SCORE = "UserProgress.BEST_SCORE";
    // Declared for completeness; the game neither reads nor writes it.
    static constexpr const char* LEVEL_CURRENT = "UserProgress.LEVEL_CURRENT";
    static constexpr const char* COINS = "UserProgress.coins";

    static inline int mScore = 0;
    static inline int mScoreBest = 0;
    // Raised with 0 whenever the coins change; listeners read coins() again.
    static engine::Event<void(int)>& onCoinsChanged();

    UserProgress() = delete;

    // Reads the last and best score from the store (start-up).
    static void Init();
    static int score() { return mScore; }
    // Raises and stores the best score when beaten; stores the last score.
    static void SetScore(int value);
    static int scoreBest() { return mScoreBest; }
    // The best score known to the leaderboard server; it may lower the local one.
    static void UpdateScoreBest(int val);
    // Stored coins, or the remote "coinsAmountDefault" before any were stored.
    static int coins();
    static void SetCoins(int value);
};
