/*
 * Ties the mediation service to the engine's frame loop: Ensure places a driver object in the
 * engine, and its Update passes each frame on to the service.
 */
#include "sdk/MediationSdkDriver.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "sdk/MediationSdk.h"

namespace sdk {

namespace {
engine::Handle<MediationSdkDriver>& Slot() {
    static engine::Handle<MediationSdkDriver> driver;
    return driver;
}
}  // namespace

void MediationSdkDriver::Ensure() {
    if (Slot() || !engine::Engine::CurrentOrNull()) return;
    engine::GameObject* object = engine::GameObject::Create(OBJECT_NAME);
    // Loads and videos advance only through Update, so the object has to survive a scene change.
    engine::DontDestroyOnLoad(object);
    Slot() = object->AddComponent<MediationSdkDriver>();
}

void MediationSdkDriver::Update() { MediationSdk::Instance().Update(); }

}  // namespace sdk
