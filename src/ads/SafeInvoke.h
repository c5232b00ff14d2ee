#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Log.h"

namespace Zentro::Ads {

// Runs each present callback; one that throws is logged with `what` and the rest
// still run, so a caller's mistake never reaches the SDK's callback.
template <class Callback, class... Args>
void SafeInvokeAll(std::string_view what, const std::vector<Callback>& callbacks, Args... args) {
    for (const auto& callback : callbacks) {
        if (!callback) continue;
        try {
            callback(args...);
        } catch (const std::exception& error) {
            engine::Log::Exception(std::string(what) + " callback threw: " + error.what());
        } catch (...) {
            engine::Log::Exception(std::string(what) + " callback threw a non-standard exception");
        }
    }
}

}  // namespace Zentro::Ads
