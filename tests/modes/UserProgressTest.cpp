/*
 * Checks how score, best score and coins move between the static state of UserProgress and the
 * data store. Init loads the scores, and SetScore stores the score and lifts the best when beaten;
 * only UpdateScoreBest may lower the best. Coins fall back to the remote default until an amount
 * is stored.
 */
#include "ModesWorld.h"

namespace {

class UserProgressTest : public ModesWorld {};

struct ScoreCase {
    int storedBest, score, best;
};

TEST_F(UserProgressTest, ABetterScoreRaisesTheBestAtOnceAndBothAreStored) {
    const ScoreCase cases[] = {{100, 150, 150}, {100, 80, 100}, {100, 100, 100}, {0, 0, 0}};
    for (const auto& c : cases) {
        Zentro::DataStorage::SetInt(UserProgress::BEST_SCORE, c.storedBest, false);
        // The 7 differs from the scores set in the rows, so reading it back proves that Init took
        // it from the store.
        Zentro::DataStorage::SetInt(UserProgress::LAST_SCORE, 7, false);
        UserProgress::Init();
        EXPECT_EQ(UserProgress::score(), 7);
        UserProgress::SetScore(c.score);
        EXPECT_EQ(UserProgress::scoreBest(), c.best) << "score " << c.score;
        EXPECT_EQ(Zentro::DataStorage::GetInt(UserProgress::BEST_SCORE, false), c.best) << "score " << c.score;
        EXPECT_EQ(Zentro::DataStorage::GetInt(UserProgress::LAST_SCORE, false), c.score);
    }
}

TEST_F(UserProgressTest, ScoresSurviveARestartOfTheProcess) {
    UserProgress::SetScore(42);
    UserProgress::SetScore(12);
    Zentro::DataStorage::Save(true);
    Zentro::DataStorage::ResetRunState();
    // Overwriting both values in memory leaves the store as the only source for 12 and 42.
    UserProgress::mScore = UserProgress::mScoreBest = -1;
    UserProgress::Init();
    EXPECT_EQ(UserProgress::score(), 12);
    EXPECT_EQ(UserProgress::scoreBest(), 42);
}

TEST_F(UserProgressTest, ServerBestScoreMayLowerTheLocalOne) {
    UserProgress::SetScore(500);
    UserProgress::UpdateScoreBest(300);
    EXPECT_EQ(UserProgress::scoreBest(), 300);
    EXPECT_EQ(Zentro::DataStorage::GetInt(UserProgress::BEST_SCORE, false), 300);
    UserProgress::SetScore(301);
    EXPECT_EQ(UserProgress::scoreBest(), 301);
}

TEST_F(UserProgressTest, CoinsStartAtTheRemoteDefaultUntilStored) {
    values->longs["coinsAmountDefault"] = 50;
    EXPECT_EQ(UserProgress::coins(), 50);
    values->longs["coinsAmountDefault"] = 80;
    EXPECT_EQ(UserProgress::coins(), 80) << "nothing stored yet: the default as it is now";
    std::vector<int> raised;
    // The event passes 0 here, not the new amount, so a listener has to call coins(), which
    // already returns 65.
    auto connection = UserProgress::onCoinsChanged().Connect([&](int value) {
        raised.push_back(value);
        EXPECT_EQ(UserProgress::coins(), 65) << "listeners read the new amount";
    });
    UserProgress::SetCoins(65);
    EXPECT_EQ(raised, std::vector<int>{0});
    values->longs["coinsAmountDefault"] = 10;
    EXPECT_EQ(UserProgress::coins(), 65);
    EXPECT_EQ(Zentro::DataStorage::GetInt(UserProgress::COINS, false), 65);
    // The listener refers to a local vector, so it is disconnected before that goes out of scope.
    connection.Disconnect();
}

// A stored 0 is an amount, not a missing one.
TEST_F(UserProgressTest, SpendingDownToZeroCoinsIsNotTheDefaultAgain) {
    values->longs["coinsAmountDefault"] = 50;
    UserProgress::SetCoins(0);
    EXPECT_EQ(UserProgress::coins(), 0);
}

}  // namespace
