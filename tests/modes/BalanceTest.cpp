/*
 * Checks how text settings choose a difficulty tier and how that tier's table turns a score into a
 * speed. UpdateConfig reads the balance list and the tier texts into the mode; once ApplyConfig
 * has run after it, `config` holds the tier picked by the game number. UpdateSpeed then looks the
 * score up in `config.tower` and sets the manager's speeds. The last test reads the built-in texts
 * in place of made-up ones.
 */
#include <cstdlib>
#include <filesystem>

#include "ModesWorld.h"
#include "config/ValuesContainerDefault.h"

namespace {

// Each tier's table starts at a speed of its own, so the chosen tier shows in `config`.
std::string Tier(float speed) {
    // std::to_string writes six decimals, so 0.35f becomes 0.350000 and reads back equal within
    // EXPECT_FLOAT_EQ. It follows the C locale: a decimal comma would break the JSON.
    return R"({"figures":[{"n":"Single","w":1,"l":-1}],"tower":[{"sc":0,"sp":)" + std::to_string(speed) + "}]}";
}

class BalanceTest : public ModesWorld {
protected:
    void SetUp() override {
        ModesWorld::SetUp();
        values->strings["cfg_easy"] = Tier(0.1f);
        values->strings["cfg_medium"] = Tier(0.2f);
        values->strings["cfg_hard"] = Tier(0.3f);
        values->strings["cfg_veryhard"] = Tier(0.4f);
        values->strings["cfg_extreme"] = Tier(0.5f);
        BuildScene(60);
    }

    // No tier made here has a negative speed, so -1 makes an empty table fail the comparison
    // instead of being indexed.
    float ChosenTierSpeed() const { return mode->config.tower.empty() ? -1.0f : mode->config.tower[0].sp; }
};

struct BalanceCase {
    const char* balance;
    int gameId;
    float tierSpeed;
};

TEST_F(BalanceTest, GameNumberCyclesThroughTheDifficultyList) {
    // The entry is the game number modulo the list length: 9 mod 5 = 4 picks the fifth, extreme.
    // In C++ -1 % 2 is -1, so a negative number has to be brought back into range; here it must
    // land on index 1, hard.
    const BalanceCase cases[] = {
        {"e;h", 3, 0.3f},              // 3 mod 2 = 1: hard
        {"e;h", 4, 0.1f},              // easy
        {"e;m;h;vh;ex", 3, 0.4f},      // very hard
        {"e;m;h;vh;ex", 9, 0.5f},      // extreme
        {"x", 0, 0.2f},                // unknown entry: medium
        {"", 5, 0.2f},                 // no list: medium
        {";;e;;h;", 1, 0.3f},          // empty entries are dropped
        {"e;h", -1, 0.3f},             // a negative game number still picks an entry
    };
    for (const auto& c : cases) {
        values->strings["balance"] = c.balance;
        GameplayManager::gameId = c.gameId;
        mode->UpdateConfig();
        mode->ApplyConfig();
        EXPECT_FLOAT_EQ(ChosenTierSpeed(), c.tierSpeed) << "balance \"" << c.balance << "\" game " << c.gameId;
    }
}

TEST_F(BalanceTest, BalanceTextIsSplitAtSemicolons) {
    values->strings["balance"] = "e;m;;h";
    mode->UpdateConfig();
    EXPECT_EQ(mode->balance, (std::vector<std::string>{"e", "m", "h"}));
}

TEST_F(BalanceTest, BrokenTierTextKeepsTheTierItHad) {
    // With a single entry any game number picks it, so gameId need not be set.
    values->strings["balance"] = "h";
    mode->UpdateConfig();
    values->strings["cfg_hard"] = R"({"figures": [1,)";
    mode->UpdateConfig();
    mode->ApplyConfig();
    EXPECT_FLOAT_EQ(ChosenTierSpeed(), 0.3f);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "cfg_hard"));
}

