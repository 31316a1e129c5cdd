// Calls of the layer from inside its listener callbacks, run by a same-process call and by the
// core's own threads: each either returns or is refused with DDS_RETCODE_ILLEGAL_OPERATION, and
// none hangs. Every call into another domain is refused, and can be made once the callback has
// returned. A last handle that goes inside a listener, or while a listener of its entity runs
// on another thread, ends the entity elsewhere. A call that never returns ends the program at
// once with a message, so that a hang fails within the test's time instead of holding CI.

#include "KitQos.hpp"

#include <EndsFirst.hpp>
#include <PeerProcess.hpp>
#include <TestEnv.hpp>
#include <WaitUntil.hpp>

#include <pelmo/dds/core/Exception.hpp>
#include <pelmo/dds/domain/DomainParticipant.hpp>
#include <pelmo/dds/pub/DataWriter.hpp>
#include <pelmo/dds/pub/DataWriterListener.hpp>
#include <pelmo/dds/sub/DataReader.hpp>
#include <pelmo/dds/sub/DataReaderListener.hpp>
#include <pelmo/dds/sub/cond/ReadCondition.hpp>
#include <pelmo/idls/vendor/TestTopic.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using pelmo_intern::TestTopic;
using Reader = dds::sub::DataReader<TestTopic>;
using Writer = dds::pub::DataWriter<TestTopic>;
using namespace std::chrono_literals;

// The topics of the peer process: it writes on the first and makes a new reader of the second
// every round, so that the core's threads run the test's listeners.
const char* const peerDataTopic = "PeerData";
const char* const peerReaderTopic = "PeerReaders";

uint32_t domain()
{
    return static_cast<uint32_t>(pelmo::test::testDomain());
}

// The other domain of the calls into another one: that of the serialisation test program,
// which makes no participant. Lower than this program's: while the rig stands, the default
// domain is the other one.
constexpr uint32_t kAnotherDomain = 12;

}  // namespace

PELMO_PEER_ROLE(churn)
{
    const dds::core::Qos qos = pelmo::test::kitEntityQos(false);
    dds::domain::DomainParticipant participant(domain());
    dds::topic::Topic<TestTopic> data(participant, peerDataTopic, qos);
    dds::topic::Topic<TestTopic> readers(participant, peerReaderTopic, qos);
    dds::pub::Publisher publisher(participant);
    dds::sub::Subscriber subscriber(participant);
    Writer writer(publisher, data, qos);
    std::cout << "ready" << std::endl;
    for (int32_t i = 0;; ++i) {
        writer.write(TestTopic(1, i));
        Reader reader(subscriber, readers, qos);
        std::this_thread::sleep_for(20ms);
    }
}

