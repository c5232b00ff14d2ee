#pragma once

#include "engine/Component.h"

namespace sdk {

// The mediation stand-in's object in the running engine (kept across scene loads, as
// the real service's callback object is): advances the service's timed work each frame.
class MediationSdkDriver final : public engine::Component {
public:
    static constexpr const char* OBJECT_NAME = "MediationSdk";

    // Creates the object in the running engine unless it exists; nothing without an engine.
    static void Ensure();

protected:
    void Update() override;
};

}  // namespace sdk
