/*
 * Holds the one current locale and answers lookups from it, with the key standing in for a missing
 * text.
 */
#include "ui/text/Localizer.h"

engine::Event<void()> Localizer::m_EventLocaleAdded;
std::shared_ptr<const ILocale> Localizer::m_Locale;

namespace {

std::string WithLineBreaks(std::string_view text) {
    const std::string_view mark = Localizer::LINE_BREAK_MARK;
    std::string result;
    // A break is shorter than its mark, so the result never outgrows this: "a#n#b" shrinks from
    // five characters to three.
    result.reserve(text.size());
    size_t from = 0;
    for (size_t at = text.find(mark); at != std::string_view::npos; at = text.find(mark, from)) {
        result.append(text.substr(from, at - from)).push_back('\n');
        from = at + mark.size();
    }
    result.append(text.substr(from));
    return result;
}

}  // namespace

std::string Localizer::Get(std::string_view key) {
    std::string text;
    if (!m_Locale || !m_Locale->TryToGet(key, text)) return std::string(key);
    return WithLineBreaks(text);
}

void Localizer::AddLocale(std::shared_ptr<const ILocale> locale) {
    // Stored before the event fires, because listeners read the new texts through Get.
    m_Locale = std::move(locale);
    m_EventLocaleAdded.Invoke();
}

void Localizer::Reset() { m_Locale.reset(); }
