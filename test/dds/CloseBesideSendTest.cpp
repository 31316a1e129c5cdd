// A close of a writer, of its publisher or of its participant while a send of the writer waits
// for a reader of another process that acknowledges nothing (stopped, dead, or alive with a full
// history): the close returns within about a second instead of with the reader's lease or
// never, the send that waited ends as Already Deleted, and a healthy reader of another process
// has taken every sample whose send was done exactly once, and no other.

#include "KitQos.hpp"
#include "LayerTestTypes.hpp"
#include "TopicRig.hpp"

#include <PeerProcess.hpp>
#include <WaitUntil.hpp>

#include <pelmo/dds/core/Exception.hpp>
#include <pelmo/dds/domain/DomainParticipant.hpp>
#include <pelmo/dds/pub/DataWriter.hpp>
#include <pelmo/dds/pub/Publisher.hpp>
#include <pelmo/dds/sub/DataReader.hpp>
#include <pelmo/dds/sub/Subscriber.hpp>
#include <pelmo/dds/topic/Topic.hpp>

#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <future>
#include <iostream>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using pelmo::test::PeerProcess;
using pelmo_test::Keyed;
using Reader = dds::sub::DataReader<Keyed>;
using Writer = dds::pub::DataWriter<Keyed>;
using namespace std::chrono_literals;

// A stopped or dead peer stays matched far longer than the waits below.
const bool kLongLease = pelmo::test::withLongLease();

// The close takes about a second: the core lingers that long for the data the holder never
// acknowledges. The bound leaves room for a loaded machine and stays far below the 90 s lease,
// with which a close held off by the waiting send would end, if ever.
constexpr auto kClose = 15s;

// The entities of one topic of the keyed test type, with the kit's volatile entity QoS.
struct KeyedRig {
    explicit KeyedRig(const std::string& topicName) : topic(participant, topicName, qos) {}

    dds::core::Qos qos = pelmo::test::kitEntityQos(false);
    dds::domain::DomainParticipant participant{pelmo::test::layerTestDomain()};
    dds::topic::Topic<Keyed> topic;
    dds::pub::Publisher publisher{participant};
    dds::sub::Subscriber subscriber{participant};
};

// The resource limits of a reader, through a policy of the program's own.
struct ResourceLimits {
    int32_t samples;
    void applyTo(dds_qos_t* qos) const
    {
        dds_qset_resource_limits(qos, samples, DDS_LENGTH_UNLIMITED, DDS_LENGTH_UNLIMITED);
    }
};

// Large enough that a few of them fill the writer's history; the sequence number rides in the
// bounded sequence, on one instance.
Keyed sampleOf(int32_t sequence)
{
    return Keyed{1, "seq", {sequence}, {}, {std::string(4000, 'x')}};
}

// Says "matched" once the reader has matched the writer.
void sayWhenMatched(const Reader& reader)
{
    while (reader.subscription_matched_status().current_count() == 0) {
        std::this_thread::sleep_for(1ms);
    }
    std::cout << "matched" << std::endl;
}

}  // namespace

// A healthy reader of the topic (args: topic name) that prints "S <sequence>" for every sample
// it takes, and "gone" once the writer has gone and it has taken all that came before.
PELMO_PEER_ROLE(taker)
{
    KeyedRig rig(args.at(0));
    Reader reader(rig.subscriber, rig.topic, rig.qos);
    std::cout << "ready" << std::endl;
    bool isMatched = false;
    for (;;) {
        // Read before the take: what the reader stored before the writer went is taken below.
        const int32_t matched = reader.subscription_matched_status().current_count();
        for (const auto& sample : reader.take()) {
            if (sample.info().valid() && sample.data().optional.size() == 1) {
                std::cout << "S " << sample.data().optional[0] << std::endl;
            }
        }
        if (!isMatched && matched > 0) {
            isMatched = true;
            std::cout << "matched" << std::endl;
        } else if (isMatched && matched == 0) {
            isMatched = false;
            std::cout << "gone" << std::endl;
        }
        std::this_thread::sleep_for(1ms);
    }
}

// A reader of the topic (args: topic name, "full" or "plain") that takes nothing: a full one has
// room for four samples and so soon acknowledges none, a plain one acknowledges all until the
// test stops or kills it.
PELMO_PEER_ROLE(holder)
{
    KeyedRig rig(args.at(0));
    dds::core::Qos qos = rig.qos;
    if (args.at(1) == "full") {
        qos << ResourceLimits{4};
    }
    Reader reader(rig.subscriber, rig.topic, qos);
    std::cout << "ready" << std::endl;
    sayWhenMatched(reader);
    for (;;) {
        std::this_thread::sleep_for(1s);
    }
}

