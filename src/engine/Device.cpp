/*
 * Answers questions about the machine the program runs on: language, time zone, folders,
 * clipboard, links and network reachability. Most answers look for an override first and then ask
 * SDL, the environment or the system. A mutex guards the stored state, and the slower or foreign
 * work (the locale query, the reachability probe, deep-link listeners) runs after it is released.
 * Reachability is worked out from the kernel's routing tables and the interface list by the
 * helpers in network_probe, and is cached for a short time.
 */
#include "engine/Device.h"

#include <SDL.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <fstream>
#include <sstream>

#include "engine/Log.h"

namespace engine {

namespace {

// A row maps a lower-case code to a language name. Several codes may share one name, such as "iw"
// and "he", so a lookup by name stops at the first of them.
struct LanguageCode {
    const char* code;
    const char* name;
};

// ISO 639 codes (and the old ones some systems still report) to language names.
constexpr std::array<LanguageCode, 49> kLanguages = {{
    {"af", "Afrikaans"},  {"ar", "Arabic"},     {"eu", "Basque"},      {"be", "Belarusian"},
    {"bg", "Bulgarian"},  {"ca", "Catalan"},    {"zh", "Chinese"},     {"cs", "Czech"},
    {"da", "Danish"},     {"nl", "Dutch"},      {"en", "English"},     {"et", "Estonian"},
    {"fo", "Faroese"},    {"fi", "Finnish"},    {"fr", "French"},      {"de", "German"},
    {"el", "Greek"},      {"he", "Hebrew"},     {"iw", "Hebrew"},      {"hu", "Hungarian"},
    {"is", "Icelandic"},  {"id", "Indonesian"}, {"in", "Indonesian"},  {"it", "Italian"},
    {"ja", "Japanese"},   {"ko", "Korean"},     {"lv", "Latvian"},     {"lt", "Lithuanian"},
    {"nb", "Norwegian"},  {"nn", "Norwegian"},  {"no", "Norwegian"},   {"pl", "Polish"},
    {"pt", "Portuguese"}, {"ro", "Romanian"},   {"ru", "Russian"},     {"sh", "SerboCroatian"},
    {"sr", "SerboCroatian"}, {"hr", "SerboCroatian"}, {"bs", "SerboCroatian"}, {"sk", "Slovak"},
    {"sl", "Slovenian"},  {"es", "Spanish"},    {"sv", "Swedish"},     {"th", "Thai"},
    {"tr", "Turkish"},    {"uk", "Ukrainian"},  {"vi", "Vietnamese"},  {"hi", "Hindi"},
    {"c", "English"},
}};

// Names that have no code of their own in the table but are still accepted by
// CanonicalLanguageName.
constexpr std::array<const char*, 3> kExtraLanguageNames = {"ChineseSimplified", "ChineseTraditional", "Unknown"};

std::string Lower(std::string_view text) {
    std::string lower(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for bytes outside ASCII.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    // Unset and empty variables both come back as an empty string, so callers need a single test.
    return value ? value : "";
}

std::string LocaleFromSdl() {
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return {};
    std::string locale;
    // SDL lists locales in order of preference, so only the first is used. Language "pt" with
    // country "BR" becomes "pt_BR"; without a country it is just "pt".
    if (locales[0].language) {
        locale = locales[0].language;
        if (locales[0].country) locale += std::string("_") + locales[0].country;
    }
    // The strings belong to this allocation, which is why they were copied into locale first.
    SDL_free(locales);
    return locale;
}

std::string LocaleFromEnvironment() {
    // Ordered by precedence: LC_ALL overrides LC_MESSAGES, and LANG is the general fallback.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        std::string value = EnvironmentValue(name);
        if (!value.empty()) return value;
    }
    // The "C" locale has a row in the language table and so ends up as English.
    return "C";
}

// Tries HOME, then the user's entry in the password database, then the working directory, so the
// caller gets a folder to build on even in a bare environment.
std::filesystem::path HomeFolder() {
    std::string home = EnvironmentValue("HOME");
    if (!home.empty()) return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return std::filesystem::current_path();
}

// XDG: a variable that is unset, empty or relative is ignored.
std::filesystem::path XdgFolder(const char* variable, const char* homeRelativeDefault) {
    std::filesystem::path base = EnvironmentValue(variable);
    if (base.empty() || base.is_relative()) base = HomeFolder() / homeRelativeDefault;
    return base / Device::kFolderName;
}

// Accepts a URL only if it has a well-formed scheme other than "file" and contains no spaces or
// control characters. "mailto:a" passes; "page.html" has no colon, ":a" has an empty scheme and
// "1a:b" starts with a digit, so all three are refused.
bool IsAcceptableUrl(std::string_view url) {
    size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0]))) {
        return false;
    }
    for (char c : url.substr(0, colon)) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
    }
    for (char c : url) {
        // The cast matters where char is signed: without it, bytes above 0x7f would be negative
        // and count as control characters.
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
    }
    // Lower-cased first because schemes ignore case, so "FILE:" is refused as well.
    return Lower(url.substr(0, colon)) != "file";
}

