#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// The runner's options. Every option of --help is here; values are validated when
// parsed so a typo stops the program with a clear message instead of being ignored.
struct CommandLine {
    bool help = false;
    bool headless = false;
    std::optional<long> frames;
    std::optional<double> seconds;
    std::string screenshot;
    std::string dataDir;
    bool offline = false;
    int width = 540;
    int height = 960;
    std::string remoteConfig;
    std::string server;
    std::string exportProgress;
    std::string importProgress;
    std::string timeZone;
    std::string language;
    bool bot = false;
    std::optional<int> games;
    // The ad-mediation stand-in: share of loads that fill, load time, video length.
    double adsFill = 1.0;
    double adsLatency = 1.0;
    double adsVideoSeconds = 5.0;
    // The consent-form service of the mediation stand-in applies to this device.
    bool cmpApplicable = false;
    // The daily challenge to start directly, as "YYYY-MM-DD" (validated).
    std::string daily;
    // Every generator's seed derives from this one, so a run can be played again.
    std::optional<uint32_t> seed;
};

struct ParseResult {
    CommandLine options;
    std::string error;  // empty when the arguments were understood
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string CommandLineHelp(const std::string& program);

}  // namespace app
