/*
 * Scans the arguments once for the built-in player's switches, skipping the ones it does not know.
 * The first bad value stops the scan with an error text.
 */
#include "app/bot/BotOptions.h"

#include <charconv>

namespace app::bot {

BotOptions ParseBotOptions(const std::vector<std::string>& args) {
    BotOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--bot") {
            options.enabled = true;
        } else if (args[i] == "--games") {
            if (i + 1 >= args.size()) {
                options.error = "--games needs a number of games";
                return options;
            }
            const std::string& text = args[++i];
            int games = 0;
            auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), games);
            // Requiring the number to reach the end of the text refuses "12x", which from_chars
            // would read as 12.
            if (failure != std::errc() || end != text.data() + text.size() || games < 1) {
                options.error = "--games needs a whole number of at least 1, not '" + text + "'";
                return options;
            }
            options.games = games;
        }
    }
    // Checked after the loop, so --games may come before --bot.
    if (options.games > 0 && !options.enabled) options.error = "--games is for the built-in player: add --bot";
    return options;
}

}  // namespace app::bot