// The steady clock does not jump when the system time is changed, so the age of a cached probe
// stays meaningful.
double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Reads until the stream ends instead of asking for a size, since files under /proc report a size
// of zero. A file that cannot be opened gives an empty string, which the route parsers treat as no
// routes.
std::string ReadWholeFile(const char* path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

Device& Device::Instance() {
    static Device device;
    return device;
}

Device::Device() = default;

std::string Device::TimeZoneStandardName() const {
    std::lock_guard lock(mutex_);
    if (!timeZoneOverride_.empty()) return timeZoneOverride_;
    // tzname is process-wide C library state; reading it under our lock is the best we can do.
    tzset();
    // Index 0 holds the standard-time name; index 1 is the daylight-saving one.
    return tzname[0] ? tzname[0] : "";
}

void Device::SetTimeZoneOverride(std::string name) {
    std::lock_guard lock(mutex_);
    timeZoneOverride_ = std::move(name);
}

std::string Device::SystemLanguage() const {
    {
        std::lock_guard lock(mutex_);
        // The override is returned as stored, because SetLanguageOverride keeps only names in the
        // table's spelling.
        if (!languageOverride_.empty()) return languageOverride_;
    }
    // The lock is released by now, so a slow locale query does not hold up other callers.
    std::string locale = LocaleFromSdl();
    if (locale.empty()) locale = LocaleFromEnvironment();
    return LanguageNameForLocale(locale);
}

// Takes a language name or a locale code: "german" and "de_AT" both store "German". An empty
// argument clears the override and succeeds, while an unrecognised one leaves the previous
// override in place and returns false.
bool Device::SetLanguageOverride(std::string_view nameOrCode) {
    std::optional<std::string> name;
    if (!nameOrCode.empty()) {
        name = CanonicalLanguageName(nameOrCode);
        if (!name && LanguageNameForLocale(nameOrCode) != "Unknown") name = LanguageNameForLocale(nameOrCode);
        if (!name) {
            Log::Warning("device: unknown language '" + std::string(nameOrCode) + "' ignored");
            return false;
        }
    }
    std::lock_guard lock(mutex_);
    languageOverride_ = name.value_or("");
    return true;
}

std::string Device::LanguageNameForLocale(std::string_view locale) {
    std::string lower = Lower(locale);
    if (lower == "posix") return "English";
    // Cuts the locale at its first separator. "zh_TW.UTF-8" gives language "zh" and region "tw.u",
    // while "zh-Hant-TW" gives region "hant". The region is always the four characters after the
    // separator, so it may carry trailing text, and the tests below compare only its beginning.
    size_t end = lower.find_first_of("_-.@");
    std::string language = lower.substr(0, end);
    std::string region = end == std::string::npos ? "" : lower.substr(end + 1, 4);
    if (language == "zh") {
        // Traditional script in Taiwan, Hong Kong and Macao, or when named outright.
        if (region.starts_with("tw") || region.starts_with("hk") || region.starts_with("mo") ||
            region.starts_with("hant")) {
            return "ChineseTraditional";
        }
        if (region.starts_with("cn") || region.starts_with("sg") || region.starts_with("hans")) {
            return "ChineseSimplified";
        }
        return "Chinese";
    }
    for (const auto& entry : kLanguages) {
        if (language == entry.code) return entry.name;
    }
    return "Unknown";
}

// Ignores case and returns the table's own spelling, so "FRENCH" becomes "French". A name found in
// neither list gives nullopt.
std::optional<std::string> Device::CanonicalLanguageName(std::string_view name) {
    std::string lower = Lower(name);
    for (const auto& entry : kLanguages) {
        if (lower == Lower(entry.name)) return std::string(entry.name);
    }
    for (const char* extra : kExtraLanguageNames) {
        if (lower == Lower(extra)) return std::string(extra);
    }
    return std::nullopt;
}

bool Device::IsNetworkReachable() {
    {
        std::lock_guard lock(mutex_);
        // Offline mode is tested first and so wins even over an override that says the network is
        // reachable.
        if (offline_) return false;
        if (reachabilityOverride_) return *reachabilityOverride_;
    }
    return ProbeIfStale();
}

bool Device::ProbeIfStale() {
    ReachabilityProbe probe;
    double now;
    {
        std::lock_guard lock(mutex_);
        now = clock_ ? clock_() : SteadySeconds();
        // A result is reused only while it is younger than the refresh interval; at exactly that
        // age the probe runs again. The optional is empty before the first probe and after a probe
        // or clock change, which forces a fresh one.
        if (lastProbeTime_ && now - *lastProbeTime_ < kReachabilityRefreshSeconds) return lastProbeResult_;
        // Copied under the lock so that the call below is unaffected if another thread replaces
        // the probe.
        probe = probe_;
    }
    // The probe reads a few small /proc files; it runs outside the lock all the same.
    bool result = false;
    try {
        result = probe ? probe() : network_probe::IsReachable();
    } catch (const std::exception& e) {
        // A probe that throws counts as unreachable, and that answer is cached like any other, so
        // a failing probe is not retried on every call.
        Log::Exception(std::string("device: reachability probe threw: ") + e.what());
    }
    std::lock_guard lock(mutex_);
    // Stores the time taken before the probe ran, so the interval includes however long the probe
    // took.
    lastProbeTime_ = now;
    lastProbeResult_ = result;
    return result;
}

void Device::SetOffline(bool offline) {
    std::lock_guard lock(mutex_);
    offline_ = offline;
}

bool Device::IsOffline() const {
    std::lock_guard lock(mutex_);
    return offline_;
}

void Device::SetReachabilityOverride(std::optional<bool> reachable) {
    std::lock_guard lock(mutex_);
    reachabilityOverride_ = reachable;
}

void Device::SetReachabilityProbe(ReachabilityProbe probe) {
    std::lock_guard lock(mutex_);
    probe_ = std::move(probe);
    // Drops the cached answer, which came from the previous probe.
    lastProbeTime_.reset();
}

void Device::SetClock(Clock clock) {
    std::lock_guard lock(mutex_);
    clock_ = std::move(clock);
    // Times from two clocks cannot be compared, so the stored one is discarded with the old clock.
    lastProbeTime_.reset();
}

std::filesystem::path Device::DataFolder() const {
    std::lock_guard lock(mutex_);
    if (!dataFolderOverride_.empty()) return dataFolderOverride_;
    // Only works out the path; nothing here creates the folder. With XDG_DATA_HOME unset and HOME
    // set to "/home/u", the base is "/home/u/.local/share", followed by the program's folder name.
    return XdgFolder("XDG_DATA_HOME", ".local/share");
}

std::filesystem::path Device::CacheFolder() const {
    std::lock_guard lock(mutex_);
    // An override moves both folders together: "/tmp/x" puts data in "/tmp/x" and the cache in
    // "/tmp/x/cache".
    if (!dataFolderOverride_.empty()) return dataFolderOverride_ / "cache";
    return XdgFolder("XDG_CACHE_HOME", ".cache");
}

void Device::SetDataFolderOverride(std::filesystem::path folder) {
    std::lock_guard lock(mutex_);
    dataFolderOverride_ = std::move(folder);
}

std::string Device::Clipboard() const {
    // The desktop clipboard needs SDL's video subsystem. Without it, text is kept in a member, so
    // copy and paste still work inside the program.
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        char* text = SDL_GetClipboardText();
        std::string copy = text ? text : "";
        SDL_free(text);
        return copy;
    }
    std::lock_guard lock(mutex_);
    return clipboard_;
}

