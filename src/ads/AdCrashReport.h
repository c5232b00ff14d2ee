#pragma once

#include <optional>
#include <string>

#include "ads/AdImpressionData.h"

namespace Zentro::Ads {

// The trail of ad events in the crash-report log, so a crash inside an ad can be
// placed: which unit, network and placement were loading, showing or closing.
class AdCrashReport {
public:
    enum class ReportType { unknown = 0, ad_loading = 1, ad_loaded = 2, ad_show_start = 3, ad_closed = 4 };

    AdCrashReport() = delete;

    // ad_loading writes "ad_loading"; ad_loaded, ad_show_start and ad_closed write the
    // type's name, ": " and {"unit","network","placement"} from `data` (nulls kept; no
    // data reads as all null). unknown logs "Unexpected report type: unknown" and
    // writes nothing; a value outside the enumeration throws std::out_of_range.
    static void AddReport(ReportType type, const AdImpressionData* data = nullptr);
    // The message AddReport writes, or none for unknown (throws like AddReport).
    static std::optional<std::string> Message(ReportType type, const AdImpressionData* data);
    static const char* ReportTypeName(ReportType type);
};

}  // namespace Zentro::Ads
