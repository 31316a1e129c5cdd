// The terminal control, dialogue, language manager and authentication modules between two
// processes on loopback: every operation with its values (input choices of every category,
// translations into two languages), events that reach the clients there are, unknown
// enumeration values arriving as the first enumerator, and login events keyed by the user
// alone.

#include "BoundRefusal.hpp"
#include "ConsoleCases.hpp"

#include <PeerProcess.hpp>
#include <TestEnv.hpp>
#include <WaitUntil.hpp>

#include <dds/dds.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace korvan::test::console;
using korvan::test::lineAfter;
using korvan::test::waitForReader;
using pelmo::test::PeerProcess;

namespace {

const std::vector<std::shared_ptr<AuxCase>>& consoleCases()
{
    static const std::vector<std::shared_ptr<AuxCase>> cases = {
        std::make_shared<ModuleCase<TerminalCtrl>>(), std::make_shared<ModuleCase<Dialogue>>(),
        std::make_shared<ModuleCase<LanguageManager>>(), std::make_shared<ModuleCase<Auth>>()};
    return cases;
}

}  // namespace

// Serves the module args[0] under the service name args[1] until it is killed.
PELMO_PEER_ROLE(consoleService)
{
    caseOf(consoleCases(), args.at(0))->serve(testSession(), args.at(1));
    return 0;
}

// A client of the dialogue and of the authentication on the service name args[0] that prints
// every event it receives, until it is killed.
PELMO_PEER_ROLE(consoleEventClient)
{
    Out out(Out::Kind::PeerOutput);
    Dialogue::Recorder dialogueEvents(out);
    Auth::Recorder authEvents(out);
    auto session = testSession();
    auto dialogue = M_Dialogue::Client::createCustom(session, args.at(0), dialogueEvents);
    auto auth = M_Auth::Client::createCustom(session, args.at(0), authEvents);
    std::cout << "ready" << std::endl;
    for (;;) {
        pelmo::utils::system::sleep(1);
    }
}

// An authentication service on the service name args[0] that sends a successful login of each
// user args[1..] once its event meets a reader, and ends at once.
PELMO_PEER_ROLE(loginSender)
{
    auto session = testSession();
    auto service = M_Auth::Service::createWriteOnly(session, args.at(0));
    const auto actor = korvan::test::actorOf(session, args.at(0), true, "M_Auth");
    if (!waitForReader<VendorData::M_Auth::IClient::EventLogin>(actor)) {
        return 1;
    }
    for (std::size_t i = 1; i < args.size(); ++i) {
        service->EventLogin(args[i], M_Auth::LoginEventType(M_Auth::AuthStateKind::Authenticated, {}));
    }
    std::cout << "sender " << actor->actorId() << std::endl;
    return 0;
}

namespace {

class ConsoleEndToEnd : public ::testing::TestWithParam<std::shared_ptr<AuxCase>> {};

}  // namespace

TEST_P(ConsoleEndToEnd, EveryOperationArrivesWithItsValuesAndKeyedReportsAreWithdrawn)
{
    const std::string serviceName = "console" + GetParam()->module();
    PeerProcess peer("consoleService", {GetParam()->module(), serviceName});
    const std::string service = lineAfter(peer, "ready ");
    ASSERT_FALSE(service.empty());
    GetParam()->check(testSession(), serviceName, peer, service);
}

INSTANTIATE_TEST_SUITE_P(Modules, ConsoleEndToEnd, ::testing::ValuesIn(consoleCases()),
                         [](const ::testing::TestParamInfo<std::shared_ptr<AuxCase>>& info) {
                             return info.param->module();
                         });

