#pragma once

// The large value the benchmarks send and convert: ReportWasSettings whose four lists hold
// 100 elements each.

#include "korvan/type/WideAreaScanCtrl.hpp"

namespace bench {

constexpr int kListLength = 100;

inline M_WideAreaScanCtrl::WasSettingsType largeSettings()
{
    M_WideAreaScanCtrl::WasSettingsType settings;
    for (int i = 0; i < kListLength; ++i) {
        settings.SupportedRoiZoomFactors.push_back(static_cast<M_Common::ZoomFactor::Type>(i % 4));
        settings.SupportedHorizontalFors.push_back(0.5 * i);
        settings.SupportedVerticalFors.push_back(0.25 * i);
        settings.SupportedSensorModes.push_back(static_cast<M_Common::OpticalSensorMode::Type>(i % 2));
    }
    settings.MinRoiAzimuth = {-170.0};
    settings.IsEnableWideAreaScanSupported = true;
    return settings;
}

}  // namespace bench