void Device::SetClipboard(std::string_view text) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        // The string_view may lack a terminating zero, so SDL is given a std::string copy.
        if (SDL_SetClipboardText(std::string(text).c_str()) != 0) {
            Log::Warning(std::string("device: clipboard refused the text: ") + SDL_GetError());
        }
        return;
    }
    std::lock_guard lock(mutex_);
    clipboard_ = std::string(text);
}

bool Device::OpenURL(std::string_view url) {
    if (!IsAcceptableUrl(url)) {
        Log::Warning("device: refused to open the URL '" + std::string(url) + "'");
        return false;
    }
    Log::Record("device: open URL " + std::string(url));
    {
        std::lock_guard lock(mutex_);
        lastOpenedUrl_ = std::string(url);
    }
    // The return value reports that the URL was accepted and recorded. Without video no desktop is
    // asked, and a desktop that fails is only logged.
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_OpenURL(std::string(url).c_str()) != 0) {
        Log::Warning(std::string("device: the desktop could not open the URL: ") + SDL_GetError());
    }
    return true;
}

std::string Device::LastOpenedURL() const {
    std::lock_guard lock(mutex_);
    return lastOpenedUrl_;
}

void Device::ActivateDeepLink(std::string_view url) {
    // Listeners are called from a snapshot with the mutex released, so they may add or remove
    // listeners or call other Device methods without deadlock. The shared pointers keep each
    // function alive even if it is removed meanwhile; a listener removed during the loop is
    // therefore still called this once.
    std::vector<std::shared_ptr<DeepLinkListener>> snapshot;
    {
        std::lock_guard lock(mutex_);
        absoluteUrl_ = std::string(url);
        for (const auto& entry : deepLinkListeners_) snapshot.push_back(entry.second);
    }
    Log::Record("device: deep link " + std::string(url));
    const std::string text(url);
    for (const auto& listener : snapshot) {
        // Each listener has its own try block, so one that throws does not keep the link from the
        // others.
        try {
            (*listener)(text);
        } catch (const std::exception& e) {
            Log::Exception(std::string("device: a deep-link listener threw: ") + e.what());
        } catch (...) {
            Log::Exception("device: a deep-link listener threw a non-standard exception");
        }
    }
}