namespace {

enum class Holder { Stopped, Dead, Full };
enum class Closed { Writer, Publisher, Participant };

const char* nameOf(Holder holder)
{
    switch (holder) {
    case Holder::Stopped:
        return "StoppedReader";
    case Holder::Dead:
        return "DeadReader";
    case Holder::Full:
        return "LiveFullReader";
    }
    return "";
}

const char* nameOf(Closed closed)
{
    switch (closed) {
    case Closed::Writer:
        return "Writer";
    case Closed::Publisher:
        return "Publisher";
    case Closed::Participant:
        return "Participant";
    }
    return "";
}

void PrintTo(Holder holder, std::ostream* os)
{
    *os << nameOf(holder);
}

void PrintTo(Closed closed, std::ostream* os)
{
    *os << nameOf(closed);
}

using Case = std::tuple<Holder, Closed>;

std::string nameOf(const Case& c)
{
    return std::string(nameOf(std::get<0>(c))) + "Close" + nameOf(std::get<1>(c));
}

// Resumes a stopped peer on every way out, before the peer itself is killed.
class Resumed {
public:
    explicit Resumed(PeerProcess& peer) : peer_(peer) {}
    ~Resumed() { resume(); }
    Resumed(const Resumed&) = delete;
    Resumed& operator=(const Resumed&) = delete;
    void stop() { isStopped_ = kill(peer_.pid(), SIGSTOP) == 0; }
    void resume()
    {
        if (isStopped_) {
            kill(peer_.pid(), SIGCONT);
            isStopped_ = false;
        }
    }

private:
    PeerProcess& peer_;
    bool isStopped_ = false;
};

// Sends samples 0, 1, 2, ... on a thread of its own until one fails or it is stopped: how many
// were done, since when the one in flight has been in flight, and how the failed one ended.
class Sender {
public:
    explicit Sender(Writer& writer) : writer_(writer), thread_([this] { run(); }) {}
    ~Sender()
    {
        isStopping_ = true;
        pelmo::test::endUnlessDone([&] { return isEnded_.load(); }, "the send that waited for the holder");
        thread_.join();
    }
    Sender(const Sender&) = delete;
    Sender& operator=(const Sender&) = delete;

    int32_t done() const { return done_; }
    bool isEnded() const { return isEnded_; }
    // How long the send in flight has been, zero when none is.
    std::chrono::steady_clock::duration inFlight() const
    {
        const int64_t since = inFlightSince_;
        return since == 0 ? std::chrono::steady_clock::duration::zero()
                          : std::chrono::steady_clock::now().time_since_epoch() -
                                std::chrono::steady_clock::duration(since);
    }
    // The sequence number of the send that failed, its code and text; once ended.
    int32_t failed() const { return failed_; }
    dds_return_t failure() const { return failure_; }
    const std::string& failureText() const { return failureText_; }

private:
    void run()
    {
        for (int32_t sequence = 0; !isStopping_; ++sequence) {
            const Keyed sample = sampleOf(sequence);
            inFlightSince_ = std::chrono::steady_clock::now().time_since_epoch().count();
            try {
                writer_.write(sample);
            } catch (const dds::core::Exception& e) {
                failed_ = sequence;
                failure_ = e.code();
                failureText_ = e.what();
                break;
            }
            inFlightSince_ = 0;
            ++done_;
        }
        inFlightSince_ = 0;
        isEnded_ = true;
    }

