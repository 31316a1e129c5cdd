// The wire contract of the signal processing, signal generator, generic and analogue
// input/output modules as a plain Cyclone participant discovers it.

#include "WireDiscovery.hpp"

#include "korvan/api/AnalogueIo.hpp"
#include "korvan/api/GenericInputOutput.hpp"
#include "korvan/api/SignalGenerator.hpp"
#include "korvan/api/SignalProcessing.hpp"

#include "pelmo/actors/SessionFactory.hpp"

#include <PeerProcess.hpp>
#include <TestEnv.hpp>

#include <gtest/gtest.h>

// A service and a client of each module on the service name "iowire", each having written
// every operation of its side once, so that every topic has a writer and a reader.
PELMO_PEER_ROLE(ioWireEndpoints)
{
    auto session = pelmo::actors::SessionFactory::instance().getSession(pelmo::test::testDomain());
    const std::string name = "iowire";

    M_SignalProcessing::IService processingCommands;
    M_SignalProcessing::IClient processingReports;
    auto processingService = M_SignalProcessing::Service::createCustom(session, name, processingCommands);
    auto processingClient = M_SignalProcessing::Client::createCustom(session, name, processingReports);
    processingService->ReportSignalProcessingSettings({});
    processingService->ReportHfComponent("h", {}, false);
    processingService->ReportSoi("s", {}, false);
    processingClient->ConfigHfComponent("h", {}, false);
    processingClient->ConfigSoi("s", {}, false);
    processingClient->ConfigBandScanSubscription("b", {}, false);

    M_SignalGenerator::IService generatorCommands;
    M_SignalGenerator::IClient generatorReports;
    auto generatorService = M_SignalGenerator::Service::createCustom(session, name, generatorCommands);
    auto generatorClient = M_SignalGenerator::Client::createCustom(session, name, generatorReports);
    generatorService->ReportGeneratorState(1);
    generatorService->ReportControllerOperationMode(2);
    generatorService->ReportControlMode(3);
    generatorService->ReportTestMode(4);
    generatorService->ReportTestAxis(5);
    generatorService->ReportTestSource(6);
    generatorService->EventSensorOutput({});
    generatorClient->ConfigGeneratorState(1);
    generatorClient->ConfigControllerOperationMode(2);
    generatorClient->ConfigControlMode(3);
    generatorClient->ConfigTestSetup(4, 5, 6, {});
    generatorClient->ConfigWaveform({});
    generatorClient->ConfigAmplitudeScaling(7, {});

    M_GenericInputOutput::IService ioCommands;
    M_GenericInputOutput::IClient ioReports;
    auto ioService = M_GenericInputOutput::Service::createCustom(session, name, ioCommands);
    auto ioClient = M_GenericInputOutput::Client::createCustom(session, name, ioReports);
    ioService->ReportInputOutputSettings({});
    ioService->ReportInputOutputStatus({}, false);
    ioService->ReportRegister("r", {}, false);
    ioService->ReportActiveErrors({}, false);
    ioService->EventDataReceived({});
    ioClient->ConfigInterfaceProperties("k", {}, false);
    ioClient->CmdRead();
    ioClient->CmdWriteData({});
    ioClient->CmdReadRegister("r");
    ioClient->CmdWriteRegister("r", {});

    M_AnalogueIo::IService analogueCommands;
    M_AnalogueIo::IClient analogueReports;
    auto analogueService = M_AnalogueIo::Service::createCustom(session, name, analogueCommands);
    auto analogueClient = M_AnalogueIo::Client::createCustom(session, name, analogueReports);
    analogueService->ReportSignal("A", {}, {}, false);
    analogueClient->ConfigSignalCorridor("A", {}, false);
    analogueClient->NotifySignal("A", {});

    korvan::test::announceReadyAndStay();
}

TEST(IoWire, TopicNamesTypeNamesAndQualityOfServiceAsDiscovered)
{
    pelmo::test::PeerProcess peer("ioWireEndpoints");
    ASSERT_TRUE(peer.waitForLine("ready"));
    const auto kept = DDS_DURABILITY_TRANSIENT_LOCAL;
    const auto gone = DDS_DURABILITY_VOLATILE;
    const char* sp = "M_SignalProcessing";
    const char* sg = "M_SignalGenerator";
    const char* io = "M_GenericInputOutput";
    const char* aio = "M_AnalogueIo";
    korvan::test::expectWire({
        {sp, "IService", "ConfigHfComponent", kept},
        {sp, "IService", "ConfigSoi", kept},
        {sp, "IService", "ConfigBandScanSubscription", kept},
        {sp, "IClient", "ReportSignalProcessingSettings", kept},
        {sp, "IClient", "ReportHfComponent", kept},
        {sp, "IClient", "ReportSoi", kept},
        {sg, "IService", "ConfigGeneratorState", kept},
        {sg, "IService", "ConfigControllerOperationMode", kept},
        {sg, "IService", "ConfigControlMode", kept},
        {sg, "IService", "ConfigTestSetup", kept},
        {sg, "IService", "ConfigWaveform", kept},
        {sg, "IService", "ConfigAmplitudeScaling", kept},
        {sg, "IClient", "ReportGeneratorState", kept},
        {sg, "IClient", "ReportControllerOperationMode", kept},
        {sg, "IClient", "ReportControlMode", kept},
        {sg, "IClient", "ReportTestMode", kept},
        {sg, "IClient", "ReportTestAxis", kept},
        {sg, "IClient", "ReportTestSource", kept},
        {sg, "IClient", "EventSensorOutput", gone},
        {io, "IService", "ConfigInterfaceProperties", kept},
        {io, "IService", "CmdRead", gone},
        {io, "IService", "CmdWriteData", gone},
        {io, "IService", "CmdReadRegister", gone},
        {io, "IService", "CmdWriteRegister", gone},
        {io, "IClient", "ReportInputOutputSettings", kept},
        {io, "IClient", "ReportInputOutputStatus", kept},
        {io, "IClient", "ReportRegister", kept},
        {io, "IClient", "ReportActiveErrors", kept},
        {io, "IClient", "EventDataReceived", gone},
        {aio, "IService", "ConfigSignalCorridor", kept},
        {aio, "IService", "NotifySignal", gone},
        {aio, "IClient", "ReportSignal", kept},
    }, "iowire");
}
