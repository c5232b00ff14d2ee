/*
 * Parses the runner's arguments from one table of options, which also produces the help text, so a
 * new entry in Options() is both accepted and listed. ParseCommandLine splits an argument into
 * name and value, finds its entry and calls apply, which validates the value and writes it into
 * CommandLine. The helpers and apply functions share one convention: an empty string means
 * success, other text is the message for the user. Parsing stops at the first error.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <functional>
#include <sstream>

namespace app {

namespace {

// One row of the table. When argument is set, the parser requires a value and help shows the text
// as its placeholder; when it is null, a value is refused and apply receives an empty string.
struct OptionSpec {
    const char* name;
    const char* argument;  // nullptr for a flag
    const char* help;
    std::function<std::string(CommandLine&, const std::string&)> apply;  // returns an error or ""
};

// Accepts text only if from_chars consumes all of it, so "12x", "", " 5" and "+5" fail, as does a
// number too large for T. The target is written last, so a failure leaves it unchanged.
template <typename T>
std::string ParseNumber(const std::string& text, T& out, T minimum, const char* what) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::string(what) + " expects a number, got '" + text + "'";
    if (value < minimum) return std::string(what) + " must be at least " + std::to_string(minimum);
    out = value;
    return {};
}

// Checks the shape first, then the calendar, and stores the original text, not the numbers.
// "2024-02-29" passes, while "2023-02-29" has the right shape but names no day.
std::string ParseDate(const std::string& text, std::string& out, const char* what) {
    int year = 0, month = 0, day = 0;
    const std::string expected = std::string(what) + " expects a date as YYYY-MM-DD, got '" + text + "'";
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return expected;
    // The minimum of 1 rejects a zero month and so keeps month - 1 from going below index 0
    // further down. ParseNumber's own messages are dropped in favour of the one that shows the
    // date format.
    if (!ParseNumber(text.substr(0, 4), year, 1, what).empty() || !ParseNumber(text.substr(5, 2), month, 1, what).empty() ||
        !ParseNumber(text.substr(8, 2), day, 1, what).empty())
        return expected;
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The month test must come first, since it guards the index into kDays. The table gives
    // February 29 days, so the leap test has to rule out the 29th in other years, such as 1900.
    if (month > 12 || day > kDays[month - 1] || (month == 2 && day == 29 && !leap))
        return std::string(what) + " names no calendar day: '" + text + "'";
    out = text;
    return {};
}

std::string NonEmpty(const std::string& text, std::string& out, const char* what) {
    if (text.empty()) return std::string(what) + " expects a value";
    out = text;
    return {};
}

// Built once on first use and kept for the life of the process, so pointers into it stay valid.
// Values held in std::optional are parsed into a local first and set only on success.
const std::vector<OptionSpec>& Options() {
    static const std::vector<OptionSpec> options = {
        {"--help", nullptr, "print this list and exit",
         [](CommandLine& c, const std::string&) { c.help = true; return std::string(); }},
        {"--headless", nullptr, "no window and no GPU; frames are ticked as fast as possible",
         [](CommandLine& c, const std::string&) { c.headless = true; return std::string(); }},
        {"--frames", "N", "stop after N frames",
         [](CommandLine& c, const std::string& v) { long n = 0; auto e = ParseNumber(v, n, 0L, "--frames"); if (e.empty()) c.frames = n; return e; }},
        {"--seconds", "S", "stop after S seconds of game time",
         [](CommandLine& c, const std::string& v) { double s = 0; auto e = ParseNumber(v, s, 0.0, "--seconds"); if (e.empty()) c.seconds = s; return e; }},
        {"--screenshot", "FILE", "write the last drawn frame as a PNG when the program stops",
         [](CommandLine& c, const std::string& v) { return NonEmpty(v, c.screenshot, "--screenshot"); }},
        {"--data-dir", "DIR", "the data folder (default: the XDG data folder of the game)",
         [](CommandLine& c, const std::string& v) { return NonEmpty(v, c.dataDir, "--data-dir"); }},
        {"--offline", nullptr, "the device reports no network reachability",
         [](CommandLine& c, const std::string&) { c.offline = true; return std::string(); }},
        {"--width", "W", "window width in pixels (default 540)",
         [](CommandLine& c, const std::string& v) { return ParseNumber(v, c.width, 64, "--width"); }},
        {"--height", "H", "window height in pixels (default 960)",
         [](CommandLine& c, const std::string& v) { return ParseNumber(v, c.height, 64, "--height"); }},
        {"--bot", nullptr, "the built-in player plays, through the same gestures as a person",
         [](CommandLine& c, const std::string&) { c.bot = true; return std::string(); }},
        {"--games", "N", "with --bot: play N games to their game over, then exit",
         [](CommandLine& c, const std::string& v) { int n = 0; auto e = ParseNumber(v, n, 1, "--games"); if (e.empty()) c.games = n; return e; }},
        {"--seed", "N", "derive every random choice from N, so the same run plays the same games again",
         [](CommandLine& c, const std::string& v) { uint32_t n = 0; auto e = ParseNumber(v, n, 0u, "--seed"); if (e.empty()) c.seed = n; return e; }},
        {"--remote-config", "PATH", "remote values: a JSON object of key to value",
         [](CommandLine& c, const std::string& v) { return NonEmpty(v, c.remoteConfig, "--remote-config"); }},
        {"--server", "URL", "the backend root (remote configuration, analytics ingest)",
         [](CommandLine& c, const std::string& v) { return NonEmpty(v, c.server, "--server"); }},
        {"--export-progress", "FILE", "write a compressed snapshot of the stored values, then exit",
         [](CommandLine& c, const std::string& v) { return NonEmpty(v, c.exportProgress, "--export-progress"); }},
        {"--import-progress", "FILE", "apply a plain or compressed snapshot, then exit",
         [](CommandLine& c, const std::string& v) { return NonEmpty(v, c.importProgress, "--import-progress"); }},
        {"--time-zone", "NAME", "override the device's time-zone standard name (e.g. CET, GMT)",
         [](CommandLine& c, const std::string& v) { return NonEmpty(v, c.timeZone, "--time-zone"); }},
        {"--language", "NAME", "override the device's system language (e.g. English)",
         [](CommandLine& c, const std::string& v) { return NonEmpty(v, c.language, "--language"); }},
        {"--ads-fill", "F", "ad stand-in: share of video loads that fill, 0 to 1 (default 1)",
         [](CommandLine& c, const std::string& v) {
             // ParseNumber checks just the lower bound. A value of 1.5 is already in adsFill when
             // the upper bound is tested, but the returned error ends the parse.
             auto e = ParseNumber(v, c.adsFill, 0.0, "--ads-fill");
             if (e.empty() && c.adsFill > 1.0) e = "--ads-fill must be at most 1";
             return e;
         }},
        {"--ads-latency", "S", "ad stand-in: seconds a video takes to load (default 1)",
         [](CommandLine& c, const std::string& v) { return ParseNumber(v, c.adsLatency, 0.0, "--ads-latency"); }},
        {"--ads-video-seconds", "S", "ad stand-in: length of a video in real seconds (default 5)",
         [](CommandLine& c, const std::string& v) { return ParseNumber(v, c.adsVideoSeconds, 0.0, "--ads-video-seconds"); }},
        {"--cmp-applicable", nullptr, "ad stand-in: its consent form applies to this device",
         [](CommandLine& c, const std::string&) { c.cmpApplicable = true; return std::string(); }},
        {"--daily", "YYYY-MM-DD", "start the daily challenge of that date",
         [](CommandLine& c, const std::string& v) { return ParseDate(v, c.daily, "--daily"); }},
    };
    return options;
}

}  // namespace

// Expects the arguments without the program name, as each element is looked up as an option. After
// an error the returned options hold whatever was applied before it, so callers must check error
// first. A repeated option overwrites its earlier value.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult result;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        bool inlineValue = false;
        // Splits at the first '=', so "--server=a=b" gives the value "a=b".
        if (auto eq = name.find('='); eq != std::string::npos && name.rfind("--", 0) == 0) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            inlineValue = true;
        }
        const OptionSpec* spec = nullptr;
        for (const auto& option : Options())
            if (name == option.name) spec = &option;
        if (!spec) {
            result.error = "unknown option '" + args[i] + "' (see --help)";
            return result;
        }
        // A separate value is the next argument taken as it stands, and ++i keeps it from being
        // read as an option: "--frames 100" uses two elements, "--frames=100" one.
        if (spec->argument && !inlineValue) {
            if (i + 1 >= args.size()) {
                result.error = name + " expects " + spec->argument;
                return result;
            }
            value = args[++i];
        } else if (!spec->argument && inlineValue) {
            result.error = name + " takes no value";
            return result;
        }
        if (auto error = spec->apply(result.options, value); !error.empty()) {
            result.error = error;
            return result;
        }
    }
    // Checked after the loop so that --games may come before --bot.
    if (result.options.games && !result.options.bot) result.error = "--games needs --bot";
    return result;
}

std::string CommandLineHelp(const std::string& program) {
    std::ostringstream out;
    out << "usage: " << program << " [options]\n";
    for (const auto& option : Options()) {
        std::string left = std::string(option.name) + (option.argument ? std::string(" ") + option.argument : "");
        // Pads to a 24-character column: "--frames N" has 10 characters and gets 14 spaces. The
        // size test keeps the unsigned subtraction from wrapping for a longer entry, which gets
        // one space.
        out << "  " << left << std::string(left.size() < 24 ? 24 - left.size() : 1, ' ') << option.help << "\n";
    }
    return out.str();
}

}  // namespace app