namespace {

// What runs the listener: a reader's data-available listener, run inside a write of this
// process or by the core's receive thread for a write of the peer; a writer's
// publication-matched listener, run inside the creation of a reader of this process or by the
// core's discovery of the peer's reader; or a reader's subscription-matched listener, run
// inside the creation of a writer of this process.
enum class Event { WrittenHere, WrittenByPeer, ReaderMadeHere, ReaderMadeByPeer, WriterMadeHere };

bool isReaders(Event event)
{
    return event == Event::WrittenHere || event == Event::WrittenByPeer || event == Event::WriterMadeHere;
}

// Whether the listener runs inside the delivery of a sample.
bool isDelivery(Event event)
{
    return event == Event::WrittenHere || event == Event::WrittenByPeer;
}

bool isRunHere(Event event)
{
    return event == Event::WrittenHere || event == Event::ReaderMadeHere || event == Event::WriterMadeHere;
}

// What the listener calls. "Own" is the listener's entity: the reader for a data-available
// listener, the writer for a publication-matched one. The rig's writer is the one whose write
// runs a data-available listener here.
enum class Call {
    Take,
    WriteRigWriter,
    LookUpInRigWriter,
    RigWriterStatus,
    WriteAnotherWriter,
    WriteAnotherTopic,
    ReaderStatus,
    CloseOwn,
    CloseSiblingReader,
    CloseOwnGroup,
    CloseParticipant,
    CloseAnotherParticipant,
    CloseTopic,
    CloseAClosedReader,
    MakeReader,
    MakeWriter,
    MakeReaderInAnotherParticipant,
    MakeWriterInAnotherParticipant,
    MakeReaderOfAnotherTopic,
    MakeWriterOfAnotherTopic,
    MakeTopic,
    MakeSubscriber,
    MakePublisher,
    MakeParticipant,
    DropOwnLastHandle,
    // Calls into another domain.
    MakeParticipantInAnotherDomain,
    MakeParticipantOfTheDefaultDomain,
    MakeTopicInAnotherDomain,
    MakePublisherInAnotherDomain,
    MakeSubscriberInAnotherDomain,
    MakeWriterInAnotherDomain,
    MakeReaderInAnotherDomain,
    WriteInAnotherDomain,
    LookUpInAnotherDomain,
    TakeInAnotherDomain,
    WriterStatusInAnotherDomain,
    ReaderStatusInAnotherDomain,
    ReadConditionInAnotherDomain,
    InstanceHandleInAnotherDomain,
};

bool isInAnotherDomain(Call call)
{
    return call >= Call::MakeParticipantInAnotherDomain;
}

enum class Answer { Returns, Refused, Fails };

// What the refusal of a close names, or null for a call that closes nothing.
std::optional<std::string> closedEntityOf(Call call, Event event, const std::string& topicName)
{
    switch (call) {
    case Call::CloseOwn:
        return (isReaders(event) ? "reader of topic " : "writer of topic ") + topicName;
    case Call::CloseSiblingReader:
        return "reader of topic " + topicName;
    case Call::CloseOwnGroup:
        return std::string(isReaders(event) ? "subscriber" : "publisher");
    case Call::CloseParticipant:
    case Call::CloseAnotherParticipant:
        return std::string("participant");
    case Call::CloseTopic:
        return "topic " + topicName;
    default:
        return std::nullopt;
    }
}

Answer expected(Event event, Call call)
{
    switch (call) {
    case Call::Take:
    case Call::WriteAnotherTopic:
    case Call::ReaderStatus:
    case Call::CloseAClosedReader:
    case Call::MakeTopic:
    case Call::MakeSubscriber:
    case Call::MakePublisher:
    case Call::MakeParticipant:
    case Call::DropOwnLastHandle:
        return Answer::Returns;
    case Call::WriteRigWriter:
    case Call::WriteAnotherWriter:
        // The sample would run the listener of the reader that runs this one.
        return isReaders(event) ? Answer::Refused : Answer::Returns;
    case Call::LookUpInRigWriter:
    case Call::RigWriterStatus:
        return event == Event::WrittenHere ? Answer::Refused : Answer::Returns;
    case Call::MakeWriter:
    case Call::MakeWriterInAnotherParticipant:
        // It would match the reader, whose listener the match runs again.
        return isReaders(event) ? Answer::Refused : Answer::Returns;
    case Call::MakeReader:
    case Call::MakeReaderInAnotherParticipant:
        // It would match the writer, whose listener the match runs again, or whose sample's
        // delivery runs this one.
        return isReaders(event) && !isDelivery(event) ? Answer::Returns : Answer::Refused;
    case Call::MakeReaderOfAnotherTopic:
        // The creation of a reader that runs the listener holds its subscriber, the rig's.
        return event == Event::ReaderMadeHere ? Answer::Refused : Answer::Returns;
    case Call::MakeWriterOfAnotherTopic:
        // The same for a writer's creation and its publisher.
        return event == Event::WriterMadeHere ? Answer::Refused : Answer::Returns;
    default:
        return Answer::Refused;
    }
}

const char* nameOf(Event event)
{
    switch (event) {
    case Event::WrittenHere:
        return "WrittenHere";
    case Event::WrittenByPeer:
        return "WrittenByPeer";
    case Event::ReaderMadeHere:
        return "ReaderMadeHere";
    case Event::ReaderMadeByPeer:
        return "ReaderMadeByPeer";
    case Event::WriterMadeHere:
        return "WriterMadeHere";
    }
    return "?";
}

const char* nameOf(Call call)
{
    static const char* const names[] = {"Take",
                                        "WriteRigWriter",
                                        "LookUpInRigWriter",
                                        "RigWriterStatus",
                                        "WriteAnotherWriter",
                                        "WriteAnotherTopic",
                                        "ReaderStatus",
                                        "CloseOwn",
                                        "CloseSiblingReader",
                                        "CloseOwnGroup",
                                        "CloseParticipant",
                                        "CloseAnotherParticipant",
                                        "CloseTopic",
                                        "CloseAClosedReader",
                                        "MakeReader",
                                        "MakeWriter",
                                        "MakeReaderInAnotherParticipant",
                                        "MakeWriterInAnotherParticipant",
                                        "MakeReaderOfAnotherTopic",
                                        "MakeWriterOfAnotherTopic",
                                        "MakeTopic",
                                        "MakeSubscriber",
                                        "MakePublisher",
                                        "MakeParticipant",
                                        "DropOwnLastHandle",
                                        "MakeParticipantInAnotherDomain",
                                        "MakeParticipantOfTheDefaultDomain",
                                        "MakeTopicInAnotherDomain",
                                        "MakePublisherInAnotherDomain",
                                        "MakeSubscriberInAnotherDomain",
                                        "MakeWriterInAnotherDomain",
                                        "MakeReaderInAnotherDomain",
                                        "WriteInAnotherDomain",
                                        "LookUpInAnotherDomain",
                                        "TakeInAnotherDomain",
                                        "WriterStatusInAnotherDomain",
                                        "ReaderStatusInAnotherDomain",
                                        "ReadConditionInAnotherDomain",
                                        "InstanceHandleInAnotherDomain"};
    return names[static_cast<int>(call)];
}

const char* nameOf(Answer answer)
{
    return answer == Answer::Returns ? "returns" : answer == Answer::Refused ? "is refused" : "fails";
}

// Runs its call once, in the first callback after it is armed, and keeps the answer.
struct Armed {
    std::atomic<bool> isArmed{false};
    std::atomic<bool> isDone{false};
    std::function<void()> call;
    Answer answer = Answer::Fails;
    std::string text;
    std::thread::id thread;