std::string Device::AbsoluteURL() const {
    std::lock_guard lock(mutex_);
    return absoluteUrl_;
}

int Device::AddDeepLinkListener(DeepLinkListener listener) {
    std::lock_guard lock(mutex_);
    int id = nextListenerId_++;
    deepLinkListeners_[id] = std::make_shared<DeepLinkListener>(std::move(listener));
    return id;
}

void Device::RemoveDeepLinkListener(int id) {
    std::lock_guard lock(mutex_);
    deepLinkListeners_.erase(id);
}

// Clears the overrides and also the session's state: clipboard, recorded URLs and listeners. The
// listener id counter keeps counting, so an id from before the reset cannot remove a listener
// added after it.
void Device::ResetOverrides() {
    std::lock_guard lock(mutex_);
    timeZoneOverride_.clear();
    languageOverride_.clear();
    offline_ = false;
    reachabilityOverride_.reset();
    probe_ = nullptr;
    clock_ = nullptr;
    lastProbeTime_.reset();
    dataFolderOverride_.clear();
    clipboard_.clear();
    lastOpenedUrl_.clear();
    absoluteUrl_.clear();
    deepLinkListeners_.clear();
}

namespace network_probe {

namespace {
constexpr unsigned kRouteUp = 0x0001;
constexpr unsigned kRouteReject = 0x0200;

// A route counts if it is up, is not a reject route and does not use loopback. Flags 0x0003 pass,
// while 0x0201 has the reject bit set and fails.
bool IsUsableRoute(const std::string& interface, unsigned flags) {
    return interface != "lo" && (flags & kRouteUp) && !(flags & kRouteReject);
}
}  // namespace

std::vector<std::string> DefaultRouteInterfaces(std::string_view procNetRoute) {
    std::vector<std::string> found;
    std::istringstream lines{std::string(procNetRoute)};
    std::string line;
    std::getline(lines, line);  // column titles
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string interface, destination, gateway, flags, refCount, use, metric, mask;
        // Extraction stops at the eighth column, the mask, and ignores the rest; a line with fewer
        // columns is skipped.
        if (!(fields >> interface >> destination >> gateway >> flags >> refCount >> use >> metric >> mask)) continue;
        unsigned flagBits = static_cast<unsigned>(std::strtoul(flags.c_str(), nullptr, 16));
        // A default route matches every address, so both its destination and its mask are zero.
        // The flags were parsed as base 16 because the kernel prints them in hexadecimal.
        if (destination == "00000000" && mask == "00000000" && IsUsableRoute(interface, flagBits)) {
            found.push_back(interface);
        }
    }
    return found;
}

