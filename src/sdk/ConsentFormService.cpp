/*
 * Simulates a consent form that has at most one request open at a time. A show request is either
 * refused, with the error sent back through the main-thread queue, or its completion is kept in
 * pending_ until Answer takes it out and replies. A held completion therefore doubles as the sign
 * that the form is visible, and the mutex guards it together with the applicable flag.
 */
#include "sdk/ConsentFormService.h"

#include "engine/Device.h"
#include "engine/MainThreadQueue.h"
#include "sdk/EventLog.h"
#include "sdk/MediationSdk.h"

namespace sdk {

namespace {

// Completions run later from the queue, outside this service's lock, so they may call back into
// it. No error means the user agreed.
void Reply(ConsentFormService::Completion completion, std::optional<ConsentFormService::Error> error) {
    engine::MainThreadQueue::Instance().Enqueue([completion = std::move(completion), error = std::move(error)] {
        if (completion) completion(error);
    });
}

}  // namespace

ConsentFormService& ConsentFormService::Instance() {
    static ConsentFormService service;
    return service;
}

void ConsentFormService::SetApplicable(bool applicable) {
    std::lock_guard lock(mutex_);
    applicable_ = applicable;
}

bool ConsentFormService::HasSupportedCmp() const {
    std::lock_guard lock(mutex_);
    return applicable_ && MediationSdk::Instance().IsInitialized();
}

void ConsentFormService::ShowCmpForExistingUser(Completion completion) {
    EventLog::Shared().Write(LOG_NAME, "ShowCmpForExistingUser");
    std::optional<Error> refusal;
    // The refusals are tried in order: no applicable platform, then offline, then a form already
    // open. HasSupportedCmp locks mutex_ itself, so it has to be called before this function takes
    // the lock.
    if (!HasSupportedCmp()) {
        refusal = Error{ErrorCode::IntegrationError, "No consent platform applies to this device", 0, ""};
    } else if (engine::Device::Instance().IsOffline()) {
        refusal = Error{ErrorCode::FormUnavailable, "The consent form could not be loaded", -1009, "offline"};
    } else {
        std::lock_guard lock(mutex_);
        if (pending_) {
            refusal = Error{ErrorCode::Unspecified, "The consent form is already showing", 0, ""};
        } else {
            // The completion is moved only on this path, which returns at once; every refusal
            // below still has it to reply with.
            pending_ = std::move(completion);
            return;
        }
    }
    // Logged before Reply, which moves the error away.
    EventLog::Shared().Write(LOG_NAME, "CmpFormFailed",
                             {{"code", static_cast<int>(refusal->code)}, {"message", refusal->message}});
    Reply(std::move(completion), std::move(refusal));
}

bool ConsentFormService::formVisible() const {
    std::lock_guard lock(mutex_);
    return static_cast<bool>(pending_);
}

void ConsentFormService::Answer(bool agreed) {
    Completion completion;
    {
        std::lock_guard lock(mutex_);
        // Taking the completion and clearing pending_ in one locked step means each request is
        // answered once; a second Answer finds nothing and returns without logging.
        completion = std::exchange(pending_, nullptr);
    }
    if (!completion) return;
    EventLog::Shared().Write(LOG_NAME, "CmpFormAnswered", {{"agreed", agreed}});
    std::optional<Error> error;
    if (!agreed) error = Error{ErrorCode::Unspecified, "The consent form was closed", 0, "dismissed"};
    Reply(std::move(completion), std::move(error));
}

void ConsentFormService::Reset() {
    std::lock_guard lock(mutex_);
    applicable_ = false;
    // An open request is dropped without its completion being called.
    pending_ = nullptr;
}

}  // namespace sdk
