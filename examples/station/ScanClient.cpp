// A wide-area scan control client: it waits for the service, enables the scan, sets a region
// of interest and disables the scan again, printing every report it receives. Commands are
// not kept for late readers, so each one is repeated until the service's report shows it took
// effect.

#include "Station.hpp"

#include "korvan/api/WideAreaScanCtrl.hpp"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <iostream>
#include <mutex>

using namespace M_WideAreaScanCtrl;

namespace {

// The reports arrive here, on the session's dispatcher thread; the program's thread waits
// for what it needs to see.
class ScanMonitor : public IClient {
public:
    void ReportWasSettings(const WasSettingsType& Settings) override
    {
        std::cout << "client: ReportWasSettings " << Settings << std::endl;
    }

    void ReportWasStatus(const WasStatusType& Status, bool IsRemoved) override
    {
        std::cout << "client: ReportWasStatus " << Status << (IsRemoved ? " (withdrawn)" : "") << std::endl;
        update([&] {
            m_status = Status;
            m_statusWithdrawn = IsRemoved;
        });
    }

    void ReportWasVideoProcessing(const WasVideoProcessingType& Status) override
    {
        std::cout << "client: ReportWasVideoProcessing " << Status << std::endl;
    }

    void ReportWasRegionOfInterest(const WasRegionOfInterestType& Roi) override
    {
        std::cout << "client: ReportWasRegionOfInterest " << Roi << std::endl;
        update([&] { m_roi = Roi; });
    }

    // Sends `command` once a second until `done` holds for the reports received, at most 30 times.
    bool repeatUntil(const std::function<void()>& command, const std::function<bool()>& done)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (int attempt = 0; attempt < 30 && !done(); ++attempt) {
            lock.unlock();
            command();
            lock.lock();
            m_changed.wait_for(lock, std::chrono::seconds(1), done);
        }
        return done();
    }

    bool waitFor(const std::function<bool()>& done)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(30), done);
    }

    // Read only under the mutex, from the functions passed to repeatUntil and waitFor.
    WasStatusType m_status;
    bool m_statusWithdrawn = false;
    WasRegionOfInterestType m_roi;

private:
    void update(const std::function<void()>& change)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        change();
        m_changed.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
};

}  // namespace

int main()
{
    ScanMonitor monitor;
    Client client = Client::createCustom(pelmo::actors::SessionFactory::instance().getSession(stationDomain),
                                         scanServiceName, monitor);
    client.setName("station-example");
    client.waitUntilConnected();
    std::cout << "client: connected to " << scanServiceName << std::endl;

    WasParamsType scan;
    scan.HorizontalFor = {180.0};
    scan.VerticalFor = {30.0};
    scan.SightSensorMode = M_Common::OpticalSensorMode::Daylight;
    const bool enabled = monitor.repeatUntil([&] { client->CmdEnableWideAreaScan(scan); },
                                             [&] { return monitor.m_status.IsWideAreaScanEnabled; });

    const WasRegionOfInterestParamsType roi({45.0}, {5.0}, M_Common::ZoomFactor::Zoom_2x);
    const bool roiSet = monitor.repeatUntil([&] { client->CmdSetRegionOfInterest(roi); },
                                            [&] { return monitor.m_roi.Azimuth == 45.0; });

    const bool disabled = monitor.repeatUntil([&] { client->CmdDisableWideAreaScan(); },
                                              [&] { return !monitor.m_status.IsWideAreaScanEnabled; });
    const bool withdrawn = monitor.waitFor([&] { return monitor.m_statusWithdrawn; });

    const bool ok = enabled && roiSet && disabled && withdrawn;
    std::cout << "client: " << (ok ? "done" : "the service did not answer") << std::endl;
    return ok ? 0 : 1;
}