// Every game start reads the tiers again: each read follows the text as it is then,
// and gives the text's values even where the mode's copy was changed since.
TEST_F(BalanceTest, EachReadOfATierFollowsItsCurrentText) {
    values->strings["balance"] = "h";
    // A negative copySpeedBefore leaves the mode's copy alone. The third read puts 9 into the copy
    // and must still give the text's 0.3; by then the earlier reads have filled `tower`, so its
    // first entry exists.
    const struct {
        float textSpeed;
        float copySpeedBefore;
    } reads[] = {{0.3f, -1.0f}, {0.35f, -1.0f}, {0.3f, 9.0f}, {0.3f, -1.0f}};
    for (const auto& read : reads) {
        values->strings["cfg_hard"] = Tier(read.textSpeed);
        if (read.copySpeedBefore >= 0.0f) mode->gameplayConfigHard.tower[0].sp = read.copySpeedBefore;
        mode->UpdateConfig();
        mode->ApplyConfig();
        EXPECT_FLOAT_EQ(ChosenTierSpeed(), read.textSpeed);
    }
}

struct SpeedCase {
    int score;
    float speed;
};

TEST_F(BalanceTest, SpeedFollowsTheLastThresholdTheScoreReached) {
    mode->config.tower = {{0, 0.1f}, {50, 0.2f}, {100, 0.3f}};
    // A threshold counts from its exact score: 49 still gives 0.1, 50 gives 0.2, and scores past
    // the last threshold keep its speed.
    const SpeedCase cases[] = {{0, 0.1f}, {49, 0.1f}, {50, 0.2f}, {75, 0.2f}, {100, 0.3f}, {5000, 0.3f}};
    for (const auto& c : cases) {
        UserProgress::SetScore(c.score);
        // Neighbouring cases can expect the same speed, so both fields are spoilt first to prove
        // that UpdateSpeed wrote them.
        manager->speed = manager->speedTarget = -1.0f;
        mode->UpdateSpeed();
        EXPECT_FLOAT_EQ(manager->speed, c.speed) << "score " << c.score;
        EXPECT_FLOAT_EQ(manager->speedTarget, c.speed) << "score " << c.score;
    }
}

TEST_F(BalanceTest, SpeedStaysWhenNoThresholdIsReached) {
    const std::vector<std::vector<SpeedObject>> tables = {{}, {{10, 0.4f}}};
    UserProgress::SetScore(5);
    for (const auto& table : tables) {
        mode->config.tower = table;
        manager->speed = manager->speedTarget = 0.75f;
        mode->UpdateSpeed();
        EXPECT_FLOAT_EQ(manager->speed, 0.75f) << table.size() << " entries";
    }
}

TEST_F(BalanceTest, BuiltInDefaultsHoldTheDifficultyListAndAllFiveTiers) {
    const char* assets = std::getenv("TURNSTACK_ASSETS");
    ASSERT_NE(assets, nullptr) << "the test runs with TURNSTACK_ASSETS set (ctest does)";
    auto defaults = std::make_shared<Zentro::ValuesContainerDefault>(
        Zentro::ValuesContainerDefaultData::LoadFromAssets(assets), dataDir() / "cache");
    Zentro::FlexValues::Setup({defaults});
    mode->UpdateConfig();
    EXPECT_FALSE(mode->balance.empty());
    for (const GameplayConfig* tier : {&mode->gameplayConfigEasy, &mode->gameplayConfigMedium, &mode->gameplayConfigHard,
                                       &mode->gameplayConfigVeryHard, &mode->gameplayConfigExtreme}) {
        EXPECT_FALSE(tier->figures.empty());
        // Stops the test before front() is called on an empty table, here and in the comparison
        // after the loop.
        ASSERT_FALSE(tier->tower.empty());
        EXPECT_EQ(tier->tower.front().sc, 0) << "every table starts at score 0";
    }
    // The tiers really differ: harder ones start faster.
    EXPECT_LT(mode->gameplayConfigEasy.tower.front().sp, mode->gameplayConfigExtreme.tower.front().sp);
    // A tier whose text cannot be read keeps its former values, which could pass the checks above,
    // so the log is checked too.
    EXPECT_FALSE(LogContains(engine::LogLevel::Error, "GameModeClassic"));
}

}  // namespace
