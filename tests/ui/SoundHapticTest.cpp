/*
 * Checks that haptic calls and native popups leave a record on desktop, where neither has a device
 * effect. Haptic calls are verified by reading the event log file back from disk, popups through
 * the engine log and their static callbacks. The fixture points the SDK settings at the test's own
 * data folder for the time of the test, so the events read back come from there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/EventLog.h"
#include "sdk/SdkSettings.h"
#include "support/TestWorld.h"
#include "ui/sound/Haptic.h"
#include "ui/text/NativePopup.h"

namespace {

class HapticTest : public TestWorld {
protected:
    void OpenStores() override {
        // Keeps the settings in force so CloseStores can put them back; they are global and would
        // otherwise still point at this test's folder.
        previous_ = sdk::Settings();
        sdk::Configure(sdk::SdkSettings::InFolder(dataDir()));
    }
    void CloseStores() override { sdk::Configure(previous_); }

    std::vector<nlohmann::json> HapticEvents() const {
        std::vector<nlohmann::json> found;
        for (auto& line : sdk::EventLog::ReadFile(sdk::EventLog::Shared().path())) {
            // Lines without an "sdk" field fall back to an empty string and are skipped. The order
            // of the file is kept, which lets tests compare events by index.
            if (line.value("sdk", "") == "haptic") found.push_back(line);
        }
        return found;
    }

private:
    sdk::SdkSettings previous_;
};

TEST_F(HapticTest, EveryPlayIsRecordedWithItsType) {
    using Type = Haptic::HapticType;
    const std::vector<std::pair<Type, const char*>> played{
        {Type::Select, "Select"}, {Type::Error, "Error"}, {Type::ImpactLight, "ImpactLight"},
        {Type::ImpactSoft, "ImpactSoft"}, {Type::Success, "Success"}};
    for (const auto& [type, name] : played) Haptic::Play(type);

    auto events = HapticEvents();
    ASSERT_EQ(events.size(), played.size());
    for (size_t i = 0; i < played.size(); ++i) {
        EXPECT_EQ(events[i]["call"], "Play");
        EXPECT_EQ(events[i]["type"], played[i].second);
        // The play is recorded even though vibration is off.
        EXPECT_EQ(events[i]["enabled"], false);
    }
    EXPECT_TRUE(LogContains(engine::LogLevel::Record, "Haptic.Play ImpactLight"));
    EXPECT_EQ(HapticTypeName(static_cast<Type>(42)), std::string("Unknown")) << "a bad value is named, not undefined";
}

TEST_F(HapticTest, TheSwitchNeverTurnsVibrationOnOnDesktop) {
    Haptic::Init();
    EXPECT_FALSE(Haptic::isSupported());
    Haptic::Enable();
    EXPECT_FALSE(Haptic::enabled());
    Haptic::Disable();
    EXPECT_FALSE(Haptic::enabled());

    auto events = HapticEvents();
    // Enable and Disable change nothing here, yet each call still leaves its own event after the
    // one from Init.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0]["call"], "Init");
    EXPECT_EQ(events[0]["class"], "com.zentro.nativevibrations.Vibration");
    EXPECT_EQ(events[0]["isVibrationSupported"], false);
    EXPECT_EQ(events[1]["call"], "Enable");
    EXPECT_EQ(events[2]["call"], "Disable");
}

TEST_F(HapticTest, NativePopupLogsAndKeepsItsCallbacksUncalled) {
    int yes = 0;
    int no = 0;
    NativePopup::ShowMessage("Title", "Body text", "OK", [&] { ++yes; });
    EXPECT_TRUE(LogContains(engine::LogLevel::Record, "NativePopup.ShowMessage Title Body text"));
    // Replaces the yes callback stored by the message above and adds a no callback; neither popup
    // runs them by itself.
    NativePopup::ShowDialog("Ask", "Really?", "Yes", "No", [&] { ++yes; }, [&] { ++no; });
    EXPECT_TRUE(LogContains(engine::LogLevel::Record, "NativePopup.ShowDialog Ask Really?"));
    EXPECT_EQ(yes + no, 0);
    ASSERT_TRUE(NativePopup::onPressedYes && NativePopup::onPressedNo);
    NativePopup::onPressedNo();
    EXPECT_EQ(no, 1) << "the stored callback is the dialog's own";
    // The callbacks are static and capture the local counters by reference, so they must be
    // cleared before this function returns.
    NativePopup::onPressedYes = nullptr;
    NativePopup::onPressedNo = nullptr;
}

}  // namespace
