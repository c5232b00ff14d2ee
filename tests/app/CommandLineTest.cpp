/*
 * Checks the command line parser from three sides: which argument lists it refuses, which values
 * it stores, and what its help text lists. A refusal shows as a non-empty error in the
 * ParseResult, and the tests read the options only after finding that error empty. The parser gets
 * a plain list of arguments without the program name, so no process has to be started.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace {

struct ArgsCase {
    std::vector<std::string> args;
    // Whether a message is expected; its wording is not compared.
    bool error;
};

std::string Joined(const std::vector<std::string>& args) {
    std::string text;
    // The space after each argument makes an empty one visible as a double space, and parts the
    // list from the arrow in the failure message.
    for (const auto& arg : args) text += arg + " ";
    return text;
}

TEST(CommandLine, RefusesWhatItCannotUseWithAMessage) {
    // Many rows sit in pairs around a limit: 29 February passes in 2024 but not in 2023, and seed
    // 4294967295, the largest 32-bit value, passes where one more fails. The empty list is valid
    // too, so no option is required.
    const std::vector<ArgsCase> cases = {
        {{}, false},
        {{"--headless", "--frames", "600"}, false},
        {{"--frames=10", "--seconds", "2.5"}, false},
        {{"--bot", "--games", "3"}, false},
        {{"--games", "2"}, true},            // --games needs --bot
        {{"--bot", "--games", "0"}, true},   // at least one game
        {{"--bot", "--games", "2x"}, true},  // not a number
        {{"--frames"}, true},                // missing value
        {{"--frames", "-1"}, true},
        {{"--width", "10"}, true},           // too small a window
        {{"--headless=yes"}, true},          // a flag takes no value
        {{"--data-dir", ""}, true},
        {{"--fullscreen"}, true},            // unknown
        {{"--daily", "2024-05-03"}, false},
        {{"--daily", "2024-02-29"}, false},  // a leap day
        {{"--daily", "2023-02-29"}, true},
        {{"--daily", "2024-13-01"}, true},
        {{"--daily", "2024-5-3"}, true},
        {{"--ads-fill", "0.5", "--ads-latency", "0", "--ads-video-seconds", "2"}, false},
        {{"--ads-fill", "1.5"}, true},
        {{"--ads-latency", "-1"}, true},
        {{"--seed", "4294967295"}, false},
        {{"--seed", "-1"}, true},
        {{"--seed", "4294967296"}, true},    // past 32 bits
    };
    for (const ArgsCase& c : cases) {
        app::ParseResult result = app::ParseCommandLine(c.args);
        // An EXPECT rather than an ASSERT, so one wrong row does not hide the rows after it.
        EXPECT_EQ(!result.error.empty(), c.error) << Joined(c.args) << "-> " << result.error;
    }
}

TEST(CommandLine, ReadsTheValuesItAccepts) {
    // Mixes both ways of giving a value: as the next argument, as for --data-dir, and after an
    // equals sign, as for --remote-config.
    app::ParseResult result = app::ParseCommandLine(
        {"--headless", "--bot", "--games", "4", "--frames", "90", "--data-dir", "/tmp/d", "--remote-config=r.json"});
    ASSERT_TRUE(result.error.empty()) << result.error;
    EXPECT_TRUE(result.options.headless);
    EXPECT_TRUE(result.options.bot);
    EXPECT_EQ(result.options.games, 4);
    EXPECT_EQ(result.options.frames, 90);
    EXPECT_EQ(result.options.dataDir, "/tmp/d");
    EXPECT_EQ(result.options.remoteConfig, "r.json");

    result = app::ParseCommandLine({"--daily", "2024-05-03", "--ads-fill", "0", "--cmp-applicable"});
    ASSERT_TRUE(result.error.empty()) << result.error;
    EXPECT_EQ(result.options.daily, "2024-05-03");
    // Zero is the lowest fill accepted, and it must arrive as given rather than count as missing.
    EXPECT_EQ(result.options.adsFill, 0.0);
    EXPECT_TRUE(result.options.cmpApplicable);
    // The seed is optional, so leaving it out can be told from any number, zero included.
    EXPECT_FALSE(result.options.seed);

    result = app::ParseCommandLine({"--seed", "7"});
    ASSERT_TRUE(result.error.empty()) << result.error;
    EXPECT_EQ(result.options.seed, 7u);
}

TEST(CommandLine, HelpListsEveryOptionOnItsOwnLine) {
    std::string help = app::CommandLineHelp("turnstack");
    for (const char* option : {"--help", "--headless", "--frames", "--seconds", "--screenshot", "--data-dir", "--offline",
                               "--width", "--height", "--bot", "--games", "--remote-config", "--server",
                               "--export-progress", "--import-progress", "--time-zone", "--language", "--ads-fill",
                               "--ads-latency", "--ads-video-seconds", "--cmp-applicable", "--daily", "--seed"}) {
        // The line break and two spaces before the name, and the space after it, mean that a
        // mention within another option's description or a longer name starting the same way does
        // not count.
        EXPECT_NE(help.find(std::string("\n  ") + option + " "), std::string::npos) << option;
    }
}

}  // namespace