std::vector<std::string> DefaultRouteInterfacesV6(std::string_view procNetIpv6Route) {
    std::vector<std::string> found;
    std::istringstream lines{std::string(procNetIpv6Route)};
    std::string line;
    // An IPv6 address is printed as 32 hex digits without colons, so the unspecified address is 32
    // zeros. The prefix length is in hex too, and "00" marks the default route. Unlike the IPv4
    // table, this one has no title line to skip.
    const std::string zero(32, '0');
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string destination, prefix, source, sourcePrefix, nextHop, metric, refCount, use, flags, interface;
        if (!(fields >> destination >> prefix >> source >> sourcePrefix >> nextHop >> metric >> refCount >> use >>
              flags >> interface)) {
            continue;
        }
        unsigned flagBits = static_cast<unsigned>(std::strtoul(flags.c_str(), nullptr, 16));
        if (destination == zero && prefix == "00" && IsUsableRoute(interface, flagBits)) found.push_back(interface);
    }
    return found;
}

std::vector<std::string> UpInterfaces() {
    std::vector<std::string> found;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return found;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        unsigned flags = entry->ifa_flags;
        if ((flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK) && entry->ifa_name) {
            // getifaddrs returns an entry per address, so an interface with both IPv4 and IPv6
            // appears more than once and is added only the first time.
            if (std::find(found.begin(), found.end(), entry->ifa_name) == found.end()) found.emplace_back(entry->ifa_name);
        }
    }
    freeifaddrs(list);
    return found;
}

// Reports whether some default route, IPv4 or IPv6, leads through an interface that is up and
// running. A default route on "eth0" counts only if "eth0" is also in the up list, so a route left
// on a downed interface does not. Nothing is sent, so true means that a way out is configured, not
// that a remote host answers.
bool IsReachable() {
    std::vector<std::string> routes = DefaultRouteInterfaces(ReadWholeFile("/proc/net/route"));
    std::vector<std::string> routesV6 = DefaultRouteInterfacesV6(ReadWholeFile("/proc/net/ipv6_route"));
    routes.insert(routes.end(), routesV6.begin(), routesV6.end());
    std::vector<std::string> up = UpInterfaces();
    return std::any_of(routes.begin(), routes.end(), [&up](const std::string& interface) {
        return std::find(up.begin(), up.end(), interface) != up.end();
    });
}

}  // namespace network_probe

}  // namespace engine
