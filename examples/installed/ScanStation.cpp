// A station program built against an installed copy of the libraries: a wide-area scan control
// service and a client of it in one process. The client enables the scan; the service reports
// the status the command asked for; the program ends with status 0 once the client has seen it.
// The DDS domain is the first argument (default 0); CYCLONEDDS_URI chooses the network.

#include <korvan/api/WideAreaScanCtrl.hpp>
#include <pelmo/actors/SessionFactory.hpp>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>

using namespace M_WideAreaScanCtrl;

namespace {

constexpr const char* serviceName = "InstalledScan";

// Answers each command with the status it asks for, through the service's own sender.
class ScanProvider : public IService {
public:
    explicit ScanProvider(Service& service) : m_service(service) {}

    void CmdEnableWideAreaScan(const WasParamsType& WasParams) override
    {
        std::cout << "service: CmdEnableWideAreaScan " << WasParams << std::endl;
        m_service->ReportWasStatus(WasStatusType(true, true), false);
    }

private:
    Service& m_service;
};

// Reports arrive on the session's dispatcher thread; main waits for the enabled status.
class ScanMonitor : public IClient {
public:
    void ReportWasStatus(const WasStatusType& Status, bool IsRemoved) override
    {
        std::cout << "client: ReportWasStatus " << Status << std::endl;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_enabled = Status.IsWideAreaScanEnabled && !IsRemoved;
        m_changed.notify_all();
    }

    bool waitUntilEnabled(std::chrono::seconds timeout)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [this] { return m_enabled; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_enabled = false;
};

}  // namespace

int main(int argc, char** argv)
{
    const int domain = argc > 1 ? std::stoi(argv[1]) : 0;
    auto session = pelmo::actors::SessionFactory::instance().getSession(domain);

    Service service;
    ScanProvider provider(service);
    service = Service::createCustom(session, serviceName, provider);

    ScanMonitor monitor;
    Client client = Client::createCustom(session, serviceName, monitor);
    client.waitUntilConnected();

    // A command is not kept for late readers: repeat it until the report shows it arrived.
    WasParamsType scan;
    scan.HorizontalFor = {180.0};
    bool enabled = false;
    for (int attempt = 0; attempt < 30 && !enabled; ++attempt) {
        client->CmdEnableWideAreaScan(scan);
        enabled = monitor.waitUntilEnabled(std::chrono::seconds(1));
    }

    client.invalidate();
    service.invalidate();
    std::cout << (enabled ? "scan station: command and report exchanged" : "scan station: no report") << std::endl;
    return enabled ? EXIT_SUCCESS : EXIT_FAILURE;
}
