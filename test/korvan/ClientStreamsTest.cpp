// Readers that join writers already sending every millisecond. A peer runs two wide-area scan
// services, an error memory and a device service that report every millisecond, a joystick
// service that sends an event every millisecond, and a scan client that sends a command every
// millisecond. This program's clients and services join them in three shapes: several of every
// kind at once in one session, with a multiplexed client in a monitor session; one of every
// kind beside a follower, two of every kind that already receive the same streams; and the
// follower itself, whenever the peer is killed and started again. Every stream is counted by
// its numbers: each arrives at most once and in order, but for the repeat below. The peer
// traces Cyclone's discovery: its line for a match gives the writer's last sequence number then
// ("writer_add_connection(wr ... prd R) - ack seq S"). A reader R may miss runs of what the
// writer wrote up to S, and nothing written after S, but for two losses in Cyclone's receiver:
// a volatile reader that already follows may lose a run written at most kCatchUp numbers before
// a volatile reader of the same writer in this process matched, at S' (Cyclone applies the gap
// it sends the joining reader for what it wrote up to S' to every reader of that writer here);
// and a joining reader may lose numbers written right after S, while it catches up with the
// other readers of its writer here: a run that holds the first number written after S and ends
// within kCatchUp numbers of it, which takes another reader of that writer here, still there,
// that had matched before it. Such a joiner may also get the last few numbers it had about its
// match once more, right after them (isRepeatAtCatchUp). Half of the rounds run with the peer
// dropping 0.5 % of what it sends (Cyclone's transmit loss): retransmits fill what a reader
// loses in transit, and a joiner's catch-up goes wrong more often.

#include "PeerProcess.hpp"
#include "TestEnv.hpp"
#include "WaitUntil.hpp"

#include "korvan/api/Device.hpp"
#include "korvan/api/ErrorMemory.hpp"
#include "korvan/api/HidJoystick.hpp"
#include "korvan/api/WideAreaScanCtrl.hpp"

#include "pelmo/actors/MonitorSession.hpp"
#include "pelmo/actors/Session.hpp"

#include <dds/dds.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using pelmo::actors::MonitorSession;
using pelmo::actors::Session;
using pelmo::test::PeerProcess;
using pelmo::test::waitUntil;

const char* const kScanNames[] = {"streamW0", "streamW1"};
constexpr const char* kErrorMemoryName = "streamErrors";
constexpr const char* kDeviceName = "streamDevice";
constexpr const char* kCommandName = "streamCommands";
constexpr const char* kEventName = "streamEvents";
constexpr const char* kIdleKey = "idle";
constexpr int kErrorKeys = 8;
constexpr int kDeviceKeys = 16;
constexpr const char* kScanType = "VendorData::M_WideAreaScanCtrl::IClient::ReportWasRegionOfInterest";
constexpr const char* kErrorType = "VendorData::M_ErrorMemory::IClient::ReportEntry";
constexpr const char* kDeviceType = "VendorData::M_Device::IClient::ReportValue";
constexpr const char* kCommandType = "VendorData::M_WideAreaScanCtrl::IService::CmdEnableWideAreaScan";
constexpr const char* kEventType = "VendorData::M_HidJoystick::IClient::EventIncrement";
// A number carries the life of the peer that sent it: a life's numbers count from
// life * kLifeSpan, and a life lasts far fewer milliseconds.
constexpr long kLifeSpan = 10'000'000;
// A reader has received once every stream it follows has this many numbers of the peer's life.
constexpr long kReceived = 400;
// A reader that joins readers of its writer in this process catches up with them within this
// many numbers of its match: what Cyclone's gap for it takes from the others, and what it may
// lose itself, was written that close to the match.
constexpr long kCatchUp = 200;
// Within this every reader of a round has received, on a loaded machine too; the multiplex
// looks at the registry once a second.
constexpr std::chrono::seconds kRound{60};
// Clients of each report and services of the command that begin at once.
constexpr int kClientsAtOnce = 6;
constexpr int kServicesAtOnce = 3;

int domain()
{
    return pelmo::test::testDomain();
}

// Rounds of each shape: PELMO_STREAM_ROUNDS, or a few for the suite, half of them beside a
// peer that drops some of what it sends; the peer's restarts: PELMO_STREAM_RESTARTS, or a
// quarter of the rounds, at least 2, the last one into the lossy life.
int rounds()
{
    const char* value = std::getenv("PELMO_STREAM_ROUNDS");
    return value != nullptr ? std::max(1, std::atoi(value)) : 6;
}

int restarts()
{
    const char* value = std::getenv("PELMO_STREAM_RESTARTS");
    return value != nullptr ? std::max(1, std::atoi(value)) : std::max(2, rounds() / 4);
}

M_WideAreaScanCtrl::WasParamsType paramsNumbered(long number)
{
    M_WideAreaScanCtrl::WasParamsType params;
    params.HorizontalFor = {static_cast<double>(number)};
    return params;
}

}  // namespace

