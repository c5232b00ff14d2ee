/*
 * Checks how a configuration text reads as a number or a boolean, and how a JSON object is
 * flattened into such texts. Conversions do not report failure: a text that does not fit the type
 * yields 0 or false.
 */
#include <gtest/gtest.h>

#include "sdk/ConfigValue.h"

namespace {

struct ConversionCase {
    const char* text;
    int64_t asLong;
    double asDouble;
    bool asBool;
};

class ConfigValueConversionTest : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(ConfigValueConversionTest, ReadsTheTextAsEachType) {
    const auto& param = GetParam();
    sdk::ConfigValue value{param.text, sdk::ValueSource::Remote};
    EXPECT_EQ(value.LongValue(), param.asLong);
    EXPECT_DOUBLE_EQ(value.DoubleValue(), param.asDouble);
    EXPECT_EQ(value.BooleanValue(), param.asBool);
}

// Fractions are cut toward zero, so -2.75 reads as -2, not -3. Surrounding blanks are ignored, and
// 3000000000 needs more than 32 bits. As a boolean, 42 is false although it is not zero. 1e400
// exceeds the range of a double and gives 0 rather than infinity.
INSTANTIATE_TEST_SUITE_P(Texts, ConfigValueConversionTest,
                         ::testing::Values(ConversionCase{"1", 1, 1.0, true},
                                           ConversionCase{" 42 ", 42, 42.0, false},
                                           ConversionCase{"-7", -7, -7.0, false},
                                           ConversionCase{"3000000000", 3000000000LL, 3e9, false},
                                           ConversionCase{"2.75", 2, 2.75, false},
                                           ConversionCase{"-2.75", -2, -2.75, false},
                                           ConversionCase{"true", 0, 0.0, true},
                                           ConversionCase{"FALSE", 0, 0.0, false},
                                           ConversionCase{"abc", 0, 0.0, false},
                                           ConversionCase{"1e400", 0, 0.0, false},
                                           ConversionCase{"", 0, 0.0, false}));

TEST(ConfigValuesFromJsonTest, KeepsTextsAndWritesOtherValuesAsJson) {
    auto values = sdk::ConfigValuesFromJson(nlohmann::json::parse(
        R"({"s": "text", "i": 5, "d": 0.5, "b": false, "o": {"k": "v"}, "a": [1], "n": null})"));
    // Strings are stored without quotes and nested values as compact JSON. The null entry is
    // missing from the result altogether, so its key looks unset.
    EXPECT_EQ(values, (sdk::ConfigValues{{"s", "text"}, {"i", "5"}, {"d", "0.5"}, {"b", "false"},
                                         {"o", R"({"k":"v"})"}, {"a", "[1]"}}));
    // The top level has to be an object, since an array or a bare string has no keys to store
    // under.
    EXPECT_THROW(sdk::ConfigValuesFromJson(nlohmann::json::parse("[1]")), std::invalid_argument);
    EXPECT_THROW(sdk::ConfigValuesFromJson(nlohmann::json::parse("\"text\"")), std::invalid_argument);
}

}  // namespace
