// The wire contract of the file transfer and time manager modules as a plain Cyclone
// participant discovers it.

#include "WireDiscovery.hpp"

#include "korvan/api/FileTransfer.hpp"
#include "korvan/api/TimeManager.hpp"

#include "pelmo/actors/SessionFactory.hpp"

#include <PeerProcess.hpp>
#include <TestEnv.hpp>

#include <gtest/gtest.h>

PELMO_PEER_ROLE(transferTimeWireEndpoints)
{
    auto session = pelmo::actors::SessionFactory::instance().getSession(pelmo::test::testDomain());
    M_FileTransfer::IService transferCommands;
    M_FileTransfer::IClient transferReports;
    auto transferService = M_FileTransfer::Service::createCustom(session, "wire", transferCommands);
    auto transferClient = M_FileTransfer::Client::createCustom(session, "wire", transferReports);
    transferService->ReportFileTransferStatus("t1", M_FileTransfer::FileTransferStatusType(), {}, false);
    transferClient->CmdStartFileTransfer("t1", M_FileTransfer::FileTransferInfoType());
    transferClient->CmdCancelFileTransfer("t1");
    transferClient->CmdPauseFileTransfer("t1");
    transferClient->CmdResumeFileTransfer("t1");

    M_TimeManager::IService timeCommands;
    M_TimeManager::IClient timeReports;
    auto timeService = M_TimeManager::Service::createCustom(session, "wire", timeCommands);
    auto timeClient = M_TimeManager::Client::createCustom(session, "wire", timeReports);
    timeService->ReportTime(M_Common::UtcType(), M_TimeManager::TimeSourceType(), false);
    timeService->ResponseTime(M_Common::UtcType(), M_TimeManager::TimeSourceType());
    timeClient->CmdSetTime(M_Common::UtcType(), M_TimeManager::TimeSourceType());
    timeClient->CmdAdvanceTime(M_Common::DurationType());
    timeClient->CmdReverseTime(M_Common::DurationType());
    timeClient->RequestTime();
    korvan::test::announceReadyAndStay();
}

TEST(TransferTimeWire, TopicNamesTypeNamesAndQualityOfServiceAsDiscovered)
{
    pelmo::test::PeerProcess peer("transferTimeWireEndpoints");
    ASSERT_TRUE(peer.waitForLine("ready"));
    constexpr auto volatile_ = DDS_DURABILITY_VOLATILE;
    constexpr auto transientLocal = DDS_DURABILITY_TRANSIENT_LOCAL;
    korvan::test::expectWire({
        {"M_FileTransfer", "IService", "CmdStartFileTransfer", volatile_},
        {"M_FileTransfer", "IService", "CmdCancelFileTransfer", volatile_},
        {"M_FileTransfer", "IService", "CmdPauseFileTransfer", volatile_},
        {"M_FileTransfer", "IService", "CmdResumeFileTransfer", volatile_},
        {"M_FileTransfer", "IClient", "ReportFileTransferStatus", transientLocal},

        {"M_TimeManager", "IService", "CmdSetTime", volatile_},
        {"M_TimeManager", "IService", "CmdAdvanceTime", volatile_},
        {"M_TimeManager", "IService", "CmdReverseTime", volatile_},
        {"M_TimeManager", "IService", "RequestTime", volatile_},
        {"M_TimeManager", "IClient", "ReportTime", transientLocal},
        {"M_TimeManager", "IClient", "ResponseTime", volatile_},
    }, "wire");
}