// The peer of life args[0]: every millisecond each scan service reports its region of
// interest, the error memory its entries on 8 keys and the device its values on 16, each with
// the number of that millisecond, the joystick sends an event with it, and the client a
// command. The error memory and the device also add one value and remove the one added
// before; the error memory holds one more key, written once before all else.
PELMO_PEER_ROLE(streamServices)
{
    const long life = std::stol(args.at(0));
    auto session = std::make_shared<Session>(domain());
    std::vector<M_WideAreaScanCtrl::Service> scans;
    for (const char* name : kScanNames) {
        scans.push_back(M_WideAreaScanCtrl::Service::createWriteOnly(session, name));
    }
    auto errors = M_ErrorMemory::Service::createWriteOnly(session, kErrorMemoryName);
    auto device = M_Device::Service::createWriteOnly(session, kDeviceName);
    auto events = M_HidJoystick::Service::createWriteOnly(session, kEventName);
    auto commands = M_WideAreaScanCtrl::Client::createWriteOnly(session, kCommandName);
    M_ErrorMemory::ErrorEntryType idle;
    idle.ErrorCode = std::to_string(life);
    errors->ReportEntry(kIdleKey, idle, false);
    std::cout << "ready" << std::endl;
    auto next = std::chrono::steady_clock::now();
    for (long n = 0;; ++n) {
        const long number = life * kLifeSpan + n;
        for (std::size_t s = 0; s < scans.size(); ++s) {
            M_WideAreaScanCtrl::WasRegionOfInterestType roi;
            roi.Width = static_cast<double>(number);
            roi.Height = static_cast<double>(s);
            scans[s]->ReportWasRegionOfInterest(roi);
        }
        events->EventIncrement(0, static_cast<int32_t>(number));
        commands->CmdEnableWideAreaScan(paramsNumbered(number));
        M_ErrorMemory::ErrorEntryType entry;
        entry.ErrorCode = std::to_string(number);
        for (int k = 0; k < kErrorKeys; ++k) {
            errors->ReportEntry("e" + std::to_string(k), entry, false);
        }
        errors->ReportEntry("x" + std::to_string(n), entry, false);
        if (n > 0) {
            errors->ReportEntry("x" + std::to_string(n - 1), entry, true);
        }
        M_Common::PropertyType value;
        value.Name = "n";
        value.LongValue = {static_cast<int32_t>(number)};
        for (int k = 0; k < kDeviceKeys; ++k) {
            device->ReportValue("d" + std::to_string(k), value, false);
        }
        device->ReportValue("x" + std::to_string(n), value, false);
        if (n > 0) {
            device->ReportValue("x" + std::to_string(n - 1), value, true);
        }
        next += std::chrono::milliseconds(1);
        std::this_thread::sleep_until(next);
    }
}

namespace {

enum class Kind { Scan, Multiplex, Errors, Device, Events, Commands };

const char* nameOf(Kind kind)
{
    switch (kind) {
    case Kind::Scan:
        return "plain scan client (keyless report)";
    case Kind::Multiplex:
        return "multiplexed scan client (keyless report)";
    case Kind::Errors:
        return "error memory client (report on 8 keys)";
    case Kind::Device:
        return "device client (report on 16 keys)";
    case Kind::Events:
        return "joystick client (keyless event)";
    case Kind::Commands:
        return "scan service (keyless command)";
    }
    return "?";
}

// Whether the readers of the type are volatile: the reports here are transient-local.
bool isVolatile(const char* type)
{
    return std::strcmp(type, kCommandType) == 0 || std::strcmp(type, kEventType) == 0;
}

// The writer's sequence number of the sample numbered `n` in its peer's life on the key of
// index `key`: each writer sends one operation, in the order of the peer's loop. A removal is
// a dispose and an unregistration, a sequence number each.
long sequenceOf(const char* type, int key, long n)
{
    if (std::strcmp(type, kErrorType) == 0) {
        // The idle key first; then each millisecond 8 keys, an addition and, after the first, a removal.
        return n == 0 ? key + 2 : 11 * n + key;
    }
    if (std::strcmp(type, kDeviceType) == 0) {
        return n == 0 ? key + 1 : 19 * n + key - 1;
    }
    return n + 1;
}

// The number of the last sample on the key that the writer had written at sequence number `seq`.
long numberAt(const char* type, int key, long seq)
{
    long low = -1;
    long high = kLifeSpan;
    while (high - low > 1) {
        const long middle = (low + high) / 2;
        (sequenceOf(type, key, middle) <= seq ? low : high) = middle;
    }
    return low;
}

// A run of numbers missed: from..to, after `after` numbers had come.
struct Hole {
    long from;
    long to;
    long after;
};

// Numbers from..to that came once more, one after the other, once `last` had come, after
// `after` numbers.
struct Repeat {
    long from;
    long to;
    long last;
    long after;
};

// What one stream received from one life of the peer.
struct Life {
    long life = 0;
    long first = 0;
    long last = 0;
    // The number that came last, which is `last` but in a repeat.
    long previous = 0;
    long count = 0;
    std::vector<Hole> holes;
    std::vector<Repeat> repeats;
};

// The numbers of one stream, as one reader received them, life by life.
class Stream {
public:
    Stream(const char* partition, const char* type, int key) : partition(partition), type(type), key(key) {}