    void run()
    {
        if (!isArmed.exchange(false)) {
            return;
        }
        thread = std::this_thread::get_id();
        try {
            call();
            answer = Answer::Returns;
        } catch (const dds::core::Exception& e) {
            answer = e.code() == DDS_RETCODE_ILLEGAL_OPERATION ? Answer::Refused : Answer::Fails;
            text = e.what();
        } catch (const std::exception& e) {
            text = e.what();
        }
        isDone = true;
    }
};

struct ReaderListener : dds::sub::DataReaderListener<TestTopic> {
    Armed* armed = nullptr;
    bool isOnMatch = false;
    void on_data_available(Reader&) override
    {
        if (!isOnMatch) {
            armed->run();
        }
    }
    void on_subscription_matched(Reader&, const dds::core::status::SubscriptionMatchedStatus&) override
    {
        if (isOnMatch) {
            armed->run();
        }
    }
};

struct WriterListener : dds::pub::DataWriterListener<TestTopic> {
    Armed* armed = nullptr;
    void on_publication_matched(Writer&, const dds::core::status::PublicationMatchedStatus&) override
    {
        armed->run();
    }
};

// The entities a call reaches. The listeners are armed only once the rig is complete, so that
// the matches of its own making run nothing.
struct Rig {
    Rig(Event event, const std::string& topicName, ReaderListener* readerListener, WriterListener* writerListener)
        : topic(participant, topicName, qos),
          reader(subscriber, topic, qos, isReaders(event) ? readerListener : nullptr),
          sibling(subscriber, topic, qos),
          writer(publisher, topic, qos, isReaders(event) ? nullptr : writerListener),
          anotherWriter(publisher, topic, qos),
          anotherTopic(participant, topicName + "Another", qos),
          anotherTopicWriter(publisher, anotherTopic, qos),
          closedReader(subscriber, topic, qos),
          topicOfAnotherParticipant(anotherParticipant, topicName, qos),
          topicOfAnotherDomain(participantOfAnotherDomain, topicName, qos),
          writerOfAnotherDomain(publisherOfAnotherDomain, topicOfAnotherDomain, qos),
          readerOfAnotherDomain(subscriberOfAnotherDomain, topicOfAnotherDomain, qos)
    {
        closedReader.close();
    }

