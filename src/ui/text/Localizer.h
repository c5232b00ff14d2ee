#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/Event.h"
#include "ui/text/ILocale.h"

// Key to text. Main thread only.
class Localizer {
public:
    static constexpr const char* LINE_BREAK_MARK = "#n#";

    // The key itself without a locale or without a text for it; otherwise the text
    // with every "#n#" as a line break.
    static std::string Get(std::string_view key);
    // Replaces any earlier locale and tells every localisable object.
    static void AddLocale(std::shared_ptr<const ILocale> locale);
    static const ILocale* locale() { return m_Locale.get(); }
    // Back to no locale (tests, and a process that starts over).
    static void Reset();

    static engine::Event<void()> m_EventLocaleAdded;

private:
    static std::shared_ptr<const ILocale> m_Locale;
};
