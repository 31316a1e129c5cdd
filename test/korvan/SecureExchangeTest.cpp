// The wide-area scan control module between two processes under DDS Security: Cyclone's
// authentication, access control and cryptography plugins, set in the configuration only, on
// a PKI made for the test. The libraries know nothing of it; what is checked is that they
// still work on such a domain and that it hides them from a participant without credentials.

#include "WasPeer.hpp"
#include "WireDiscovery.hpp"

#include "korvan/api/WideAreaScanCtrl.hpp"

#include "pelmo/actors/SessionFactory.hpp"
#include "pelmo/utils/system.hpp"

#include <PeerProcess.hpp>
#include <TestEnv.hpp>
#include <WaitUntil.hpp>

#include <dds/dds.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace M_WideAreaScanCtrl;
namespace vendor = VendorData::M_WideAreaScanCtrl;
using korvan::test::text;
using pelmo::test::PeerProcess;

namespace {

// The handshakes of secure discovery take far longer than plain discovery.
constexpr std::chrono::seconds handshakeBound(30);

// The role's domain configuration: the one that args[index] names when given, else the
// environment's plain one. Set before the role's first participant, which reads it.
void useConfiguration(const std::vector<std::string>& args, std::size_t index)
{
    if (args.size() > index) {
        setenv("CYCLONEDDS_URI", args[index].c_str(), 1);
    }
}

class Provider : public IService {
public:
    void CmdEnableWideAreaScan(const WasParamsType& WasParams) override
    {
        std::cout << "CmdEnableWideAreaScan " << WasParams << std::endl;
        (*service)->ReportWasStatus(WasStatusType(true, true), false);
    }
    Service* service = nullptr;
};

class Recorder : public IClient {
public:
    void ReportWasStatus(const WasStatusType& Status, bool IsRemoved) override
    {
        std::cout << "ReportWasStatus " << text(Status) << (IsRemoved ? " removed" : " kept") << std::endl;
    }
};

WasParamsType enableParams()
{
    WasParamsType params;
    params.HorizontalFor = {45.0};
    params.SightSensorMode = M_Common::OpticalSensorMode::Daylight;
    return params;
}

}  // namespace

// A service (args: service name [, configuration URI]) that reports its status at once, so
// that it has writers as well as readers, and again on the enabling command; prints "ready"
// and serves until it is killed.
PELMO_PEER_ROLE(service)
{
    useConfiguration(args, 1);
    auto session = pelmo::actors::SessionFactory::instance().getSession(pelmo::test::testDomain());
    Provider provider;
    Service service = Service::createCustom(session, args.at(0), provider);
    provider.service = &service;
    service->ReportWasStatus(WasStatusType(true, false), false);
    std::cout << "ready" << std::endl;
    for (;;) {
        pelmo::utils::system::sleep(1);
    }
}

// A client (args: service name, configuration URI) that enables the scan once the service's
// command reader has met its writer (the command is volatile), and prints the reports.
PELMO_PEER_ROLE(client)
{
    useConfiguration(args, 1);
    auto session = pelmo::actors::SessionFactory::instance().getSession(pelmo::test::testDomain());
    Recorder recorder;
    Client client = Client::createCustom(session, args.at(0), recorder);
    if (!korvan::test::waitForReader<vendor::IService::CmdEnableWideAreaScan>(
            korvan::test::actorOf(session, args.at(0), false), handshakeBound)) {
        std::cout << "no service" << std::endl;
        return 1;
    }
    client->CmdEnableWideAreaScan(enableParams());
    std::cout << "sent" << std::endl;
    for (;;) {
        pelmo::utils::system::sleep(1);
    }
}

namespace {

std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// A test PKI and one Cyclone configuration per identity in a temporary directory of its own,
// removed with it: the plain configuration of the environment with a <Security> section.
class SecureDomain {
public:
    explicit SecureDomain(const std::vector<std::string>& identities)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "pelmo-secure-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed for " + pattern);
        }
        m_dir = pattern;
        std::string command = std::string("'") + PELMO_TEST_PKI_SCRIPT + "' '" + m_dir.string() + "' " +
                              std::to_string(pelmo::test::testDomain());
        for (const auto& identity : identities) {
            command += " " + identity;
        }
        if (std::system(command.c_str()) != 0) {
            throw std::runtime_error("making the test PKI failed: " + command);
        }
        const std::string plain = readFile(plainConfiguration());
        const std::size_t end = plain.find("</Domain>");
        if (end == std::string::npos) {
            throw std::runtime_error("no </Domain> in " + plainConfiguration());
        }
        for (const auto& identity : identities) {
            std::ofstream(path(identity + ".xml")) << plain.substr(0, end) << securityOf(identity) << plain.substr(end);
        }
    }
    ~SecureDomain()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    SecureDomain(const SecureDomain&) = delete;
    SecureDomain& operator=(const SecureDomain&) = delete;

    std::string uriOf(const std::string& identity) const { return "file://" + path(identity + ".xml"); }