    void add(long number)
    {
        const long life = number / kLifeSpan;
        const long n = number % kLifeSpan;
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_lives.empty() || life > m_lives.back().life) {
            m_lives.push_back(Life{life, n, n, n, 1, {}, {}});
            return;
        }
        Life& current = m_lives.back();
        if (life < current.life) {
            // From a peer that has been killed since: nothing a reader of its successor misses.
            return;
        }
        if (n > current.last + 1) {
            current.holes.push_back(Hole{current.last + 1, n - 1, current.count});
        } else if (n <= current.last) {
            Repeat* repeat = current.repeats.empty() ? nullptr : &current.repeats.back();
            if (repeat != nullptr && repeat->to == current.previous && n == current.previous + 1) {
                repeat->to = n;
            } else if (current.repeats.size() < 8) {
                current.repeats.push_back(Repeat{n, n, current.last, current.count});
            }
        }
        current.last = std::max(current.last, n);
        current.previous = n;
        ++current.count;
    }
    long count(long life) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return !m_lives.empty() && m_lives.back().life == life ? m_lives.back().count : 0;
    }
    std::optional<Life> lifeOf(long life) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const Life& each : m_lives) {
            if (each.life == life) {
                return each;
            }
        }
        return std::nullopt;
    }

    const char* const partition;
    const char* const type;
    const int key;
    // The GUID of the reader it comes through, as Cyclone's trace prints it; empty until known.
    std::string guid;

private:
    mutable std::mutex m_mutex;
    std::vector<Life> m_lives;
};

// What one endpoint receives, by stream name.
class Received {
public:
    explicit Received(Kind kind) : kind(kind) {}
    virtual ~Received() = default;

    void addStream(const std::string& name, const char* partition, const char* type, int key = 0)
    {
        streams.emplace(name, std::make_unique<Stream>(partition, type, key));
    }
    void add(const std::string& name, long number)
    {
        auto it = streams.find(name);
        if (it != streams.end()) {
            it->second->add(number);
        }
    }
    bool hasReceived(long life) const
    {
        return std::all_of(streams.begin(), streams.end(),
                           [&](const auto& stream) { return stream.second->count(life) >= kReceived; });
    }
    void addIdle(long life)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_idles[life];
    }
    int idles(long life) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_idles.find(life);
        return it != m_idles.end() ? it->second : 0;
    }

    const Kind kind;
    std::map<std::string, std::unique_ptr<Stream>> streams;

private:
    mutable std::mutex m_mutex;
    std::map<long, int> m_idles;
};

class ScanReports : public Received, public M_WideAreaScanCtrl::IClient {
public:
    ScanReports(Kind kind, int scans) : Received(kind)
    {
        for (int s = 0; s < scans; ++s) {
            addStream(kScanNames[s], kScanNames[s], kScanType);
        }
    }
    void ReportWasRegionOfInterest(const M_WideAreaScanCtrl::WasRegionOfInterestType& roi) override
    {
        add(kScanNames[roi.Height != 0.0 ? 1 : 0], static_cast<long>(roi.Width));
    }
};

class ErrorReports : public Received, public M_ErrorMemory::IClient {
public:
    ErrorReports() : Received(Kind::Errors)
    {
        for (int k = 0; k < kErrorKeys; ++k) {
            addStream("e" + std::to_string(k), kErrorMemoryName, kErrorType, k);
        }
    }
    void ReportEntry(const std::string& key, const M_ErrorMemory::ErrorEntryType& value, bool isRemoved) override
    {
        if (isRemoved) {
            // The removals of the peer, and its end, which removes every key.
            return;
        }
        if (key == kIdleKey) {
            addIdle(std::stol(value.ErrorCode));
        } else {
            add(key, std::stol(value.ErrorCode));
        }
    }
};

class DeviceReports : public Received, public M_Device::IClient {
public:
    DeviceReports() : Received(Kind::Device)
    {
        for (int k = 0; k < kDeviceKeys; ++k) {
            addStream("d" + std::to_string(k), kDeviceName, kDeviceType, k);
        }
    }
    void ReportValue(const std::string& key, const M_Common::PropertyType& value, bool isRemoved) override
    {
        if (!isRemoved && !value.LongValue.empty()) {
            add(key, value.LongValue.front());
        }
    }
};

class EventReads : public Received, public M_HidJoystick::IClient {
public:
    EventReads() : Received(Kind::Events) { addStream("events", kEventName, kEventType); }
    void EventIncrement(std::uint32_t, std::int32_t steps) override { add("events", steps); }
};

class CommandReads : public Received, public M_WideAreaScanCtrl::IService {
public:
    CommandReads() : Received(Kind::Commands) { addStream("commands", kCommandName, kCommandType); }
    void CmdEnableWideAreaScan(const M_WideAreaScanCtrl::WasParamsType& params) override
    {
        if (params.HorizontalFor.size() == 1) {
            add("commands", static_cast<long>(params.HorizontalFor[0]));
        }
    }
};

