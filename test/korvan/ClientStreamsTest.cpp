// Clients that join services already reporting every millisecond. A peer runs two wide-area
// scan services, an error memory and a device service; each round this program makes a
// session with plain clients of three of them and a monitor session with a read-only
// multiplexed client of every scan service, and ends them all at once on several threads
// once each has received. Every stream a client receives is counted by its numbers: each
// number arrives at most once and in order. The one hole a stream may have is Cyclone's, right
// after its first numbers: those the writer still held for another reader that had not
// acknowledged them, which it drops once that reader has, before the new one has fetched them
// all.

#include "PeerProcess.hpp"
#include "TestEnv.hpp"
#include "WaitUntil.hpp"

#include "korvan/api/Device.hpp"
#include "korvan/api/ErrorMemory.hpp"
#include "korvan/api/WideAreaScanCtrl.hpp"

#include "pelmo/actors/MonitorSession.hpp"
#include "pelmo/actors/Session.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using pelmo::actors::MonitorSession;
using pelmo::actors::Session;
using pelmo::test::PeerProcess;
using pelmo::test::waitUntil;

const char* const kScanNames[] = {"streamW0", "streamW1"};
constexpr const char* kErrorMemoryName = "streamErrors";
constexpr const char* kDeviceName = "streamDevice";
constexpr int kErrorKeys = 8;
constexpr int kDeviceKeys = 16;
// A hole may begin within this many numbers of a stream's first; a client has received once
// every stream it follows has far more.
constexpr long kCatchUp = 200;
constexpr long kReceived = 2 * kCatchUp;
// Within this every client of a round has received, on a loaded machine too; the multiplex
// looks at the registry once a second.
constexpr std::chrono::seconds kRound{60};
constexpr int kEnders = 8;

int domain()
{
    return pelmo::test::testDomain();
}

// Rounds of a run: PELMO_STREAM_ROUNDS, or a few for the suite.
int rounds()
{
    const char* value = std::getenv("PELMO_STREAM_ROUNDS");
    return value != nullptr ? std::atoi(value) : 20;
}

}  // namespace

// The services (no args): every millisecond each scan service reports its region of interest,
// the error memory its entries on 8 keys and the device its values on 16, each with the
// number of that millisecond; the error memory and the device also add one value and remove
// the one added before.
PELMO_PEER_ROLE(streamServices)
{
    auto session = std::make_shared<Session>(domain());
    std::vector<M_WideAreaScanCtrl::Service> scans;
    for (const char* name : kScanNames) {
        scans.push_back(M_WideAreaScanCtrl::Service::createWriteOnly(session, name));
    }
    auto errors = M_ErrorMemory::Service::createWriteOnly(session, kErrorMemoryName);
    auto device = M_Device::Service::createWriteOnly(session, kDeviceName);
    std::cout << "ready" << std::endl;
    auto next = std::chrono::steady_clock::now();
    for (long n = 0;; ++n) {
        for (std::size_t s = 0; s < scans.size(); ++s) {
            M_WideAreaScanCtrl::WasRegionOfInterestType roi;
            roi.Width = static_cast<double>(n);
            roi.Height = static_cast<double>(s);
            scans[s]->ReportWasRegionOfInterest(roi);
        }
        M_ErrorMemory::ErrorEntryType entry;
        entry.ErrorCode = std::to_string(n);
        for (int k = 0; k < kErrorKeys; ++k) {
            errors->ReportEntry("e" + std::to_string(k), entry, false);
        }
        errors->ReportEntry("x" + std::to_string(n), entry, false);
        if (n > 0) {
            errors->ReportEntry("x" + std::to_string(n - 1), entry, true);
        }
        M_Common::PropertyType value;
        value.Name = "n";
        value.LongValue = {static_cast<int32_t>(n)};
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

// The numbers of one stream, as one client received them.
class Stream {
public:
    void add(long n)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_count > 0 && n != m_last + 1) {
            // A number again or out of order, a second hole or one past the catch-up is a fault.
            const bool isHole = n > m_last;
            const bool isCatchUp = isHole && m_holes == 0 && m_count <= kCatchUp;
            std::ostringstream text;
            if (isHole) {
                text << "hole " << m_last + 1 << ".." << n - 1;
            } else {
                text << "again " << n << " after " << m_last;
            }
            text << " after " << m_count << " numbers from " << m_first;
            std::vector<std::string>& lines = isCatchUp ? m_catchUps : m_faults;
            // A stream that goes wrong throughout says so in its first few.
            if (lines.size() < 8) {
                lines.push_back(text.str());
            }
            m_holes += isHole ? 1 : 0;
        }
        if (m_count == 0) {
            m_first = n;
        }
        m_last = std::max(m_last, n);
        ++m_count;
    }
    long count() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_count;
    }
    std::vector<std::string> faults() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_faults;
    }
    std::vector<std::string> catchUps() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_catchUps;
    }

private:
    mutable std::mutex m_mutex;
    long m_first = 0;
    long m_last = 0;
    long m_count = 0;
    int m_holes = 0;
    std::vector<std::string> m_faults;
    std::vector<std::string> m_catchUps;
};

// The streams a client receives, by name.
class Streams {
public:
    explicit Streams(std::vector<std::string> names)
    {
        for (auto& name : names) {
            m_streams.emplace(std::move(name), std::make_unique<Stream>());
        }
    }
    void add(const std::string& name, long n)
    {
        auto it = m_streams.find(name);
        if (it != m_streams.end()) {
            it->second->add(n);
        }
    }
    bool hasReceived() const
    {
        for (const auto& [name, stream] : m_streams) {
            if (stream->count() < kReceived) {
                return false;
            }
        }
        return true;
    }
    // "name: fault" for every fault, and for a stream that has not received; with
    // `isCatchUp`, for the holes of the catch-up instead.
    std::vector<std::string> lines(bool isCatchUp) const
    {
        std::vector<std::string> all;
        for (const auto& [name, stream] : m_streams) {
            for (const std::string& line : isCatchUp ? stream->catchUps() : stream->faults()) {
                all.push_back(name + ": " + line);
            }
            if (!isCatchUp && stream->count() < kReceived) {
                all.push_back(name + ": " + std::to_string(stream->count()) + " numbers only");
            }
        }
        return all;
    }

private:
    std::map<std::string, std::unique_ptr<Stream>> m_streams;
};

