#include "analytics/TextProvider.h"

#include <exception>

#include "engine/Log.h"

namespace Zentro::Analytics {

TextProvider& TextProvider::operator=(Function function) {
    std::lock_guard lock(mutex_);
    function_ = std::move(function);
    return *this;
}

std::string TextProvider::operator()() const {
    Function function;
    {
        std::lock_guard lock(mutex_);
        function = function_;
    }
    // Called outside the lock: the function may be slow or read other guarded state.
    if (!function) return fallback_;
    try {
        return function();
    } catch (const std::exception& error) {
        engine::Log::Exception(std::string("Analytics: a text provider failed: ") + error.what());
    } catch (...) {
        engine::Log::Exception("Analytics: a text provider failed with an unknown error");
    }
    return fallback_;
}

}  // namespace Zentro::Analytics
