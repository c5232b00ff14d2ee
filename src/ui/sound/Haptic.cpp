/*
 * Stands in for vibration on desktop by writing each request to the sdk event log and the engine
 * log. No call here changes whether vibration is on, so the game modes can make their requests in
 * any order, even before Init.
 */
#include "ui/sound/Haptic.h"

#include <string>

#include "engine/Log.h"
#include "sdk/EventLog.h"

namespace {

constexpr const char* SDK_NAME = "haptic";

}  // namespace

// Used here only as text for the log entries; no class is looked up by it.
const char* Haptic::NATIVE_CLASS = "com.zentro.nativevibrations.Vibration";
bool Haptic::supported_ = false;

const char* HapticTypeName(Haptic::HapticType type) {
    switch (type) {
        case Haptic::HapticType::Success: return "Success";
        case Haptic::HapticType::Warning: return "Warning";
        case Haptic::HapticType::Error: return "Error";
        case Haptic::HapticType::Select: return "Select";
        case Haptic::HapticType::ImpactLight: return "ImpactLight";
        case Haptic::HapticType::ImpactMedium: return "ImpactMedium";
        case Haptic::HapticType::ImpactHeavy: return "ImpactHeavy";
        case Haptic::HapticType::ImpactRigid: return "ImpactRigid";
        case Haptic::HapticType::ImpactSoft: return "ImpactSoft";
    }
    // Reached only by a number cast to the enum that matches none of its names, so the log still
    // gets a valid string.
    return "Unknown";
}

void Haptic::Play(HapticType hapticType) {
    const char* name = HapticTypeName(hapticType);
    // The enabled entry is false in every record, since enabled() returns a constant.
    sdk::EventLog::Shared().Write(SDK_NAME, "Play", {{"type", name}, {"enabled", enabled()}});
    engine::Log::Record(std::string("Haptic.Play ") + name);
}

void Haptic::Init() {
    // The desktop build has no Android activity to bind the native class to.
    supported_ = false;
    sdk::EventLog::Shared().Write(SDK_NAME, "Init", {{"class", NATIVE_CLASS}, {"isVibrationSupported", supported_}});
    engine::Log::Record(std::string("Haptic.Init: ") + NATIVE_CLASS + " is not available, vibration is not supported");
}

void Haptic::Enable() {
    sdk::EventLog::Shared().Write(SDK_NAME, "Enable");
    engine::Log::Record("Haptic.Enable: vibration stays off on this device");
}

void Haptic::Disable() {
    sdk::EventLog::Shared().Write(SDK_NAME, "Disable");
    engine::Log::Record("Haptic.Disable");
}