// The readers of this process, as the core lists them.
struct CoreReader {
    std::string guid;
    std::string partition;
    std::string type;
};

std::vector<dds_entity_t> childrenOf(dds_entity_t entity)
{
    std::vector<dds_entity_t> children(256);
    const dds_return_t n = dds_get_children(entity, children.data(), children.size());
    children.resize(n > 0 ? std::min(static_cast<std::size_t>(n), children.size()) : 0);
    return children;
}

std::string guidOf(dds_entity_t entity)
{
    dds_guid_t guid;
    if (dds_get_guid(entity, &guid) != DDS_RETCODE_OK) {
        return {};
    }
    std::string text;
    for (int word = 0; word < 4; ++word) {
        uint32_t value = 0;
        for (int b = 0; b < 4; ++b) {
            value = (value << 8) | guid.v[word * 4 + b];
        }
        char part[16];
        std::snprintf(part, sizeof part, "%s%x", word == 0 ? "" : ":", value);
        text += part;
    }
    return text;
}

std::string partitionOf(dds_entity_t subscriber)
{
    dds_qos_t* qos = dds_create_qos();
    uint32_t n = 0;
    char** names = nullptr;
    std::string partition;
    if (dds_get_qos(subscriber, qos) == DDS_RETCODE_OK && dds_qget_partition(qos, &n, &names)) {
        for (uint32_t i = 0; i < n; ++i) {
            if (i == 0) {
                partition = names[i];
            }
            dds_free(names[i]);
        }
        dds_free(names);
    }
    dds_delete_qos(qos);
    return partition;
}

std::vector<CoreReader> readersHere()
{
    std::vector<CoreReader> readers;
    dds_entity_t participants[64];
    const dds_return_t n = dds_lookup_participant(static_cast<dds_domainid_t>(domain()), participants, 64);
    for (dds_return_t p = 0; p < std::min<dds_return_t>(n, 64); ++p) {
        for (const dds_entity_t group : childrenOf(participants[p])) {
            for (const dds_entity_t reader : childrenOf(group)) {
                if (dds_get_subscriber(reader) != group) {
                    continue;
                }
                char type[256];
                if (dds_get_type_name(dds_get_topic(reader), type, sizeof type) >= 0) {
                    readers.push_back(CoreReader{guidOf(reader), partitionOf(group), type});
                }
            }
        }
    }
    return readers;
}

// Ties each stream to the reader it comes through: a reader new since the last look, of the
// stream's partition and type. One endpoint is looked at a time, right after its creation.
class ReaderLedger {
public:
    // Whether every stream of `received` has its reader, looking until it has, within 10 s.
    bool tie(Received& received)
    {
        return waitUntil(
            [&] {
                for (const CoreReader& reader : readersHere()) {
                    if (!m_known.insert(reader.guid).second) {
                        continue;
                    }
                    for (auto& [name, stream] : received.streams) {
                        if (stream->guid.empty() && reader.partition == stream->partition &&
                            reader.type == stream->type) {
                            stream->guid = reader.guid;
                            m_readersOf[{reader.partition, reader.type}].insert(reader.guid);
                            m_born.emplace(reader.guid, m_clock);
                        }
                    }
                }
                ++m_clock;
                return std::all_of(received.streams.begin(), received.streams.end(),
                                   [](const auto& stream) { return !stream.second->guid.empty(); });
            },
            std::chrono::seconds(10), std::chrono::milliseconds(5));
    }
    // Records that the readers of `received` have ended.
    void end(const Received& received)
    {
        for (const auto& [name, stream] : received.streams) {
            m_ended.emplace(stream->guid, m_clock);
        }
        ++m_clock;
    }
    // Whether reader `other` was still there when reader `guid` was made.
    bool isThereAtBirth(const std::string& other, const std::string& guid) const
    {
        const auto ended = m_ended.find(other);
        const auto born = m_born.find(guid);
        return born != m_born.end() && (ended == m_ended.end() || ended->second > born->second);
    }

    // The readers of this process tied to streams of the stream's writer, its own among them.
    std::set<std::string> readersOf(const Stream& stream) const
    {
        const auto it = m_readersOf.find({stream.partition, stream.type});
        return it != m_readersOf.end() ? it->second : std::set<std::string>{};
    }

private:
    std::set<std::string> m_known;
    std::map<std::pair<std::string, std::string>, std::set<std::string>> m_readersOf;
    // When each reader was found and ended, on one clock.
    long m_clock = 0;
    std::map<std::string, long> m_born;
    std::map<std::string, long> m_ended;
};

// Where the peer's writer matched a reader: the writer's last sequence number then, and the
// line of the peer's trace, which orders the matches.
struct Match {
    long seq;
    long line;
};

