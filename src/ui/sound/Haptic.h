#pragma once

// Vibration feedback for the game modes. The desktop build has no vibration motor:
// every request is recorded in the sdk event log and the engine log, and nothing
// ever fails. `enabled` stays false whatever is asked.
class Haptic {
public:
    enum class HapticType {
        Success = 0,
        Warning = 1,
        Error = 2,
        Select = 3,
        ImpactLight = 4,
        ImpactMedium = 5,
        ImpactHeavy = 6,
        ImpactRigid = 7,
        ImpactSoft = 8,
    };

    static const char* NATIVE_CLASS;  // "com.zentro.nativevibrations.Vibration"

    static void Play(HapticType hapticType);
    // Looks for the native vibration class; there is none on desktop.
    static void Init();
    static void Enable();
    static void Disable();
    static bool enabled() { return false; }
    static bool isSupported() { return supported_; }

private:
    static bool supported_;
};

const char* HapticTypeName(Haptic::HapticType type);