    dds::core::Qos qos = pelmo::test::kitEntityQos(false);
    dds::domain::DomainParticipant participant{domain()};
    dds::domain::DomainParticipant anotherParticipant{domain()};
    dds::topic::Topic<TestTopic> topic;
    dds::pub::Publisher publisher{participant};
    dds::sub::Subscriber subscriber{participant};
    Reader reader;
    Reader sibling;
    Writer writer;
    Writer anotherWriter;
    dds::topic::Topic<TestTopic> anotherTopic;
    Writer anotherTopicWriter;
    Reader closedReader;
    dds::topic::Topic<TestTopic> topicOfAnotherParticipant;
    dds::domain::DomainParticipant participantOfAnotherDomain{kAnotherDomain};
    dds::topic::Topic<TestTopic> topicOfAnotherDomain;
    dds::pub::Publisher publisherOfAnotherDomain{participantOfAnotherDomain};
    dds::sub::Subscriber subscriberOfAnotherDomain{participantOfAnotherDomain};
    Writer writerOfAnotherDomain;
    Reader readerOfAnotherDomain;
};

std::function<void()> callOf(Call call, Event event, Rig& rig)
{
    const TestTopic sample(9, 90);
    switch (call) {
    case Call::Take:
        return [&rig] { (void)rig.reader.take(); };
    case Call::WriteRigWriter:
        return [&rig, sample] { rig.writer.write(sample); };
    case Call::LookUpInRigWriter:
        return [&rig, sample] { (void)rig.writer.lookup_instance(sample); };
    case Call::RigWriterStatus:
        return [&rig] { (void)rig.writer.publication_matched_status(); };
    case Call::WriteAnotherWriter:
        return [&rig, sample] { rig.anotherWriter.write(sample); };
    case Call::WriteAnotherTopic:
        return [&rig, sample] { rig.anotherTopicWriter.write(sample); };
    case Call::ReaderStatus:
        return [&rig] { (void)rig.reader.subscription_matched_status(); };
    case Call::CloseOwn:
        return isReaders(event) ? std::function<void()>([&rig] { rig.reader.close(); })
                                : std::function<void()>([&rig] { rig.writer.close(); });
    case Call::CloseSiblingReader:
        return [&rig] { rig.sibling.close(); };
    case Call::CloseOwnGroup:
        return isReaders(event) ? std::function<void()>([&rig] { rig.subscriber.close(); })
                                : std::function<void()>([&rig] { rig.publisher.close(); });
    case Call::CloseParticipant:
        return [&rig] { rig.participant.close(); };
    case Call::CloseAnotherParticipant:
        return [&rig] { rig.anotherParticipant.close(); };
    case Call::CloseTopic:
        return [&rig] { rig.topic.close(); };
    case Call::CloseAClosedReader:
        return [&rig] { rig.closedReader.close(); };
    case Call::MakeReader:
        return [&rig] { Reader(rig.subscriber, rig.topic, rig.qos); };
    case Call::MakeWriter:
        return [&rig] { Writer(rig.publisher, rig.topic, rig.qos); };
    case Call::MakeReaderInAnotherParticipant:
        return [&rig] { Reader(dds::sub::Subscriber(rig.anotherParticipant), rig.topicOfAnotherParticipant, rig.qos); };
    case Call::MakeWriterInAnotherParticipant:
        return [&rig] { Writer(dds::pub::Publisher(rig.anotherParticipant), rig.topicOfAnotherParticipant, rig.qos); };
    case Call::MakeReaderOfAnotherTopic:
        return [&rig] { Reader(rig.subscriber, rig.anotherTopic, rig.qos); };
    case Call::MakeWriterOfAnotherTopic:
        return [&rig] { Writer(rig.publisher, rig.anotherTopic, rig.qos); };
    case Call::MakeTopic:
        return [&rig] { dds::topic::Topic<TestTopic>(rig.participant, "MadeInAListener", rig.qos); };
    case Call::MakeSubscriber:
        return [&rig] { dds::sub::Subscriber{rig.participant}; };
    case Call::MakePublisher:
        return [&rig] { dds::pub::Publisher{rig.participant}; };
    case Call::MakeParticipant:
        return [] { dds::domain::DomainParticipant{domain()}; };
    case Call::DropOwnLastHandle:
        return isReaders(event) ? std::function<void()>([&rig] { rig.reader = Reader(dds::core::null); })
                                : std::function<void()>([&rig] { rig.writer = Writer(dds::core::null); });
    case Call::MakeParticipantInAnotherDomain:
        return [] { dds::domain::DomainParticipant{kAnotherDomain}; };
    case Call::MakeParticipantOfTheDefaultDomain:
        // The lowest domain that has participants: the other one.
        return [] { dds::domain::DomainParticipant{DDS_DOMAIN_DEFAULT}; };
    case Call::MakeTopicInAnotherDomain:
        return [&rig] { dds::topic::Topic<TestTopic>(rig.participantOfAnotherDomain, "MadeInAListener", rig.qos); };
    case Call::MakePublisherInAnotherDomain:
        return [&rig] { dds::pub::Publisher{rig.participantOfAnotherDomain}; };
    case Call::MakeSubscriberInAnotherDomain:
        return [&rig] { dds::sub::Subscriber{rig.participantOfAnotherDomain}; };
    case Call::MakeWriterInAnotherDomain:
        return [&rig] { Writer(rig.publisherOfAnotherDomain, rig.topicOfAnotherDomain, rig.qos); };
    case Call::MakeReaderInAnotherDomain:
        return [&rig] { Reader(rig.subscriberOfAnotherDomain, rig.topicOfAnotherDomain, rig.qos); };
    case Call::WriteInAnotherDomain:
        return [&rig, sample] { rig.writerOfAnotherDomain.write(sample); };
    case Call::LookUpInAnotherDomain:
        return [&rig, sample] { (void)rig.writerOfAnotherDomain.lookup_instance(sample); };
    case Call::TakeInAnotherDomain:
        return [&rig] { (void)rig.readerOfAnotherDomain.take(); };
    case Call::WriterStatusInAnotherDomain:
        return [&rig] { (void)rig.writerOfAnotherDomain.publication_matched_status(); };
    case Call::ReaderStatusInAnotherDomain:
        return [&rig] { (void)rig.readerOfAnotherDomain.subscription_matched_status(); };
    case Call::ReadConditionInAnotherDomain:
        return [&rig] {
            dds::sub::cond::ReadCondition(rig.readerOfAnotherDomain, dds::sub::status::DataState::any());
        };
    case Call::InstanceHandleInAnotherDomain:
        return [&rig] { (void)rig.participantOfAnotherDomain.instance_handle(); };
    }
    return {};
}

struct Case {
    Event event;
    Call call;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << nameOf(c.event) << ", " << nameOf(c.call);
}

std::vector<Case> everyCase()
{
    std::vector<Case> cases;
    for (Event event : {Event::WrittenHere, Event::WrittenByPeer, Event::ReaderMadeHere, Event::ReaderMadeByPeer,
                        Event::WriterMadeHere}) {
        for (int call = 0; call <= static_cast<int>(Call::InstanceHandleInAnotherDomain); ++call) {
            cases.push_back({event, static_cast<Call>(call)});
        }
    }
    return cases;
}

class ACallInAListener : public ::testing::TestWithParam<Case> {
public:
    static void TearDownTestSuite() { peer.reset(); }

protected:
    // Started by the first case that needs it, and kept for the others.
    static void needPeer()
    {
        if (!peer) {
            peer = std::make_unique<pelmo::test::PeerProcess>("churn");
            ASSERT_TRUE(peer->waitForLine("ready"));
        }
    }