// One life of the peer: the process, and the trace of Cyclone's discovery that it writes. A
// lossy peer drops 5 of every 1 000 packets it sends, as Cyclone's test setting does.
class PeerLife {
public:
    explicit PeerLife(long life, bool isLossy = false)
        : life(life),
          m_trace("/tmp/pelmo-streams-" + std::to_string(getpid()) + "-" + std::to_string(life) + ".log")
    {
        std::remove(m_trace.c_str());
        const char* uri = std::getenv("CYCLONEDDS_URI");
        const std::string plain = uri != nullptr ? uri : "";
        const std::string traced =
            plain + ",<Tracing><Category>discovery</Category><OutputFile>" + m_trace + "</OutputFile></Tracing>" +
            (isLossy ? ",<Internal><Test><XmitLossiness>5</XmitLossiness></Test></Internal>" : "");
        // The peer's environment is the program's when it starts.
        setenv("CYCLONEDDS_URI", traced.c_str(), 1);
        m_peer = std::make_unique<PeerProcess>("streamServices", std::vector<std::string>{std::to_string(life)});
        setenv("CYCLONEDDS_URI", plain.c_str(), 1);
    }
    ~PeerLife()
    {
        m_peer.reset();
        std::remove(m_trace.c_str());
    }
    bool waitUntilReady() { return m_peer->waitForLine("ready"); }

    // Where the writer matched each reader, by the reader's GUID.
    std::map<std::string, Match> matches() const
    {
        std::map<std::string, Match> seqs;
        std::ifstream in(m_trace);
        const std::string prd = " prd ";
        const std::string ack = ") - ack seq ";
        long number = 0;
        for (std::string line; std::getline(in, line); ++number) {
            const std::size_t call = line.find("writer_add_connection(wr ");
            const std::size_t p = line.find(prd, call);
            const std::size_t a = line.find(ack, p);
            if (call == std::string::npos || p == std::string::npos || a == std::string::npos) {
                continue;
            }
            // A line the peer is still writing ends early.
            const char* digits = line.c_str() + a + ack.size();
            char* end = nullptr;
            const long seq = std::strtol(digits, &end, 10);
            if (end != digits) {
                seqs[line.substr(p + prd.size(), a - p - prd.size())] = Match{seq, number};
            }
        }
        return seqs;
    }

    const long life;

private:
    std::string m_trace;
    std::unique_ptr<PeerProcess> m_peer;
};

// One endpoint that joins, with what it receives.
struct Joiner {
    std::string name;
    std::shared_ptr<Received> received;
    std::shared_ptr<void> endpoint;
};

// The figures of one shape and kind of reader.
struct Figures {
    int joins = 0;
    int joinsWithRuns = 0;
    // Runs of one joiner that differ in their numbers; the streams of a keyed report often
    // miss the same milliseconds.
    int distinctRuns = 0;
    int streamsWithRuns = 0;
    int streamsWithSeveralRuns = 0;
    int runs = 0;
    long minMissed = 0, maxMissed = 0;
    long minAfter = 0, maxAfter = 0;
    long maxReach = 0;
    long minBeforeMatch = 0, maxBeforeMatch = 0;
    // Runs written after the reader's own match: lost when a volatile reader joined, and
    // lost right after the match while the reader caught up, the most of them after it.
    int losses = 0;
    long maxLost = 0;
    int catchUpLosses = 0;
    long maxCatchUpLost = 0;
    // Streams that got numbers once more at the catch-up, the most numbers repeated.
    int repeats = 0;
    long maxRepeated = 0;

    void addRun(long missed, long after, long reach, long beforeMatch)
    {
        const bool isFirst = runs == 0;
        ++runs;
        minMissed = isFirst ? missed : std::min(minMissed, missed);
        maxMissed = std::max(maxMissed, missed);
        minAfter = isFirst ? after : std::min(minAfter, after);
        maxAfter = std::max(maxAfter, after);
        maxReach = std::max(maxReach, reach);
        minBeforeMatch = isFirst ? beforeMatch : std::min(minBeforeMatch, beforeMatch);
        maxBeforeMatch = std::max(maxBeforeMatch, beforeMatch);
    }
};

