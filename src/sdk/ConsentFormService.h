#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace sdk {

// The mediation service's consent form. It applies to this device only when the
// deployment says so (--cmp-applicable); then it shows its own form overlay, which
// the UI draws while formVisible() and answers through Answer(). The answer reaches
// the caller on the main thread. Calls are appended to the event log.
class ConsentFormService {
public:
    // The real service's error codes.
    enum class ErrorCode { Unspecified = -1, IntegrationError = 1, FormUnavailable = 2, FormNotRequired = 3 };

    struct Error {
        ErrorCode code = ErrorCode::Unspecified;
        std::string message;
        int cmpCode = 0;
        std::string cmpMessage;
    };
    // No error: the player went through the form and agreed.
    using Completion = std::function<void(const std::optional<Error>&)>;

    static constexpr const char* LOG_NAME = "mediation";
    static constexpr const char* TITLE = "YOUR PRIVACY";

    static ConsentFormService& Instance();

    void SetApplicable(bool applicable);
    // The service has a consent platform for this device (and the SDK is initialised).
    bool HasSupportedCmp() const;
    void ShowCmpForExistingUser(Completion completion);

    bool formVisible() const;
    // The overlay's two buttons: agree, or close the form without an answer.
    void Answer(bool agreed);

    void Reset();

private:
    mutable std::mutex mutex_;
    bool applicable_ = false;
    Completion pending_;
};

}  // namespace sdk
