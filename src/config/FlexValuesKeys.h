/*
 * Gives the keys of the configurable values as compile-time strings, so code that reads a value
 * shares one spelling. The texts are what the data must match: changing one makes lookups miss the
 * stored value, while renaming a constant affects only code. The spellings follow no single style,
 * so take a key from here instead of deriving it from the constant's name.
 */
#pragma once

namespace Zentro {

// Keys of the remotely configurable values. Their built-in values live in the
// game's default data (assets/defaults.json), not here.
struct FlexValuesKeys {
    // Static constexpr members are implicitly inline since C++17, so the header can be included in
    // many places without a separate definition. The pointers convert directly to the string views
    // that the FlexValues getters take.
    static constexpr const char* VELTRANE = "veltrane";
    static constexpr const char* BALANCE = "balance";
    static constexpr const char* CFG_EASY = "cfg_easy";
    static constexpr const char* CFG_MEDIUM = "cfg_medium";
    static constexpr const char* CFG_HARD = "cfg_hard";
    // The text has no underscore inside "veryhard", although the constant's name has one.
    static constexpr const char* CFG_VERY_HARD = "cfg_veryhard";
    static constexpr const char* CFG_EXTREME = "cfg_extreme";
    static constexpr const char* FIGURES_LEVELS_CONFIG = "figuresLevelsConfig";
    static constexpr const char* SEED_REPLACE = "seedReplace";
    // The text shares almost nothing with the constant's name, so search the data for the text.
    static constexpr const char* LEVELS_DAILY = "LevelForDCPool";
    static constexpr const char* LEVEL_HEIGHT_MIN = "levelHeightMin";
    static constexpr const char* LEVEL_HEIGHT_MAX = "levelHeightMax";
    static constexpr const char* COINS_AMOUNT_FOR_TILE = "coinsAmountForTile";
    static constexpr const char* COINS_AMOUNT_FOR_WIN = "coinsAmountForWin";
    static constexpr const char* TIME_BETWEEN_ADS = "timeBetweenAds";
    static constexpr const char* COEF_MIN = "coefMin";
    static constexpr const char* COEF_MAX = "coefMax";
    static constexpr const char* COINS_AMOUNT_DEFAULT = "coinsAmountDefault";
    static constexpr const char* SCORE_FOR_CHESTS = "scoreForChests";
    // From here to ALMEDIA_OFFER the texts are lower case with underscores between words, unlike
    // the mixed-case ones just above.
    static constexpr const char* DC_MODE = "dc_mode";
    static constexpr const char* GAME_MODE = "game_mode";
    static constexpr const char* LEVEL_LENGTH = "level_length";
    static constexpr const char* MINI_GAME_TIME = "mini_game_time";
    static constexpr const char* MINI_GAME_LEVELS_MAX = "mini_game_levels_max";
    static constexpr const char* MINI_GAME_SCORE_MULT = "mini_game_score_mult";
    static constexpr const char* NOTIFICATIONS = "notifications";
    static constexpr const char* NOTIFICATIONS_DC = "notifications_dc";
    static constexpr const char* LEVELUP_ENABLED = "levelup_enabled";
    static constexpr const char* UA_REVENUE_MULTIPLIER = "ua_revenue_multiplier";
    static constexpr const char* ATT_GDPR_APP_START = "att_gdpr_app_start";
    static constexpr const char* ALMEDIA_BUTTON = "almedia_button";
    static constexpr const char* ALMEDIA_OFFER = "almedia_offer";
    // Kept for remote profiles that still send it; nothing reads it.
    static constexpr const char* RATE_US = "RateUsDialog_cfg";
};

}  // namespace Zentro
