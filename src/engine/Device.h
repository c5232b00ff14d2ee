#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Facts about the device the game runs on, each overridable so the runner's options
// (--time-zone, --language, --offline, --data-dir) and tests can pin them.
// Thread-safe: any thread may ask.
class Device {
public:
    using DeepLinkListener = std::function<void(const std::string& url)>;
    using ReachabilityProbe = std::function<bool()>;
    using Clock = std::function<double()>;  // seconds, monotonic

    static constexpr double kReachabilityRefreshSeconds = 2.0;
    static constexpr const char* kFolderName = "turnstack";

    static Device& Instance();
    Device();

    // The standard (not daylight-saving) abbreviation of the local time zone as the C
    // library reports it (CET, GMT, EST …), unless overridden. Empty clears the override.
    std::string TimeZoneStandardName() const;
    void SetTimeZoneOverride(std::string name);

    // The system language as an English language name ("English", "Russian",
    // "ChineseSimplified" …; "Unknown" when it cannot be told), unless overridden.
    std::string SystemLanguage() const;
    // Accepts a language name (any case) or a locale code such as "de_AT"; returns false
    // and logs, keeping the previous state, for anything else. Empty clears the override.
    bool SetLanguageOverride(std::string_view nameOrCode);
    // "ru_RU.UTF-8", "pt-BR", "zh_TW" … → the language name; "Unknown" when not known.
    static std::string LanguageNameForLocale(std::string_view locale);
    // The canonical spelling of a language name, or nothing when it is not one.
    static std::optional<std::string> CanonicalLanguageName(std::string_view name);

    // Whether any network is reachable: an interface other than loopback is up and a
    // default route leaves through one. Probed at most every kReachabilityRefreshSeconds.
    bool IsNetworkReachable();
    // --offline: the device reports no reachability whatever the probe says.
    void SetOffline(bool offline);
    bool IsOffline() const;
    void SetReachabilityOverride(std::optional<bool> reachable);
    void SetReachabilityProbe(ReachabilityProbe probe);  // empty restores the real probe
    void SetClock(Clock clock);                          // empty restores the steady clock

    // $XDG_DATA_HOME/turnstack (default ~/.local/share/turnstack) and
    // $XDG_CACHE_HOME/turnstack (default ~/.cache/turnstack); with a data-folder
    // override D they are D and D/cache. Nothing is created here.
    std::filesystem::path DataFolder() const;
    std::filesystem::path CacheFolder() const;
    void SetDataFolderOverride(std::filesystem::path folder);  // empty clears

    // The system clipboard when the SDL video subsystem is up, else a value kept here.
    std::string Clipboard() const;
    void SetClipboard(std::string_view text);

    // Logged always; handed to the desktop only when the SDL video subsystem is up.
    // A URL without a scheme, with blanks or control characters, or a file: URL is refused.
    bool OpenURL(std::string_view url);
    std::string LastOpenedURL() const;

    // Deep links: the runner calls ActivateDeepLink for a launch argument or a later
    // activation; listeners run on the calling thread, over a snapshot of the list.
    void ActivateDeepLink(std::string_view url);
    std::string AbsoluteURL() const;  // the last activation, empty when none
    int AddDeepLinkListener(DeepLinkListener listener);
    void RemoveDeepLinkListener(int id);

    // Back to the state of a fresh device (tests).
    void ResetOverrides();

private:
    bool ProbeIfStale();

    mutable std::mutex mutex_;
    std::string timeZoneOverride_;
    std::string languageOverride_;
    bool offline_ = false;
    std::optional<bool> reachabilityOverride_;
    ReachabilityProbe probe_;
    Clock clock_;
    std::optional<double> lastProbeTime_;
    bool lastProbeResult_ = false;
    std::filesystem::path dataFolderOverride_;
    std::string clipboard_;
    std::string lastOpenedUrl_;
    std::string absoluteUrl_;
    int nextListenerId_ = 1;
    std::map<int, std::shared_ptr<DeepLinkListener>> deepLinkListeners_;
};

// The reachability probe's parts, apart so they can be tried on given texts.
namespace network_probe {
// Names of the interfaces in /proc/net/route text that carry an up default route.
std::vector<std::string> DefaultRouteInterfaces(std::string_view procNetRoute);
// The same for /proc/net/ipv6_route text.
std::vector<std::string> DefaultRouteInterfacesV6(std::string_view procNetIpv6Route);
// Non-loopback interfaces that are up and running.
std::vector<std::string> UpInterfaces();
bool IsReachable();
}  // namespace network_probe

}  // namespace engine
