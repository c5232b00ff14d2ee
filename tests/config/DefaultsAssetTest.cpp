/*
 * Checks the real defaults asset instead of sample data. SetUp() loads it from the folder named by
 * TURNSTACK_ASSETS and installs it as the only container, so the values read through FlexValues
 * are the built-in ones. The tests then ask the raw entries which keys exist, and FlexValues what
 * a reader would get: balance tiers, reminder plans and a few number ranges. Someone who edits the
 * asset learns here which rules its values must keep.
 */
#include <cstdlib>
#include <set>

#include "ConfigFixture.h"
#include "TestRecords.h"
#include "config/FlexValuesKeys.h"

namespace {

using Zentro::FlexValues;
using Zentro::JsonUtil;

class DefaultsAssetTest : public ConfigFixture {
protected:
    void SetUp() override {
        ConfigFixture::SetUp();
        const char* assets = std::getenv("TURNSTACK_ASSETS");
        // A failed ASSERT in SetUp() makes gtest skip the test body, so nothing below runs without
        // the folder.
        ASSERT_NE(assets, nullptr) << "the test runs with TURNSTACK_ASSETS set to the assets folder";
        data_ = Zentro::ValuesContainerDefaultData::LoadFromAssets(assets);
        FlexValues::Setup({std::make_shared<Zentro::ValuesContainerDefault>(data_, cacheDir())});
    }

    // Asks the raw entries because a getter hands back the caller's default for a missing key,
    // which would hide the gap.
    bool Defines(const std::string& key) const {
        for (const auto& entry : data_.entries) {
            if (entry.key == key) return true;
        }
        return false;
    }