class Tally {
public:
    // Checks what the joiner received in the peer's life against that life's matches; returns
    // its faults and counts its runs under `shape`.
    std::vector<std::string> check(const std::string& shape, const Joiner& joiner, const PeerLife& peer,
                                   const std::map<std::string, Match>& matches, const ReaderLedger& ledger)
    {
        std::vector<std::string> faults;
        const auto fault = [&](const std::string& stream, const std::string& text) {
            faults.push_back(joiner.name + " " + stream + ": " + text);
        };
        Figures& figures = m_figures[{shape, joiner.received->kind}];
        ++figures.joins;
        std::set<std::pair<long, long>> runs;
        for (const auto& [name, stream] : joiner.received->streams) {
            const std::optional<Life> life = stream->lifeOf(peer.life);
            if (!life || life->count < kReceived) {
                fault(name, std::to_string(life ? life->count : 0) + " numbers only");
                continue;
            }
            const auto match = matches.find(stream->guid);
            if (match == matches.end()) {
                fault(name, "the peer's trace has no match of reader " + stream->guid);
                continue;
            }
            const long seqAtMatch = match->second.seq;
            const long atMatch = numberAt(stream->type, stream->key, seqAtMatch);
            const bool joinedBeside = hasMatchedBefore(*stream, matches, ledger);
            for (const Repeat& repeat : life->repeats) {
                std::ostringstream text;
                text << repeat.from << ".." << repeat.to << " again after " << repeat.last << ", " << repeat.after
                     << " numbers from " << life->first << "; the writer matched the reader at " << atMatch;
                if (&repeat == &life->repeats.front() && isRepeatAtCatchUp(repeat, atMatch, joinedBeside)) {
                    std::cout << shape << ": " << joiner.name << " " << name << ": " << text.str()
                              << ": repeated at the catch-up" << std::endl;
                    ++figures.repeats;
                    figures.maxRepeated = std::max(figures.maxRepeated, repeat.to - repeat.from + 1);
                    continue;
                }
                fault(name, text.str());
            }
            std::vector<Hole> holes = life->holes;
            if (life->first > atMatch + 1) {
                // What the reader missed before its first number, which came after the first
                // one written after the match.
                holes.insert(holes.begin(), Hole{atMatch + 1, life->first - 1, 0});
            }
            if (holes.empty()) {
                continue;
            }
            ++figures.streamsWithRuns;
            figures.streamsWithSeveralRuns += holes.size() > 1 ? 1 : 0;
            for (const Hole& hole : holes) {
                std::ostringstream text;
                text << "missed " << hole.from << ".." << hole.to << " (" << hole.to - hole.from + 1 << ") after "
                     << hole.after << " numbers from " << life->first << "; the writer matched the reader at "
                     << atMatch << " (sequence number " << seqAtMatch << ")";
                if (sequenceOf(stream->type, stream->key, hole.to) <= seqAtMatch) {
                    std::cout << shape << ": " << joiner.name << " " << name << ": " << text.str() << std::endl;
                    runs.emplace(hole.from, hole.to);
                    figures.addRun(hole.to - hole.from + 1, hole.after, hole.to - life->first, atMatch - hole.to);
                    continue;
                }
                if (const std::optional<long> joined = joinerAfter(*stream, hole, matches, ledger)) {
                    std::cout << shape << ": " << joiner.name << " " << name << ": " << text.str()
                              << ": lost when a volatile reader of the writer that it matched at "
                              << numberAt(stream->type, stream->key, *joined) << " joined" << std::endl;
                    ++figures.losses;
                    figures.maxLost = std::max(figures.maxLost, hole.to - hole.from + 1);
                    continue;
                }
                if (joinedBeside && hole.from <= atMatch + 1 && hole.to <= atMatch + kCatchUp) {
                    std::cout << shape << ": " << joiner.name << " " << name << ": " << text.str()
                              << ": lost right after the match, while the reader caught up" << std::endl;
                    ++figures.catchUpLosses;
                    figures.maxCatchUpLost = std::max(figures.maxCatchUpLost, hole.to - atMatch);
                    continue;
                }
                fault(name, text.str() + ": lost after the match");
            }
        }
        if (joiner.received->kind == Kind::Errors && joiner.received->idles(peer.life) != 1) {
            fault(kIdleKey, "received " + std::to_string(joiner.received->idles(peer.life)) +
                                " times, where the writer held it once");
        }
        figures.joinsWithRuns += runs.empty() ? 0 : 1;
        figures.distinctRuns += static_cast<int>(runs.size());
        return faults;
    }

    // The sequence number at which the writer matched another volatile reader of the stream's
    // writer in this process, not before the hole's last number and at most kCatchUp numbers
    // after its first: the reader that Cyclone's gap was for, which thus matched after the
    // stream's own reader. None when no such reader did.
    static std::optional<long> joinerAfter(const Stream& stream, const Hole& hole,
                                           const std::map<std::string, Match>& matches, const ReaderLedger& ledger)
    {
        if (!isVolatile(stream.type)) {
            return std::nullopt;
        }
        for (const std::string& guid : ledger.readersOf(stream)) {
            const auto match = matches.find(guid);
            if (guid == stream.guid || match == matches.end()) {
                continue;
            }
            const long joined = numberAt(stream.type, stream.key, match->second.seq);
            if (sequenceOf(stream.type, stream.key, hole.to) <= match->second.seq && joined - hole.from <= kCatchUp) {
                return match->second.seq;
            }
        }
        return std::nullopt;
    }

    // Whether another reader of the stream's writer in this process, there when the stream's
    // reader was made, had matched the writer before it: what a joiner catches up with.
    static bool hasMatchedBefore(const Stream& stream, const std::map<std::string, Match>& matches,
                                 const ReaderLedger& ledger)
    {
        const auto own = matches.find(stream.guid);
        const std::set<std::string> readers = ledger.readersOf(stream);
        return own != matches.end() && std::any_of(readers.begin(), readers.end(), [&](const std::string& guid) {
                   const auto match = matches.find(guid);
                   return guid != stream.guid && match != matches.end() && match->second.line < own->second.line &&
                          ledger.isThereAtBirth(guid, stream.guid);
               });
    }

