#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/TextMap.h"

namespace Zentro {

// Keys used in this run with their deviceSpecific flag, in registration order.
class KeyRegistry {
public:
    // Registers the key on first use and returns the flag it was first registered with.
    bool Register(std::string_view key, bool deviceSpecific) {
        auto found = flags_.find(key);
        if (found != flags_.end()) return found->second;
        flags_.emplace(std::string(key), deviceSpecific);
        order_.emplace_back(key);
        return deviceSpecific;
    }

    bool Contains(std::string_view key) const { return flags_.find(key) != flags_.end(); }

    std::optional<bool> FlagOf(std::string_view key) const {
        auto found = flags_.find(key);
        if (found == flags_.end()) return std::nullopt;
        return found->second;
    }

    const std::vector<std::string>& Keys() const { return order_; }

    void Clear() {
        flags_.clear();
        order_.clear();
    }

private:
    TextMap<bool> flags_;
    std::vector<std::string> order_;
};

}  // namespace Zentro
