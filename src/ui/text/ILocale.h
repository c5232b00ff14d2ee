/*
 * Lets callers look texts up by key without knowing how they are stored.
 */
#pragma once

#include <string>
#include <string_view>

// A dictionary of localised texts.
class ILocale {
public:
    virtual ~ILocale() = default;
    virtual bool TryToGet(std::string_view key, std::string& result) const = 0;
    virtual bool Has(std::string_view key) const = 0;
};
