#pragma once

#include <functional>
#include <optional>

#include "analytics/AnalyticsValue.h"

namespace Zentro::Ads {

using AdCallback = std::function<void()>;
// `closed` is true when the viewer closed the ad before the reward was due.
using AdFailedCallback = std::function<void(bool closed)>;
// The caller's extra analytics parameters of one request; absent when it gave none.
using AnalyticsParams = std::optional<Zentro::Analytics::AnalyticsData>;

}  // namespace Zentro::Ads
