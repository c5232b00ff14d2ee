/*
 * Turns an ad event into a single line of text and appends it to the Crashlytics log. AddReport
 * asks Message for the text, and Message joins the type's name with a small JSON object describing
 * the ad. Message has no side effects, so the wording can be checked without writing to the log.
 */
#include "ads/AdCrashReport.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "config/FirebaseHelper.h"
#include "engine/Log.h"

namespace Zentro::Ads {

namespace {

// Keeps a missing text apart from an empty one: no value becomes null, an empty string stays "".
nlohmann::ordered_json TextOrNull(const std::optional<std::string>& text) {
    return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(nullptr);
}

std::string AdDescription(const AdImpressionData* data) {
    nlohmann::ordered_json description;
    description["unit"] = data ? TextOrNull(data->adUnit) : nullptr;
    description["network"] = data ? TextOrNull(data->network) : nullptr;
    description["placement"] = data ? TextOrNull(data->networkPlacement) : nullptr;
    // An indent of -1 keeps the JSON on one line. The replace handler swaps invalid UTF-8 for the
    // replacement character, where the default handler would throw in the middle of an ad event.
    return description.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

const char* AdCrashReport::ReportTypeName(ReportType type) {
    switch (type) {
        case ReportType::unknown: return "unknown";
        case ReportType::ad_loading: return "ad_loading";
        case ReportType::ad_loaded: return "ad_loaded";
        case ReportType::ad_show_start: return "ad_show_start";
        case ReportType::ad_closed: return "ad_closed";
    }
    throw std::out_of_range("AdCrashReport: report type " + std::to_string(static_cast<int>(type)) +
                            " is outside the enumeration");
}

std::optional<std::string> AdCrashReport::Message(ReportType type, const AdImpressionData* data) {
    switch (type) {
        case ReportType::unknown: return std::nullopt;
        case ReportType::ad_loading: return std::string(ReportTypeName(type));
        case ReportType::ad_loaded:
        case ReportType::ad_show_start:
        case ReportType::ad_closed: return std::string(ReportTypeName(type)) + ": " + AdDescription(data);
    }
    throw std::out_of_range("AdCrashReport: report type " + std::to_string(static_cast<int>(type)) +
                            " is outside the enumeration");
}

void AdCrashReport::AddReport(ReportType type, const AdImpressionData* data) {
    std::optional<std::string> message = Message(type, data);
    // No message means unknown here, since a value outside the enumeration has already thrown
    // inside Message.
    if (!message) {
        engine::Log::Record(std::string("Unexpected report type: ") + ReportTypeName(type));
        return;
    }
    FirebaseHelper::CrashlyticsLog(*message);
}

}  // namespace Zentro::Ads