// Events are not kept for later readers, so they are sent once the client's readers are met.
// A value without an enumerator leaves as it is and arrives as the enumerator of value 0.
TEST(ConsoleEvents, EventsReachTheClientsThereAreWithTheirValues)
{
    using namespace M_Auth;
    namespace DialogueCategoryKind = M_Dialogue::DialogueCategoryKind;
    PeerProcess peer("consoleEventClient", {"consoleEvents"});
    ASSERT_TRUE(peer.waitForLine("ready"));
    auto session = testSession();
    auto dialogue = M_Dialogue::Service::createWriteOnly(session, "consoleEvents");
    auto auth = M_Auth::Service::createWriteOnly(session, "consoleEvents");
    const auto dialogueActor = korvan::test::actorOf(session, "consoleEvents", true, "M_Dialogue");
    const auto authActor = korvan::test::actorOf(session, "consoleEvents", true, "M_Auth");
    ASSERT_TRUE(dialogueActor && authActor);
    ASSERT_TRUE(waitForReader<VendorData::M_Dialogue::IClient::EventTextMessage>(dialogueActor));
    ASSERT_TRUE(waitForReader<VendorData::M_Auth::IClient::EventLogin>(authActor));

    const auto beyondQuestion = static_cast<DialogueCategoryKind::Type>(6);
    const auto beyondLocked = static_cast<LoginFailureKind::Type>(9);
    dialogue->EventTextMessage("", {});
    dialogue->EventTextMessage("Target lost", {DialogueCategoryKind::Question});
    dialogue->EventTextMessage("odd", {beyondQuestion});
    // A result that succeeded may still carry a reason: nothing ties the two.
    auth->EventLogin("alice", LoginEventType(AuthStateKind::Authenticated, {FailureReasonType(LoginFailureKind::LockedExternal)}));
    auth->EventLogin("eve", LoginEventType(AuthStateKind::Unauthenticated, {FailureReasonType(beyondLocked)}));
    auth->EventLogin("", LoginEventType());

    const std::vector<std::string> expected = {
        delivered(say("EventTextMessage", shown(""), M_Dialogue::DialogueCategoryOptionalType()),
                  dialogueActor->actorId()),
        delivered(say("EventTextMessage", shown("Target lost"),
                      M_Dialogue::DialogueCategoryOptionalType{DialogueCategoryKind::Question}),
                  dialogueActor->actorId()),
        delivered(say("EventTextMessage", shown("odd"), M_Dialogue::DialogueCategoryOptionalType{DialogueCategoryKind::Off}),
                  dialogueActor->actorId()),
        delivered(say("EventLogin", shown("alice"),
                      LoginEventType(AuthStateKind::Authenticated, {FailureReasonType(LoginFailureKind::LockedExternal)})),
                  authActor->actorId()),
        delivered(say("EventLogin", shown("eve"),
                      LoginEventType(AuthStateKind::Unauthenticated, {FailureReasonType(LoginFailureKind::Unknown)})),
                  authActor->actorId()),
        delivered(say("EventLogin", shown(""), LoginEventType()), authActor->actorId())};
    for (const auto& line : expected) {
        EXPECT_TRUE(peer.waitForLine(line)) << line << "\n" << ::testing::PrintToString(peer.lines());
    }
}

// The module's own optionals, of enumerations and of structures alike, hold one element on the
// wire: a sample with two cannot be sent, and the sender's caller gets the refusal, naming the
// type that holds the optional, the member and the bound.
TEST(ConsoleSenders, AnOptionalOfTwoElementsIsNotSent)
{
    using namespace M_Auth;
    auto session = testSession();
    auto terminal = M_TerminalCtrl::Client::createWriteOnly(session, "consoleBounds");
    auto dialogue = M_Dialogue::Service::createWriteOnly(session, "consoleBounds");
    auto auth = M_Auth::Service::createWriteOnly(session, "consoleBounds");
    M_TerminalCtrl::TerminalRequiredStateType twoModes;
    twoModes.LightMode = {M_TerminalCtrl::LightMode::Lamp_Test, M_TerminalCtrl::LightMode::Default_Light};
    const M_Dialogue::DialogueCategoryOptionalType twoCategories = {M_Dialogue::DialogueCategoryKind::Info,
                                                                    M_Dialogue::DialogueCategoryKind::Error};
    const LoginEventType twoReasons(AuthStateKind::Unauthenticated, {FailureReasonType(), FailureReasonType()});
    const AuthStatusType twoIdentities(AuthStateKind::Authenticated, {UserIdentityType("a", {}), UserIdentityType("b", {})});

    struct Send {
        std::function<void()> send;
        std::string refusal;
    };
    const std::vector<Send> sends = {
        {[&] { terminal->ConfigTerminalState(twoModes, false); },
         korvan::test::overBound("VendorData::M_TerminalCtrl::TerminalRequiredStateType", "LightMode", 2, 1)},
        {[&] { dialogue->EventTextMessage("t", twoCategories); },
         korvan::test::overBound("VendorData::M_Dialogue::IClient::EventTextMessage", "MessageType", 2, 1)},
        {[&] { auth->EventLogin("u", twoReasons); },
         korvan::test::overBound("VendorData::M_Auth::LoginEventType", "FailureReason", 2, 1)},
        {[&] { auth->ReportAuthStatus("u", twoIdentities, false); },
         korvan::test::overBound("VendorData::M_Auth::AuthStatusType", "UserIdentity", 2, 1)},
    };
    for (const Send& s : sends) {
        EXPECT_EQ(korvan::test::lengthErrorOf(s.send), s.refusal);
    }
    // The same writers still send what fits.
    EXPECT_NO_THROW(auth->ReportAuthStatus("u", AuthStatusType(), false));
}