    Zentro::ValuesContainerDefaultData data_;
};

TEST_F(DefaultsAssetTest, EveryCatalogueKeyHasABuiltInValueAndNothingIsLeftOut) {
    const char* keys[] = {
        Zentro::FlexValuesKeys::VELTRANE, Zentro::FlexValuesKeys::BALANCE, Zentro::FlexValuesKeys::CFG_EASY, Zentro::FlexValuesKeys::CFG_MEDIUM,
        Zentro::FlexValuesKeys::CFG_HARD, Zentro::FlexValuesKeys::CFG_VERY_HARD, Zentro::FlexValuesKeys::CFG_EXTREME,
        Zentro::FlexValuesKeys::FIGURES_LEVELS_CONFIG, Zentro::FlexValuesKeys::SEED_REPLACE, Zentro::FlexValuesKeys::LEVELS_DAILY,
        Zentro::FlexValuesKeys::LEVEL_HEIGHT_MIN, Zentro::FlexValuesKeys::LEVEL_HEIGHT_MAX, Zentro::FlexValuesKeys::COINS_AMOUNT_FOR_TILE,
        Zentro::FlexValuesKeys::COINS_AMOUNT_FOR_WIN, Zentro::FlexValuesKeys::TIME_BETWEEN_ADS, Zentro::FlexValuesKeys::COEF_MIN,
        Zentro::FlexValuesKeys::COEF_MAX, Zentro::FlexValuesKeys::COINS_AMOUNT_DEFAULT, Zentro::FlexValuesKeys::SCORE_FOR_CHESTS, "rate_us",
        Zentro::FlexValuesKeys::DC_MODE, Zentro::FlexValuesKeys::GAME_MODE, Zentro::FlexValuesKeys::LEVEL_LENGTH, Zentro::FlexValuesKeys::MINI_GAME_TIME,
        Zentro::FlexValuesKeys::MINI_GAME_LEVELS_MAX, Zentro::FlexValuesKeys::MINI_GAME_SCORE_MULT, Zentro::FlexValuesKeys::NOTIFICATIONS,
        Zentro::FlexValuesKeys::NOTIFICATIONS_DC, Zentro::FlexValuesKeys::LEVELUP_ENABLED, Zentro::FlexValuesKeys::UA_REVENUE_MULTIPLIER,
        Zentro::FlexValuesKeys::ATT_GDPR_APP_START, Zentro::FlexValuesKeys::ALMEDIA_BUTTON, Zentro::FlexValuesKeys::ALMEDIA_OFFER,
        "cmp_decline_test", "ads_auto_reward_seconds"};
    for (const char* key : keys) EXPECT_TRUE(Defines(key)) << key;
    // An entry the loader cannot use is logged as an error and left out, so the log has to stay
    // below that level for the asset to count as complete.
    for (const auto& line : logLines()) {
        EXPECT_LT(line.level, engine::LogLevel::Error) << line.text;
    }
}

TEST_F(DefaultsAssetTest, BalanceTiersAreGameplayConfigsTheModesCanUse) {
    // The accepted figure names are written out here, so a tier that uses a new figure needs its
    // name added to this set.
    const std::set<std::string> figures = {"Single", "Column2", "Column3", "Domino", "Corner3", "Square4",
                                           "Step2", "Corner2Layers", "Tee4", "Zig4", "Column4"};
    for (const char* key : {Zentro::FlexValuesKeys::CFG_EASY, Zentro::FlexValuesKeys::CFG_MEDIUM, Zentro::FlexValuesKeys::CFG_HARD,
                            Zentro::FlexValuesKeys::CFG_VERY_HARD, Zentro::FlexValuesKeys::CFG_EXTREME,
                            Zentro::FlexValuesKeys::FIGURES_LEVELS_CONFIG}) {
        SCOPED_TRACE(key);
        auto tier = FlexValues::GetObject<BalanceRecord>(key, JsonUtil::SerializerMode::Default);
        // The result is empty when the text is missing, empty or cannot be parsed, so this has to
        // hold before the tier is read.
        ASSERT_TRUE(tier);
        bool availableAtStart = false;
        for (const auto& figure : tier->figures) {
            EXPECT_TRUE(figures.contains(figure.n)) << figure.n;
            EXPECT_GT(figure.w, 0) << figure.n;
            // One figure with l at 0 or below is enough for the whole tier; -1 counts, 1 does not.
            availableAtStart |= figure.l <= 0;
        }
        EXPECT_TRUE(availableAtStart) << "level 0 needs an eligible figure";
        // Has to stop the test here, because front() on an empty list is undefined.
        ASSERT_FALSE(tier->tower.empty());
        EXPECT_EQ(tier->tower.front().sc, 0);
        // From entry to entry sc must rise and sp must not fall: sc 0, 10, 20 with sp 0.1, 0.1,
        // 0.2 passes, while a repeated sc fails.
        for (size_t i = 1; i < tier->tower.size(); ++i) {
            EXPECT_GT(tier->tower[i].sc, tier->tower[i - 1].sc);
            EXPECT_GE(tier->tower[i].sp, tier->tower[i - 1].sp);
        }
    }
    for (const char* part : {"e", "m", "h", "vh", "ex"}) {
        // Semicolons are put around both texts so that only whole parts match. Without them "h"
        // would be found inside "vh", and "e" inside "ex".
        EXPECT_NE((";" + FlexValues::GetString(Zentro::FlexValuesKeys::BALANCE) + ";").find(std::string(";") + part + ";"),
                  std::string::npos)
            << part;
    }
}

TEST_F(DefaultsAssetTest, NotificationPlansHaveTheReminderShape) {
    // The parser throws on text that is not JSON, which fails the test as well.
    auto list = nlohmann::json::parse(FlexValues::GetString(Zentro::FlexValuesKeys::NOTIFICATIONS));
    ASSERT_TRUE(list.is_array());
    ASSERT_FALSE(list.empty());
    auto daily = nlohmann::json::parse(FlexValues::GetString(Zentro::FlexValuesKeys::NOTIFICATIONS_DC));
    // The daily plan is a single object and not a list; adding it here puts it through the same
    // checks as the others.
    list.push_back(daily);
    for (const auto& reminder : list) {
        EXPECT_TRUE(reminder["day"].is_number_integer());
        EXPECT_GE(reminder["hour"].get<int>(), 0);
        EXPECT_LE(reminder["hour"].get<int>(), 23);
        EXPECT_TRUE(reminder["title"].is_string());
        EXPECT_FALSE(reminder["body"].empty());
    }
    EXPECT_GE(FlexValues::GetLong(Zentro::FlexValuesKeys::MINI_GAME_LEVELS_MAX), 1) << "the mini game needs at least one tap";
    // Equal bounds are accepted; only a minimum above the maximum fails.
    EXPECT_GE(FlexValues::GetDouble(Zentro::FlexValuesKeys::COEF_MAX), FlexValues::GetDouble(Zentro::FlexValuesKeys::COEF_MIN));
}

}  // namespace