std::vector<std::string> keyNames(const char* prefix, int keys)
{
    std::vector<std::string> names;
    for (int k = 0; k < keys; ++k) {
        names.push_back(prefix + std::to_string(k));
    }
    return names;
}

class ScanReports : public M_WideAreaScanCtrl::IClient {
public:
    explicit ScanReports(std::vector<std::string> names) : streams(std::move(names)) {}
    void ReportWasRegionOfInterest(const M_WideAreaScanCtrl::WasRegionOfInterestType& roi) override
    {
        streams.add(kScanNames[roi.Height != 0.0 ? 1 : 0], static_cast<long>(roi.Width));
    }
    Streams streams;
};

class ErrorReports : public M_ErrorMemory::IClient {
public:
    ErrorReports() : streams(keyNames("e", kErrorKeys)) {}
    void ReportEntry(const std::string& key, const M_ErrorMemory::ErrorEntryType& value, bool isRemoved) override
    {
        if (!isRemoved) {
            streams.add(key, std::stol(value.ErrorCode));
        }
    }
    Streams streams;
};

class DeviceReports : public M_Device::IClient {
public:
    DeviceReports() : streams(keyNames("d", kDeviceKeys)) {}
    void ReportValue(const std::string& key, const M_Common::PropertyType& value, bool isRemoved) override
    {
        if (!isRemoved && !value.LongValue.empty()) {
            streams.add(key, value.LongValue.front());
        }
    }
    Streams streams;
};

// One round's clients, with what each has received.
struct Round {
    ScanReports plainScans{{kScanNames[0]}};
    ScanReports multiplexScans{{kScanNames[0], kScanNames[1]}};
    ErrorReports errors;
    DeviceReports devices;
    std::shared_ptr<Session> session;
    std::shared_ptr<MonitorSession> monitor;
    std::optional<M_WideAreaScanCtrl::Client> plainScan;
    std::optional<M_WideAreaScanCtrl::Client> multiplexScan;
    std::optional<M_ErrorMemory::Client> errorMemory;
    std::optional<M_Device::Client> device;

    bool hasReceived() const
    {
        return plainScans.streams.hasReceived() && multiplexScans.streams.hasReceived() &&
               errors.streams.hasReceived() && devices.streams.hasReceived();
    }
    std::vector<std::string> lines(bool isCatchUp) const
    {
        std::vector<std::string> all;
        for (const auto& [client, streams] :
             {std::pair{"plain scan client ", &plainScans.streams}, {"multiplexed scan client ", &multiplexScans.streams},
              {"error memory client ", &errors.streams}, {"device client ", &devices.streams}}) {
            for (const std::string& line : streams->lines(isCatchUp)) {
                all.push_back(client + line);
            }
        }
        return all;
    }
    // Ends every client and both sessions at once, each on a thread of its own.
    void endAll()
    {
        std::vector<std::function<void()>> ends{
            [&] { plainScan.reset(); },     [&] { multiplexScan.reset(); }, [&] { errorMemory.reset(); },
            [&] { device.reset(); },        [&] { session.reset(); },       [&] { monitor.reset(); }};
        std::atomic<int> started{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kEnders; ++t) {
            threads.emplace_back([&, t] {
                ++started;
                while (started < kEnders) {
                    std::this_thread::yield();
                }
                if (t < static_cast<int>(ends.size())) {
                    ends[static_cast<std::size_t>(t)]();
                }
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
    }
};

}  // namespace

TEST(ClientStreams, EachNumberArrivesOnceInOrderAndOnlyTheFirstCatchUpMayMissSome)
{
    PeerProcess peer("streamServices");
    ASSERT_TRUE(peer.waitForLine("ready"));
    const int n = rounds();
    int faulty = 0;
    int catchUps = 0;
    for (int r = 0; r < n; ++r) {
        auto round = std::make_unique<Round>();
        round->session = std::make_shared<Session>(domain());
        round->monitor = std::make_shared<MonitorSession>(domain());
        round->multiplexScan = M_WideAreaScanCtrl::Client::createCustomReadOnlyMultiplex(round->monitor,
                                                                                         round->multiplexScans);
        round->errorMemory = M_ErrorMemory::Client::createCustom(round->session, kErrorMemoryName, round->errors);
        round->device = M_Device::Client::createCustom(round->session, kDeviceName, round->devices);
        round->plainScan = M_WideAreaScanCtrl::Client::createCustom(round->session, kScanNames[0], round->plainScans);
        const bool hasReceived = waitUntil([&] { return round->hasReceived(); }, kRound);
        round->endAll();
        const std::vector<std::string> faults = round->lines(false);
        for (const std::string& line : round->lines(true)) {
            std::cout << "round " << r << ": catch-up " << line << std::endl;
            ++catchUps;
        }
        EXPECT_TRUE(hasReceived) << "round " << r << ": not every client received";
        EXPECT_TRUE(faults.empty()) << "round " << r << ": " << ::testing::PrintToString(faults);
        faulty += faults.empty() ? 0 : 1;
    }
    std::cout << n << " rounds: " << faulty << " with a fault, " << catchUps << " holes in a catch-up" << std::endl;
}
