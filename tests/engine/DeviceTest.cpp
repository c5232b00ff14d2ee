/*
 * Checks what Device reports about its surroundings: time zone, language, network, folders,
 * clipboard, URLs and deep links. Tests build their own Device and steer it through overrides, an
 * injected clock and probe, or environment variables. Overrides live in that object, but the
 * environment and the log settings belong to the process, so ScopedEnvironment and paired Log
 * calls put them back. The parsers for network routes are free functions and get their tables as
 * text, which keeps them independent of the machine.
 */
#include "engine/Device.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Log.h"

namespace engine {
namespace {

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnvironment {
public:
    // The old value is copied before the change, because setenv() may invalidate the pointer that
    // getenv() returned. A null value removes the variable for the scope.
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnvironment() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
        // Makes the C library read the restored TZ again, as it may still hold the zone of the
        // ended scope.
        tzset();
    }
    // A copy would restore the variable a second time, possibly in the middle of another scope.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the string literals used here
    // do.
    const char* name_;
    // Having no value means the variable was unset, which the destructor treats differently from
    // an empty string.
    std::optional<std::string> old_;
};

// The first rule names XST as standard and XDT as daylight time. The answer must be XST whatever
// the date, so the test gives the same result in summer and winter.
TEST(DeviceTest, TimeZoneNameIsTheStandardAbbreviationUnlessOverridden) {
    Device device;
    struct Case {
        const char* tz;
        const char* expected;
    };
    // POSIX rule strings need no time-zone database; the named zones do.
    const Case cases[] = {
        {"XST-3XDT,M3.5.0,M10.5.0/3", "XST"},
        {"UTC0", "UTC"},
        {"Europe/Berlin", "CET"},
        {"Europe/London", "GMT"},
        {"America/New_York", "EST"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tz);
        ScopedEnvironment tz("TZ", c.tz);
        EXPECT_EQ(device.TimeZoneStandardName(), c.expected);
    }
    // TZ is fixed so that the answer is known once the override is cleared.
    ScopedEnvironment tz("TZ", "UTC0");
    device.SetTimeZoneOverride("EEST");
    EXPECT_EQ(device.TimeZoneStandardName(), "EEST");
    device.SetTimeZoneOverride("");
    EXPECT_EQ(device.TimeZoneStandardName(), "UTC");
}

// The cases mix "_" and "-" separators, encoding and modifier suffixes, and upper case. Chinese is
// told apart by region or script and stays plain "Chinese" without either. "iw" is the older code
// for Hebrew, and the C and POSIX locales count as English.
TEST(DeviceTest, LocalesMapToLanguageNames) {
    struct Case {
        const char* locale;
        const char* name;
    };
    const Case cases[] = {
        {"en_US.UTF-8", "English"},  {"ru_RU.UTF-8", "Russian"},  {"de", "German"},
        {"pt-BR", "Portuguese"},     {"nb_NO", "Norwegian"},      {"sr_RS@latin", "SerboCroatian"},
        {"zh_CN.UTF-8", "ChineseSimplified"}, {"zh_TW", "ChineseTraditional"}, {"zh-Hant", "ChineseTraditional"},
        {"zh", "Chinese"},           {"iw_IL", "Hebrew"},         {"C.UTF-8", "English"},
        {"POSIX", "English"},        {"xx_YY", "Unknown"},        {"", "Unknown"},
        {"UK_ua", "Ukrainian"},
    };
    for (const auto& c : cases) EXPECT_EQ(Device::LanguageNameForLocale(c.locale), c.name) << c.locale;
}

TEST(DeviceTest, SystemLanguageFollowsTheEnvironmentAndTheOverride) {
    Device device;
    // These variables are removed because a value from the machine running the test could be
    // preferred over LANG. They are restored in reverse order at the end.
    ScopedEnvironment hint("SDL_PREFERRED_LOCALES", nullptr);
    ScopedEnvironment language("LANGUAGE", nullptr);
    ScopedEnvironment all("LC_ALL", nullptr);
    ScopedEnvironment messages("LC_MESSAGES", nullptr);
    ScopedEnvironment lang("LANG", "fr_FR.UTF-8");
    EXPECT_EQ(device.SystemLanguage(), "French");

    // An override may be a language name in any letter case or a locale, whose region is then
    // dropped: "de_AT" gives German. A refused value leaves the previous override in force.
    EXPECT_TRUE(device.SetLanguageOverride("russian"));
    EXPECT_EQ(device.SystemLanguage(), "Russian");
    EXPECT_TRUE(device.SetLanguageOverride("de_AT"));
    EXPECT_EQ(device.SystemLanguage(), "German");
    Log::SetEcho(false);
    EXPECT_FALSE(device.SetLanguageOverride("Klingon"));
    Log::SetEcho(true);
    EXPECT_EQ(device.SystemLanguage(), "German");
    EXPECT_TRUE(device.SetLanguageOverride(""));
    EXPECT_EQ(device.SystemLanguage(), "French");
}

TEST(DeviceTest, ReachabilityIsProbedAtMostEveryRefreshInterval) {
    Device device;
    double now = 100.0;
    int probes = 0;
    bool answer = true;
    // The injected clock lets the test cross the refresh interval without waiting.
    device.SetClock([&now] { return now; });
    device.SetReachabilityProbe([&] {
        ++probes;
        return answer;
    });
    EXPECT_TRUE(device.IsNetworkReachable());
    answer = false;
    // Half an interval after the first probe the old answer still stands, although the probe would
    // now say false. The next step makes it one and a half intervals, so the probe runs again.
    now += Device::kReachabilityRefreshSeconds / 2;
    EXPECT_TRUE(device.IsNetworkReachable());
    EXPECT_EQ(probes, 1);
    now += Device::kReachabilityRefreshSeconds;
    EXPECT_FALSE(device.IsNetworkReachable());
    EXPECT_EQ(probes, 2);
}

// Offline outranks the override, and the override outranks the probe. The zero count at the end
// shows that the probe is not even called while one of the others decides.
TEST(DeviceTest, OfflineWinsOverEveryOtherAnswer) {
    Device device;
    int probes = 0;
    device.SetReachabilityProbe([&probes] {
        ++probes;
        return true;
    });
    device.SetReachabilityOverride(true);
    device.SetOffline(true);
    EXPECT_FALSE(device.IsNetworkReachable());
    device.SetOffline(false);
    EXPECT_TRUE(device.IsNetworkReachable());
    device.SetReachabilityOverride(false);
    EXPECT_FALSE(device.IsNetworkReachable());
    EXPECT_EQ(probes, 0);
}

// A fault in the probe must come back as false and not escape to the caller.
TEST(DeviceTest, AThrowingProbeReadsAsUnreachable) {
    Device device;
    device.SetReachabilityProbe([]() -> bool { throw std::runtime_error("no /proc"); });
    Log::SetEcho(false);
    EXPECT_FALSE(device.IsNetworkReachable());
    Log::SetEcho(true);
}

TEST(DeviceTest, DefaultRoutesAreReadFromRouteTables) {
    // Flags are hexadecimal, with 1 for up and 2 for gateway. The first eth0 row has destination
    // zero and flags 0003, so it counts. The second has a real destination, wlan0 lacks the up
    // bit, and lo is loopback.
    const std::string route =
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
        "eth0\t00000000\t0100A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
        "eth0\t0000A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n"
        "wlan0\t00000000\t0101A8C0\t0002\t0\t0\t600\t00000000\t0\t0\t0\n"
        "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n";
    EXPECT_EQ(network_probe::DefaultRouteInterfaces(route), std::vector<std::string>{"eth0"});
    EXPECT_TRUE(network_probe::DefaultRouteInterfaces("Iface\tDestination\n").empty());

    // An IPv6 table has no header row, and its addresses are 32 hex digits. The wlan0 row has a
    // zero destination with prefix length 00 and flags that include up. The lo row is loopback
    // without the up bit, and the eth0 row covers only a prefix of hex 40, which is 64 bits.
    const std::string zero(32, '0');
    const std::string ipv6 =
        zero + " 00 " + zero + " 00 fe800000000000000000000000000001 00000400 00000001 00000000 00000003 wlan0\n" +
        zero + " 00 " + zero + " 00 " + zero + " ffffffff 00000001 00000000 00200200 lo\n" +
        "fe800000000000000000000000000000 40 " + zero + " 00 " + zero + " 00000100 00000001 00000000 00000001 eth0\n";
    EXPECT_EQ(network_probe::DefaultRouteInterfacesV6(ipv6), std::vector<std::string>{"wlan0"});
}

// The interfaces depend on the machine, so only the absence of lo can be checked; an empty list
// passes.
TEST(DeviceTest, UpInterfacesNeverListLoopback) {
    for (const auto& name : network_probe::UpInterfaces()) EXPECT_NE(name, "lo");
}

TEST(DeviceTest, FoldersFollowXdgAndTheDataDirOverride) {
    Device device;
    ScopedEnvironment home("HOME", "/home/player");
    {
        // The inner block restores both variables before the fallback cases set them again.
        ScopedEnvironment data("XDG_DATA_HOME", "/xdg/data");
        ScopedEnvironment cache("XDG_CACHE_HOME", "/xdg/cache");
        EXPECT_EQ(device.DataFolder(), "/xdg/data/turnstack");
        EXPECT_EQ(device.CacheFolder(), "/xdg/cache/turnstack");
    }
    struct Case {
        const char* value;  // unset, empty and relative values all fall back to HOME
    };
    // These values must not be used as folders, since a relative one would depend on the working
    // directory. Data then goes below .local/share and cache below .cache in HOME.
    for (const Case c : {Case{nullptr}, Case{""}, Case{"relative/data"}}) {
        ScopedEnvironment data("XDG_DATA_HOME", c.value);
        ScopedEnvironment cache("XDG_CACHE_HOME", c.value);
        EXPECT_EQ(device.DataFolder(), "/home/player/.local/share/turnstack");
        EXPECT_EQ(device.CacheFolder(), "/home/player/.cache/turnstack");
    }
    // The override is used exactly as given, with no application name appended, and the cache
    // moves inside it.
    device.SetDataFolderOverride("/tmp/d");
    EXPECT_EQ(device.DataFolder(), "/tmp/d");
    EXPECT_EQ(device.CacheFolder(), "/tmp/d/cache");
}

// The check mark takes several bytes in UTF-8, so the text must come back byte for byte.
TEST(DeviceTest, ClipboardWithoutVideoKeepsTheTextInProcess) {
    Device device;
    EXPECT_EQ(device.Clipboard(), "");
    device.SetClipboard("user-1234 ✓");
    EXPECT_EQ(device.Clipboard(), "user-1234 ✓");
}

TEST(DeviceTest, OpenUrlLogsAcceptableUrlsAndRefusesOthers) {
    Device device;
    std::vector<std::string> logged;
    // The previous capture is kept and put back at the end, because this one writes to a local
    // vector.
    auto previous = Log::SetCapture([&logged](LogLevel, std::string_view message) { logged.emplace_back(message); });
    Log::SetEcho(false);
    struct Case {
        const char* url;
        bool accepted;
    };
    // A URL needs a scheme and must not contain spaces or line breaks, and file URLs are refused
    // even though they are well formed.
    const Case cases[] = {
        {"https://example.org/page?a=1", true}, {"market://details?id=x", true}, {"mailto:a@b.c", true},
        {"file:///etc/passwd", false},          {"no scheme", false},           {"https://a.b/ x", false},
        {"://nothing", false},                  {"https://a.b/\n", false},
    };
    for (const auto& c : cases) {
        logged.clear();
        EXPECT_EQ(device.OpenURL(c.url), c.accepted) << c.url;
        // Accepted or refused, each call logs exactly one message. The ASSERT guards the index
        // below.
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find(c.url), std::string::npos);
    }
    // The mailto address was the last one accepted; the refused URLs after it must not replace it.
    EXPECT_EQ(device.LastOpenedURL(), "mailto:a@b.c");
    Log::SetEcho(true);
    Log::SetCapture(previous);
}

// The first activation reaches listeners 1 and 3 although the one between them throws. Listener 3
// then removes listener 1 during that dispatch, so the list must tolerate changes while it is
// being walked. The second activation therefore records only an entry from 3.
TEST(DeviceTest, DeepLinksReachEveryListenerAndAreRemembered) {
    Device device;
    std::vector<std::string> seen;
    int first = device.AddDeepLinkListener([&seen](const std::string& url) { seen.push_back("1:" + url); });
    device.AddDeepLinkListener([](const std::string&) { throw std::runtime_error("listener fault"); });
    device.AddDeepLinkListener([&](const std::string& url) {
        seen.push_back("3:" + url);
        device.RemoveDeepLinkListener(first);  // takes effect from the next activation
    });
    Log::SetEcho(false);
    device.ActivateDeepLink("turnstack://open?x=1");
    device.ActivateDeepLink("turnstack://second");
    Log::SetEcho(true);
    EXPECT_EQ(seen, (std::vector<std::string>{"1:turnstack://open?x=1", "3:turnstack://open?x=1",
                                              "3:turnstack://second"}));
    EXPECT_EQ(device.AbsoluteURL(), "turnstack://second");
}

}  // namespace
}  // namespace engine