    // A repeat that a reader joining beside another reader of its writer here may get as it
    // comes in step with it: once it had the numbers up to p, written about its match, the last
    // few of them, m to p, once more, in order, right after p. Cyclone's common admin delivers
    // them after the joiner's own admin has, so the repeat ends at p and is a stream's first.
    static bool isRepeatAtCatchUp(const Repeat& repeat, long atMatch, bool joinedBeside)
    {
        return joinedBeside && repeat.to == repeat.last && repeat.from > atMatch - kCatchUp &&
               repeat.last <= atMatch + kCatchUp;
    }

    void print() const
    {
        std::cout << "shape | reader | joins | joins with a run | runs, distinct | streams with a run | with several | runs | "
                     "missed in a run | numbers before it | last missed, numbers into the stream | "
                     "written before the match, ms | lost after it beside a volatile joiner: runs, longest | "
                     "lost right after it while catching up: runs, most numbers after it | "
                     "repeated at the catch-up: streams, most numbers"
                  << std::endl;
        for (const auto& [key, f] : m_figures) {
            std::cout << key.first << " | " << nameOf(key.second) << " | " << f.joins << " | " << f.joinsWithRuns
                      << " | " << f.distinctRuns << " | " << f.streamsWithRuns << " | " << f.streamsWithSeveralRuns
                      << " | " << f.runs;
            if (f.runs > 0) {
                std::cout << " | " << f.minMissed << ".." << f.maxMissed << " | " << f.minAfter << ".." << f.maxAfter
                          << " | " << f.maxReach << " | " << f.minBeforeMatch << ".." << f.maxBeforeMatch;
            }
            if (f.losses > 0 || f.catchUpLosses > 0 || f.repeats > 0) {
                std::cout << (f.runs > 0 ? "" : " | | | | ") << " | " << f.losses << ", " << f.maxLost << " | "
                          << f.catchUpLosses << ", " << f.maxCatchUpLost << " | " << f.repeats << ", "
                          << f.maxRepeated;
            }
            std::cout << std::endl;
        }
    }

private:
    std::map<std::pair<std::string, Kind>, Figures> m_figures;
};

// The endpoints of one round, or of the follower, and the sessions they live in.
class Round {
public:
    Round(ReaderLedger& ledger, int clients, int services, bool isMultiplexed) : m_ledger(ledger)
    {
        m_session = std::make_shared<Session>(domain());
        for (int i = 0; i < clients; ++i) {
            const std::string n = " " + std::to_string(i);
            join<ScanReports>("plain scan client" + n, [&](ScanReports& r) {
                return M_WideAreaScanCtrl::Client::createCustom(m_session, kScanNames[0], r);
            }, Kind::Scan, 1);
            join<ErrorReports>("error memory client" + n, [&](ErrorReports& r) {
                return M_ErrorMemory::Client::createCustom(m_session, kErrorMemoryName, r);
            });
            join<DeviceReports>("device client" + n, [&](DeviceReports& r) {
                return M_Device::Client::createCustom(m_session, kDeviceName, r);
            });
            join<EventReads>("joystick client" + n, [&](EventReads& r) {
                return M_HidJoystick::Client::createCustom(m_session, kEventName, r);
            });
        }
        for (int i = 0; i < services; ++i) {
            // One service of a name in a session.
            m_serviceSessions.push_back(std::make_shared<Session>(domain()));
            join<CommandReads>("scan service " + std::to_string(i), [&](CommandReads& r) {
                return M_WideAreaScanCtrl::Service::createCustom(m_serviceSessions.back(), kCommandName, r);
            });
        }
        if (isMultiplexed) {
            // Last: its readers come once the registry shows the services, and no other
            // endpoint's may be taken for them.
            m_monitor = std::make_shared<MonitorSession>(domain());
            auto reports = std::make_shared<ScanReports>(Kind::Multiplex, 2);
            m_joiners.push_back(Joiner{"multiplexed scan client", reports,
                                       std::make_shared<M_WideAreaScanCtrl::Client>(
                                           M_WideAreaScanCtrl::Client::createCustomReadOnlyMultiplex(m_monitor,
                                                                                                     *reports))});
            m_multiplexed = reports.get();
        }
    }

    bool hasReceived(long life) const
    {
        return std::all_of(m_joiners.begin(), m_joiners.end(),
                           [&](const Joiner& joiner) { return joiner.received->hasReceived(life); });
    }
    // Whether every stream has its reader: the multiplexed client's are tied once it has made them.
    bool isTied() { return m_isTied && (m_multiplexed == nullptr || m_ledger.tie(*m_multiplexed)); }

