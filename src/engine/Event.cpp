/*
 * Rethrows a subscriber's captured exception to recover its type and logs it, so that
 * BasicEvent::Invoke can go on to the next subscriber.
 */
#include "engine/Event.h"

namespace engine::detail {

void LogSubscriberException(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Log::Exception(std::string("event subscriber threw: ") + e.what());
    } catch (...) {
        Log::Exception("event subscriber threw a non-standard exception");
    }
}

}  // namespace engine::detail