    Writer& writer_;
    std::atomic<int32_t> done_{0};
    std::atomic<int64_t> inFlightSince_{0};
    std::atomic<bool> isStopping_{false};
    std::atomic<bool> isEnded_{false};
    int32_t failed_ = -1;
    dds_return_t failure_ = DDS_RETCODE_OK;
    std::string failureText_;
    std::thread thread_;
};

// The sequence numbers a peer printed, with how often it printed each.
std::map<int32_t, int> takenCounts(const std::vector<std::string>& lines)
{
    std::map<int32_t, int> counts;
    for (const std::string& line : lines) {
        if (line.rfind("S ", 0) == 0) {
            ++counts[std::stoi(line.substr(2))];
        }
    }
    return counts;
}

std::size_t takenLines(const PeerProcess& peer)
{
    std::size_t n = 0;
    for (const std::string& line : peer.lines()) {
        n += line.rfind("S ", 0) == 0 ? 1 : 0;
    }
    return n;
}

class CloseBesideSend : public ::testing::TestWithParam<Case> {};

TEST_P(CloseBesideSend, ReturnsAndEndsTheWaitingSendAsAlreadyDeleted)
{
    const Holder holder = std::get<0>(GetParam());
    const Closed closed = std::get<1>(GetParam());
    const std::string name = nameOf(GetParam());
    ASSERT_TRUE(kLongLease);
    // A topic per case: a dead reader of an earlier case stays known for its lease.
    const std::string topicName = "CloseBesideSend" + name;
    PeerProcess healthy("taker", {topicName});
    PeerProcess holding("holder", {topicName, holder == Holder::Full ? "full" : "plain"});
    Resumed resumed(holding);
    ASSERT_TRUE(healthy.waitForLine("ready"));
    ASSERT_TRUE(holding.waitForLine("ready"));
    KeyedRig rig(topicName);
    Writer writer(rig.publisher, rig.topic, rig.qos);
    ASSERT_TRUE(pelmo::test::waitUntil([&] { return writer.publication_matched_status().current_count() == 2; },
                                       30s))
        << "the writer never matched both peers";
    // Matched on the readers' side as well: a volatile reader takes nothing sent before that.
    ASSERT_TRUE(healthy.waitForLine("matched"));
    ASSERT_TRUE(holding.waitForLine("matched"));
    if (holder == Holder::Stopped) {
        resumed.stop();
    } else if (holder == Holder::Dead) {
        holding.kill();
    }

    std::optional<Sender> sender;
    sender.emplace(writer);
    ASSERT_TRUE(pelmo::test::waitUntil([&] { return sender->inFlight() > 300ms; }, 30s, 5ms))
        << "no send waited for the holder (" << sender->done() << " done)";
    const int32_t waiting = sender->done();

    auto close = std::async(std::launch::async, [&] {
        const auto start = std::chrono::steady_clock::now();
        switch (closed) {
        case Closed::Writer:
            writer.close();
            break;
        case Closed::Publisher:
            rig.publisher.close();
            break;
        case Closed::Participant:
            rig.participant.close();
            break;
        }
        return std::chrono::steady_clock::now() - start;
    });
    const bool isClosed = close.wait_for(kClose) == std::future_status::ready;
    EXPECT_TRUE(isClosed) << "the close of the " << nameOf(closed) << " did not return within " << kClose.count()
                          << " s while a send waited for a " << nameOf(holder);
    if (!isClosed) {
        // A stopped holder lets the send and the close go on; for the others the program ends
        // below rather than wait for their lease.
        resumed.resume();
        pelmo::test::endUnlessDone([&] { return close.wait_for(0s) == std::future_status::ready; },
                                   "the close beside the waiting send");
    }
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(close.get());
    std::cout << name << ": the close took " << took.count() << " ms, after " << waiting << " sends done"
              << std::endl;

    EXPECT_TRUE(pelmo::test::waitUntil([&] { return sender->isEnded(); }, 20s))
        << "the send that waited did not end after the close";
    const int32_t done = sender->done();
    const int32_t failed = sender->failed();
    const dds_return_t failure = sender->failure();
    const std::string failureText = sender->failureText();
    sender.reset();
    EXPECT_EQ(failed, waiting) << "the send that waited was done, or another one failed";
    EXPECT_EQ(failure, DDS_RETCODE_ALREADY_DELETED) << "the send that waited ended with: " << failureText;

    // All the healthy peer took from the writer, once the writer has gone on its side too.
    EXPECT_TRUE(pelmo::test::waitUntil([&] { return takenLines(healthy) >= static_cast<std::size_t>(done); }, 30s))
        << "the healthy peer took " << takenLines(healthy) << " of the " << done << " samples whose send was done";
    EXPECT_TRUE(healthy.waitForLine("gone")) << "the writer never left the healthy peer";
    const std::map<int32_t, int> taken = takenCounts(healthy.lines());
    for (int32_t sequence = 0; sequence < done; ++sequence) {
        const auto it = taken.find(sequence);
        EXPECT_EQ(it != taken.end() ? it->second : 0, 1) << "the healthy peer's count of sample " << sequence;
    }
    for (const auto& [sequence, count] : taken) {
        EXPECT_LT(sequence, done) << "the healthy peer took sample " << sequence << " (" << count
                                  << " times), whose send was not done";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Holders, CloseBesideSend,
    ::testing::Combine(::testing::Values(Holder::Stopped, Holder::Dead, Holder::Full),
                       ::testing::Values(Closed::Writer, Closed::Publisher, Closed::Participant)),
    [](const ::testing::TestParamInfo<Case>& info) { return nameOf(info.param); });

}  // namespace
