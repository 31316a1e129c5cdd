// The session factory lives in an inline function of a kit header, so the program and both
// libraries each compile a copy of it. Only when the libraries export it do all copies use one
// factory; hidden, a library would make a second session for a domain the program already uses.

#include "korvan/api/WideAreaScanCtrl.hpp"
#include "pelmo/actors/SessionFactory.hpp"
#include "TestEnv.hpp"

#include <gtest/gtest.h>

#include <memory>

using namespace M_WideAreaScanCtrl;
using pelmo::actors::SessionFactory;

TEST(SharedState, EndpointsMadeByTheLibraryUseTheProgramsSessions)
{
    const int domain = pelmo::test::testDomain();
    const auto session = SessionFactory::instance().getSession(domain);
    const auto monitorSession = SessionFactory::instance().getMonitorSession(domain);

    // Both endpoints take their session from the factory inside the interface library.
    Service writer = Service::createWriteOnly(domain, "sharedState");
    EXPECT_EQ(writer.getSession(), session);

    IService callbacks;
    std::unique_ptr<Service> monitor(Service::_internalSwigCreateMonitor(domain, "sharedState", callbacks));
    EXPECT_EQ(monitor->getMonitorSession(), monitorSession);

    monitor.reset();
    writer.invalidate();
}
