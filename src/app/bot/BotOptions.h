#pragma once

#include <string>
#include <vector>

namespace app::bot {

// The built-in player's options: --bot, and --games N (how many games to play, then
// quit; N >= 1). Other arguments are left to the runner's own parser.
struct BotOptions {
    bool enabled = false;
    int games = 0;
    std::string error;  // empty when the options were understood
};

BotOptions ParseBotOptions(const std::vector<std::string>& args);

}  // namespace app::bot