    // Ends every endpoint and every session at once, each on a thread of its own.
    void endAll()
    {
        std::vector<std::function<void()>> ends;
        for (Joiner& joiner : m_joiners) {
            ends.emplace_back([&joiner] { joiner.endpoint.reset(); });
        }
        ends.emplace_back([this] { m_session.reset(); });
        ends.emplace_back([this] { m_monitor.reset(); });
        for (auto& session : m_serviceSessions) {
            ends.emplace_back([&session] { session.reset(); });
        }
        std::atomic<std::size_t> started{0};
        std::vector<std::thread> threads;
        for (const auto& end : ends) {
            threads.emplace_back([&] {
                ++started;
                while (started < ends.size()) {
                    std::this_thread::yield();
                }
                end();
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        for (const Joiner& joiner : m_joiners) {
            m_ledger.end(*joiner.received);
        }
    }

    const std::vector<Joiner>& joiners() const { return m_joiners; }

private:
    // Makes the endpoint that `create` returns for a new Reports(args), and ties its streams.
    template <typename Reports, typename Create, typename... Args>
    void join(const std::string& name, Create&& create, Args&&... args)
    {
        auto reports = std::make_shared<Reports>(std::forward<Args>(args)...);
        auto endpoint = create(*reports);
        m_joiners.push_back(Joiner{name, reports, std::make_shared<decltype(endpoint)>(std::move(endpoint))});
        m_isTied = m_ledger.tie(*reports) && m_isTied;
    }

    ReaderLedger& m_ledger;
    std::shared_ptr<Session> m_session;
    std::vector<std::shared_ptr<Session>> m_serviceSessions;
    std::shared_ptr<MonitorSession> m_monitor;
    std::vector<Joiner> m_joiners;
    Received* m_multiplexed = nullptr;
    bool m_isTied = true;
};

}  // namespace

TEST(ClientStreams, AJoiningReaderMissesOnlyWhatTheWriterWroteBeforeItMatchedIt)
{
    const int lossy = rounds() / 2;
    const int n = rounds() - lossy;
    ReaderLedger ledger;
    Tally tally;
    auto peer = std::make_unique<PeerLife>(0);
    ASSERT_TRUE(peer->waitUntilReady());
    int faulty = 0;
    // Waits until every stream of the round has received in the peer's present life.
    const auto receive = [&](const std::string& shape, Round& round) {
        const bool hasReceived = waitUntil([&] { return round.hasReceived(peer->life); }, kRound);
        EXPECT_TRUE(hasReceived) << shape << ": not every reader received";
        EXPECT_TRUE(round.isTied()) << shape << ": a stream's reader was not found among this process's readers";
    };
    // Checks all that the round received in the peer's present life.
    const auto check = [&](const std::string& shape, const Round& round) {
        std::vector<std::string> faults;
        const std::map<std::string, Match> matches = peer->matches();
        for (const Joiner& joiner : round.joiners()) {
            for (std::string& fault : tally.check(shape, joiner, *peer, matches, ledger)) {
                faults.push_back(std::move(fault));
            }
        }
        EXPECT_TRUE(faults.empty()) << shape << ": " << ::testing::PrintToString(faults);
        faulty += faults.empty() ? 0 : 1;
    };
    const auto finish = [&](const std::string& shape, Round& round) {
        receive(shape, round);
        round.endAll();
        check(shape, round);
    };

    for (int r = 0; r < n; ++r) {
        Round round(ledger, kClientsAtOnce, kServicesAtOnce, true);
        finish("several at once", round);
    }
    // The follower receives every stream from here on, the peer's next lives too: two readers
    // of each writer, which join it together when the peer starts again. Each life of the peer
    // is checked whole once it is over, the joins beside the follower included.
    Round follower(ledger, 2, 2, false);
    std::string followerShape = "the follower, two of each at once";
    receive(followerShape, follower);
    for (int r = 0; r < n; ++r) {
        Round round(ledger, 1, 1, true);
        finish("beside a follower", round);
    }
    const auto restart = [&](bool isLossy) {
        check(followerShape, follower);
        const long life = peer->life + 1;
        peer.reset();
        peer = std::make_unique<PeerLife>(life, isLossy);
        if (!peer->waitUntilReady()) {
            return false;
        }
        followerShape = isLossy ? "after the peer's restart, under loss" : "after the peer's restart";
        receive(followerShape, follower);
        return true;
    };
    for (int r = 0; r < std::max(1, restarts() - 1); ++r) {
        ASSERT_TRUE(restart(false));
    }
    // The peer drops some of what it sends from here on: retransmits fill what a reader loses
    // in transit, but a joiner's catch-up goes wrong more often.
    ASSERT_TRUE(restart(true));
    for (int r = 0; r < lossy; ++r) {
        Round round(ledger, 1, 1, true);
        finish("beside a follower, under loss", round);
    }
    check(followerShape, follower);
    follower.endAll();
    for (int r = 0; r < lossy; ++r) {
        Round round(ledger, kClientsAtOnce, kServicesAtOnce, true);
        finish("several at once, under loss", round);
    }
    tally.print();
    std::cout << faulty << " checks with a fault" << std::endl;
}