private:
    static std::string plainConfiguration()
    {
        const char* uri = std::getenv("CYCLONEDDS_URI");
        const std::string scheme = "file://";
        if (uri == nullptr || std::string(uri).rfind(scheme, 0) != 0) {
            throw std::runtime_error("CYCLONEDDS_URI does not name the loopback configuration file");
        }
        return std::string(uri).substr(scheme.size());
    }

    std::string path(const std::string& file) const { return (m_dir / file).string(); }

    std::string securityOf(const std::string& identity) const
    {
        const std::string plugins = PELMO_DDS_SECURITY_PLUGINS;
        auto library = [&](const std::string& file, const std::string& plugin) {
            return "<Library path=\"" + plugins + "/libdds_security_" + file + ".so\" initFunction=\"init_" + plugin +
                   "\" finalizeFunction=\"finalize_" + plugin + "\"/>";
        };
        auto file = [&](const std::string& name) { return "file:" + path(name); };
        return "  <Security>\n"
               "      <Authentication>\n"
               "        " + library("auth", "authentication") + "\n"
               "        <IdentityCertificate>" + file(identity + ".pem") + "</IdentityCertificate>\n"
               "        <IdentityCA>" + file("ca.pem") + "</IdentityCA>\n"
               "        <PrivateKey>" + file(identity + "-key.pem") + "</PrivateKey>\n"
               "      </Authentication>\n"
               "      <AccessControl>\n"
               "        " + library("ac", "access_control") + "\n"
               "        <Governance>" + file("governance.p7s") + "</Governance>\n"
               "        <PermissionsCA>" + file("ca.pem") + "</PermissionsCA>\n"
               "        <Permissions>" + file("permissions.p7s") + "</Permissions>\n"
               "      </AccessControl>\n"
               "      <Cryptographic>\n"
               "        " + library("crypto", "crypto") + "\n"
               "      </Cryptographic>\n"
               "    </Security>\n  ";
    }

    std::filesystem::path m_dir;
};

const std::string enabled = "ReportWasStatus [IsEnableScanAllowed: 1, IsWideAreaScanEnabled: 1] kept";

class SecureExchange : public ::testing::Test {
protected:
    // The service and the client of `name` on the secured domain, and the exchange between
    // them: once it has passed, each has discovered and matched the other.
    void exchange(const std::string& name)
    {
        service.emplace("service", std::vector<std::string>{name, domain.uriOf("service")});
        client.emplace("client", std::vector<std::string>{name, domain.uriOf("client")});
        ASSERT_TRUE(service->waitForLine("ready", handshakeBound)) << ::testing::PrintToString(service->lines());
        ASSERT_TRUE(client->waitForLine("sent", handshakeBound)) << ::testing::PrintToString(client->lines());
        EXPECT_TRUE(service->waitForLine("CmdEnableWideAreaScan " + text(enableParams()), handshakeBound))
            << ::testing::PrintToString(service->lines());
        EXPECT_TRUE(client->waitForLine(enabled, handshakeBound)) << ::testing::PrintToString(client->lines());
    }

    SecureDomain domain{{"service", "client"}};
    std::optional<PeerProcess> service;
    std::optional<PeerProcess> client;
};

}  // namespace

TEST_F(SecureExchange, CommandReachesTheServiceAndItsReportTheClient)
{
    exchange("secured");
}

// A participant without credentials (the plain configuration of this test program) reads
// the built-in discovery topics. An unsecured service of another name, started only once the
// secured pair has completed its exchange, shows that the reader finds what is not secured,
// and bounds the wait: by the time it is found, the secured endpoints, discovered earlier
// had they been plain, would have been found too.
TEST_F(SecureExchange, ParticipantWithoutCredentialsFindsNoneOfTheirEndpoints)
{
    struct Participant {
        ~Participant() { dds_delete(entity); }
        dds_entity_t entity;
    } observer{dds_create_participant(static_cast<dds_domainid_t>(pelmo::test::testDomain()), nullptr, nullptr)};
    ASSERT_GT(observer.entity, 0);
    const dds_entity_t participant = observer.entity;
    korvan::test::WireDiscovery publications(participant, DDS_BUILTIN_TOPIC_DCPSPUBLICATION, {"M_WideAreaScanCtrl"});
    korvan::test::WireDiscovery subscriptions(participant, DDS_BUILTIN_TOPIC_DCPSSUBSCRIPTION, {"M_WideAreaScanCtrl"});

    ASSERT_NO_FATAL_FAILURE(exchange("secured"));
    PeerProcess plain("service", {"plain"});
    ASSERT_TRUE(plain.waitForLine("ready", handshakeBound));
    EXPECT_TRUE(pelmo::test::waitUntil([&] {
        return publications.partitions().count("plain") == 1 && subscriptions.partitions().count("plain") == 1;
    }, handshakeBound));

    EXPECT_EQ(publications.partitions(), std::set<std::string>{"plain"});
    EXPECT_EQ(subscriptions.partitions(), std::set<std::string>{"plain"});
}