    static inline std::unique_ptr<pelmo::test::PeerProcess> peer;
};

TEST_P(ACallInAListener, ReturnsOrIsRefusedAndNeverHangs)
{
    const auto [event, call] = GetParam();
    if (!isRunHere(event)) {
        needPeer();
    }
    static int round = 0;
    const std::string topicName = event == Event::WrittenByPeer      ? peerDataTopic
                                  : event == Event::ReaderMadeByPeer ? peerReaderTopic
                                                                     : "Here" + std::to_string(round++);
    Armed armed;
    ReaderListener readerListener;
    WriterListener writerListener;
    readerListener.armed = &armed;
    readerListener.isOnMatch = event == Event::WriterMadeHere;
    writerListener.armed = &armed;
    {
        Rig rig(event, topicName, &readerListener, &writerListener);
        const dds_entity_t own = isReaders(event) ? rig.reader.core()->handle() : rig.writer.core()->handle();
        armed.call = callOf(call, event, rig);
        armed.isArmed = true;
        std::atomic<bool> isTriggered{!isRunHere(event)};
        std::thread trigger;
        if (event == Event::WrittenHere) {
            trigger = std::thread([&] {
                rig.writer.write(TestTopic(1, 10));
                isTriggered = true;
            });
        } else if (event == Event::WriterMadeHere) {
            trigger = std::thread([&] {
                Writer made(rig.publisher, rig.topic, rig.qos);
                isTriggered = true;
            });
        } else if (event == Event::ReaderMadeHere) {
            trigger = std::thread([&] {
                Reader made(rig.subscriber, rig.topic, rig.qos);
                isTriggered = true;
            });
        }
        const std::thread::id here = trigger.get_id();
        pelmo::test::endUnlessDone([&] { return armed.isDone.load(); }, "a call inside a listener");
        pelmo::test::endUnlessDone([&] { return isTriggered.load(); }, "the call that ran a listener");
        if (trigger.joinable()) {
            trigger.join();
        }
        EXPECT_EQ(armed.thread == here, isRunHere(event)) << "the listener ran on another thread than meant";
        EXPECT_STREQ(nameOf(armed.answer), nameOf(expected(event, call))) << armed.text;
        if (armed.answer == Answer::Refused) {
            EXPECT_NE(armed.text.find("listener"), std::string::npos) << armed.text;
            if (const auto closed = closedEntityOf(call, event, topicName)) {
                EXPECT_NE(armed.text.find("close of the " + *closed + " "), std::string::npos) << armed.text;
            }
            if (isInAnotherDomain(call)) {
                EXPECT_NE(armed.text.find(" in domain " + std::to_string(kAnotherDomain) + " "), std::string::npos)
                    << armed.text;
                EXPECT_NE(armed.text.find(" of domain " + std::to_string(domain()) + ","), std::string::npos)
                    << armed.text;
            }
        }
        if (call == Call::DropOwnLastHandle) {
            // Deleted once the listener has returned, on another thread.
            EXPECT_TRUE(pelmo::test::waitUntil([&] { return dds_get_parent(own) < 0; }));
        }
        // Whatever was refused can be done now, outside the listener.
        if (call == Call::CloseOwn || call == Call::CloseParticipant) {
            rig.participant.close();
        }
        if (isInAnotherDomain(call)) {
            EXPECT_NO_THROW(armed.call());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Calls, ACallInAListener, ::testing::ValuesIn(everyCase()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(nameOf(info.param.event)) + "_" + nameOf(info.param.call);
                         });

// Listeners that do nothing, on every status.
struct QuietReaderListener : dds::sub::DataReaderListener<TestTopic> {};
struct QuietWriterListener : dds::pub::DataWriterListener<TestTopic> {};

// Entities with listeners made and dropped on one thread while another thread makes and drops
// entities that match them, so that their listeners run on that thread, holding the entity,
// when its last handle goes: the entity then ends once the listener has returned.
struct Churn {
    dds::core::Qos qos = pelmo::test::kitEntityQos(false);
    dds::domain::DomainParticipant participant{domain()};
    dds::topic::Topic<TestTopic> topic;
    dds::pub::Publisher publisher{participant};
    dds::sub::Subscriber subscriber{participant};

    explicit Churn(const std::string& topicName) : topic(participant, topicName, qos) {}

    template <typename MakeAndDrop, typename Match>
    void run(MakeAndDrop makeAndDrop, Match match)
    {
        std::atomic<bool> isStopped{false};
        std::vector<std::thread> matchers;
        for (int i = 0; i < 4; ++i) {
            matchers.emplace_back([&] {
                while (!isStopped) {
                    match();
                }
            });
        }
        std::atomic<bool> isDone{false};
        std::thread maker([&] {
            for (int round = 0; round < 300; ++round) {
                makeAndDrop();
            }
            isDone = true;
        });
        pelmo::test::endUnlessDone([&] { return isDone.load(); }, "entities dropped while their listeners run");
        maker.join();
        isStopped = true;
        for (std::thread& matcher : matchers) {
            matcher.join();
        }
    }
};

TEST(TheLastHandle, OfAReaderMayGoWhileItsListenerRuns)
{
    QuietReaderListener listener;
    Churn churn("ChurnReaders");
    churn.run([&] { Reader(churn.subscriber, churn.topic, churn.qos, &listener); },
              [&] { Writer(churn.publisher, churn.topic, churn.qos); });
    churn.participant.close();
}

TEST(TheLastHandle, OfAWriterMayGoWhileItsListenerRuns)
{
    QuietWriterListener listener;
    Churn churn("ChurnWriters");
    churn.run([&] { Writer(churn.publisher, churn.topic, churn.qos, &listener); },
              [&] { Reader(churn.subscriber, churn.topic, churn.qos); });
    churn.participant.close();
}

// Where no lower domain has participants, the default domain inside a listener is the
// callback's own: its participant is made there.
TEST(TheDefaultDomain, InsideAListenerIsTheCallbacksOwnWhereNoLowerOneHasParticipants)
{
    Armed armed;
    ReaderListener listener;
    listener.armed = &armed;
    uint32_t made = 0;
    armed.call = [&made] { made = dds::domain::DomainParticipant(DDS_DOMAIN_DEFAULT).domain_id(); };
    const dds::core::Qos qos = pelmo::test::kitEntityQos(false);
    dds::domain::DomainParticipant participant(domain());
    dds::topic::Topic<TestTopic> topic(participant, "DefaultDomain", qos);
    Reader reader(dds::sub::Subscriber(participant), topic, qos, &listener);
    Writer writer(dds::pub::Publisher(participant), topic, qos);
    armed.isArmed = true;
    writer.write(TestTopic(1, 1));
    ASSERT_TRUE(armed.isDone.load());
    EXPECT_STREQ(nameOf(armed.answer), nameOf(Answer::Returns)) << armed.text;
    EXPECT_EQ(made, domain());
}

// A close whose deletion waits for a listener that runs on another thread, and a second close
// of the same reader: neither returns before the listener has.
struct HeldListener : dds::sub::DataReaderListener<TestTopic> {
    std::atomic<bool> isHolding{false};
    std::atomic<bool> isReleased{false};
    void on_data_available(Reader&) override
    {
        isHolding = true;
        while (!isReleased) {
            std::this_thread::sleep_for(1ms);
        }
    }
};

TEST(TwoCloses, OfAReaderWhoseListenerRunsBothWaitForIt)
{
    HeldListener listener;
    const dds::core::Qos qos = pelmo::test::kitEntityQos(false);
    dds::domain::DomainParticipant participant(domain());
    dds::topic::Topic<TestTopic> topic(participant, "TwoCloses", qos);
    Reader reader(dds::sub::Subscriber(participant), topic, qos, &listener);
    Writer writer(dds::pub::Publisher(participant), topic, qos);
    std::thread writing([&] { writer.write(TestTopic(1, 1)); });
    // The listener is let go and the write returns on every way out, a failed check's included.
    const pelmo::test::EndsFirst ends([&] {
        listener.isReleased = true;
        writing.join();
    });
    ASSERT_TRUE(pelmo::test::waitUntil([&] { return listener.isHolding.load(); }));
    std::atomic<int> closed{0};
    std::vector<std::thread> closers;
    for (int i = 0; i < 2; ++i) {
        closers.emplace_back([&] {
            reader.close();
            ++closed;
        });
    }
    // Time for a close that did not wait to return.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(closed.load(), 0);
    listener.isReleased = true;
    pelmo::test::endUnlessDone([&] { return closed.load() == 2; }, "two closes of a reader");
    for (std::thread& closer : closers) {
        closer.join();
    }
}

}  // namespace
