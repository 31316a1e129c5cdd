// A wide-area scan control service: it reports what it can do and its status, follows the
// commands of its clients, and withdraws its status when it ends. It ends after a client has
// disabled the scan (or after a minute without one).

#include "Station.hpp"

#include "korvan/api/WideAreaScanCtrl.hpp"

#include <chrono>
#include <condition_variable>
#include <iostream>
#include <mutex>

using namespace M_WideAreaScanCtrl;

namespace {

// The commands arrive here, on the session's dispatcher thread; the reports go back through
// the service's sender, service->.
class ScanProvider : public IService {
public:
    explicit ScanProvider(Service& service) : m_service(service) {}

    void CmdEnableWideAreaScan(const WasParamsType& WasParams) override
    {
        std::cout << "service: CmdEnableWideAreaScan " << WasParams << std::endl;
        m_service->ReportWasStatus(WasStatusType(true, true), false);
    }

    void CmdSetRegionOfInterest(const WasRegionOfInterestParamsType& RoiParams) override
    {
        std::cout << "service: CmdSetRegionOfInterest " << RoiParams << std::endl;
        WasRegionOfInterestType roi;
        roi.Azimuth = RoiParams.RoiAzimuth.empty() ? 0.0 : RoiParams.RoiAzimuth.front();
        roi.Elevation = RoiParams.RoiElevation.empty() ? 0.0 : RoiParams.RoiElevation.front();
        roi.Width = 20.0;
        roi.Height = 10.0;
        roi.ZoomFactor = RoiParams.RoiZoomFactor;
        m_service->ReportWasRegionOfInterest(roi);
    }

    void CmdDisableWideAreaScan() override
    {
        std::cout << "service: CmdDisableWideAreaScan" << std::endl;
        m_service->ReportWasStatus(WasStatusType(true, false), false);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_disabled = true;
        m_changed.notify_all();
    }

    // The program's own thread waits here; the callbacks must never end the endpoint themselves.
    void waitUntilDisabled()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::minutes(1), [this] { return m_disabled; });
    }

private:
    Service& m_service;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_disabled = false;
};

WasSettingsType capabilities()
{
    WasSettingsType settings;
    settings.SupportedRoiZoomFactors = {M_Common::ZoomFactor::Zoom_1x, M_Common::ZoomFactor::Zoom_2x};
    settings.SupportedHorizontalFors = {90.0, 180.0};
    settings.MinRoiAzimuth = {-180.0};
    settings.MaxRoiAzimuth = {180.0};
    settings.SupportedSensorModes = {M_Common::OpticalSensorMode::Infrared, M_Common::OpticalSensorMode::Daylight};
    settings.IsEnableWideAreaScanSupported = true;
    settings.IsSetRegionOfInterestSupported = true;
    return settings;
}

}  // namespace

int main()
{
    // The endpoint handle comes first and the provider refers to it: the handle's sender
    // sends the reports. The provider must outlive the endpoint, so it is ended explicitly.
    Service service;
    ScanProvider provider(service);
    service = Service::createCustom(pelmo::actors::SessionFactory::instance().getSession(stationDomain),
                                    scanServiceName, provider);

    // Reports are kept for clients that join later.
    service->ReportWasSettings(capabilities());
    service->ReportWasStatus(WasStatusType(true, false), false);
    service->ReportWasRegionOfInterest(WasRegionOfInterestType());
    std::cout << "service: running as " << scanServiceName << std::endl;

    provider.waitUntilDisabled();

    // Withdrawn, so that clients see the service's status disappear.
    service->ReportWasStatus(WasStatusType(), true);
    std::cout << "service: status withdrawn, ending" << std::endl;
    service.invalidate();
    return 0;
}