namespace {

// A plain Cyclone reader of the login events of one service name: it sees the instance each
// sample belongs to, which the interface does not show.
class LoginInstances {
public:
    struct Sample {
        std::string user;
        std::string sender;
        dds_instance_handle_t instance;
    };

    explicit LoginInstances(const char* serviceName)
        : m_participant(dds_create_participant(pelmo::test::testDomain(), nullptr, nullptr))
    {
        using Traits = dds::topic::TopicTraits<VendorData::M_Auth::IClient::EventLogin>;
        const dds_entity_t topic =
            dds_create_topic(m_participant, Traits::descriptor(), "M_Auth_IClient_EventLogin", nullptr, nullptr);
        dds_qos_t* qos = dds_create_qos();
        dds_qset_reliability(qos, DDS_RELIABILITY_RELIABLE, DDS_SECS(10));
        dds_qset_history(qos, DDS_HISTORY_KEEP_ALL, 0);
        dds_qset_partition1(qos, serviceName);
        const dds_data_representation_id_t xcdr2 = DDS_DATA_REPRESENTATION_XCDR2;
        dds_qset_data_representation(qos, 1, &xcdr2);
        m_reader = dds_create_reader(m_participant, topic, qos, nullptr);
        dds_delete_qos(qos);
    }
    ~LoginInstances() { dds_delete(m_participant); }
    LoginInstances(const LoginInstances&) = delete;
    LoginInstances& operator=(const LoginInstances&) = delete;

    bool valid() const { return m_participant > 0 && m_reader > 0; }

    // The valid samples so far; read, not taken, so that each instance stays known.
    const std::vector<Sample>& samples()
    {
        void* loaned[8] = {};
        dds_sample_info_t infos[8];
        int32_t count;
        while ((count = dds_read_mask(m_reader, loaned, infos, 8, 8, DDS_NOT_READ_SAMPLE_STATE)) > 0) {
            for (int32_t i = 0; i < count; ++i) {
                if (infos[i].valid_data) {
                    const auto* sample = static_cast<const VendorData_M_Auth_IClient_EventLogin*>(loaned[i]);
                    m_samples.push_back({sample->KeyUserId, sample->pelmo_sending_actor, infos[i].instance_handle});
                }
            }
            dds_return_loan(m_reader, loaned, count);
        }
        return m_samples;
    }

private:
    dds_entity_t m_participant;
    dds_entity_t m_reader = 0;
    std::vector<Sample> m_samples;
};

}  // namespace

// The login event is keyed by the user alone: the logins of two users are two instances, and
// the logins of one user by two services are samples of one instance, all of them delivered.
TEST(AuthEndToEnd, LoginEventsOfTwoUsersAreIndependentInstances)
{
    LoginInstances logins("authLogins");
    ASSERT_TRUE(logins.valid());
    PeerProcess first("loginSender", {"authLogins", "alice", "bob"});
    const std::string firstActor = lineAfter(first, "sender ");
    EXPECT_EQ(first.waitForExit(), 0);
    PeerProcess second("loginSender", {"authLogins", "alice"});
    const std::string secondActor = lineAfter(second, "sender ");
    EXPECT_EQ(second.waitForExit(), 0);
    ASSERT_NE(firstActor, secondActor);

    ASSERT_TRUE(pelmo::test::waitUntil([&] { return logins.samples().size() >= 3; }, std::chrono::seconds(30)))
        << logins.samples().size();
    // A read returns the samples instance by instance, not in the order they were written.
    const auto samples = logins.samples();
    ASSERT_EQ(samples.size(), 3u);
    const auto instanceOf = [&](const std::string& user, const std::string& sender) {
        for (const auto& sample : samples) {
            if (sample.user == user && sample.sender == sender) {
                return sample.instance;
            }
        }
        ADD_FAILURE() << "no login of " << user << " from " << sender;
        return dds_instance_handle_t{0};
    };
    const auto alice = instanceOf("alice", firstActor);
    EXPECT_NE(alice, instanceOf("bob", firstActor));
    EXPECT_EQ(alice, instanceOf("alice", secondActor));
}
