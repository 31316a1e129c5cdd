// Every operation of every module between two processes on loopback: a peer process serves
// every module, the test program is a client of each, and both sides send every operation once
// with values unlike the defaults, then remove every removable report and configuration. Each
// arrival is checked by module, operation, sender and the text of its values, with the
// observers calling program objects and then callback maps.

#include "EndpointPeer.hpp"
#include "EveryOperation.hpp"

#include "pelmo/actors/SessionFactory.hpp"
#include "pelmo/utils/system.hpp"

#include <PeerProcess.hpp>
#include <TestEnv.hpp>
#include <WaitUntil.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

using korvan::test::Lines;
using korvan::test::every::Arrivals;
using korvan::test::every::Endpoint;
using korvan::test::every::Form;
using korvan::test::every::ModuleTable;
using pelmo::actors::SessionFactory;
using pelmo::test::PeerProcess;
using pelmo::test::waitUntil;

namespace {

// A prefix that marks the peer's lines of what reached its services.
const std::string received = "got ";

Form formOf(const std::string& name)
{
    return name == "maps" ? Form::Maps : Form::Objects;
}

// Each form on service names of its own, so that no report a run keeps reaches the other.
std::string serviceName(const ModuleTable& table, const std::string& form)
{
    return table.name() + "_" + form;
}

bool exists(const std::string& path)
{
    return std::ifstream(path).good();
}

}  // namespace

// Every module's service (args: form, path of the file whose appearance asks for the removals):
// prints "actor <module> <actor id>" for each, then "ready"; sends every client operation once
// its writers meet the test's clients, prints "sent", and after the file appears removes every
// removable report and prints "removed". Prints what reaches its services after "got ".
PELMO_PEER_ROLE(everyService)
{
    const std::string form = args.at(0);
    auto session = SessionFactory::instance().getSession(pelmo::test::testDomain());
    std::mutex mutex;
    const Arrivals::Out out = [&mutex](const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex);
        std::cout << received << line << std::endl;
    };
    std::vector<std::unique_ptr<Endpoint>> services;
    for (const ModuleTable* table : korvan::test::every::modules()) {
        services.push_back(table->serve(session, serviceName(*table, form), formOf(form), out));
        std::cout << "actor " << table->name() << " " << services.back()->actorId() << std::endl;
    }
    std::cout << "ready" << std::endl;
    for (auto& service : services) {
        if (!service->waitForReaders()) {
            std::cout << "no client" << std::endl;
            return 1;
        }
    }
    for (auto& service : services) {
        service->sendEvery();
    }
    std::cout << "sent" << std::endl;
    if (!waitUntil([&] { return exists(args.at(1)); }, std::chrono::seconds(120))) {
        std::cout << "not asked to remove" << std::endl;
        return 1;
    }
    for (auto& service : services) {
        service->removeEvery();
    }
    std::cout << "removed" << std::endl;
    for (;;) {
        pelmo::utils::system::sleep(1);
    }
}

namespace {

// What two lists of lines differ in, for the failure message: each line missing from `got`,
// and each one `got` has beyond `expected`, with how often.
std::string difference(std::vector<std::string> expected, std::vector<std::string> got)
{
    std::map<std::string, int> count;
    for (const auto& line : expected) {
        ++count[line];
    }
    for (const auto& line : got) {
        --count[line];
    }
    std::ostringstream text;
    for (const auto& [line, left] : count) {
        if (left != 0) {
            text << (left > 0 ? "\n  missing " : "\n  extra ") << std::abs(left) << "x " << line;
        }
    }
    return text.str();
}

std::vector<std::string> sorted(std::vector<std::string> lines)
{
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The lines the peer has written after `received`.
std::vector<std::string> receivedBy(PeerProcess& peer)
{
    std::vector<std::string> lines;
    for (const auto& line : peer.lines()) {
        if (line.rfind(received, 0) == 0) {
            lines.push_back(line.substr(received.size()));
        }
    }
    return lines;
}

// Waits until `got()` holds as many lines as `expected`, then whether both hold the same lines
// as often; a line may only arrive once.
::testing::AssertionResult arrivedOnce(const std::vector<std::string>& expected,
                                       const std::function<std::vector<std::string>()>& got)
{
    waitUntil([&] { return got().size() >= expected.size(); }, std::chrono::seconds(60));
    const auto lines = got();
    if (sorted(lines) == sorted(expected)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << expected.size() << " lines expected, " << lines.size() << " arrived:"
                                         << difference(expected, lines);
}

class EveryOperation : public ::testing::TestWithParam<std::string> {
protected:
    std::shared_ptr<pelmo::actors::Session> session = SessionFactory::instance().getSession(pelmo::test::testDomain());
};

}  // namespace

TEST_P(EveryOperation, ReachesTheOtherSideOnceWithItsSenderAndValues)
{
    const std::string form = GetParam();
    const auto tables = korvan::test::every::modules();
    const std::string removalsAsked = ::testing::TempDir() + "every-operation-" + form + "-" +
                                      std::to_string(::getpid());
    std::remove(removalsAsked.c_str());
    PeerProcess peer("everyService", {form, removalsAsked});
    ASSERT_TRUE(peer.waitForLine("ready", std::chrono::seconds(60))) << ::testing::PrintToString(peer.lines());
    std::map<std::string, std::string> serviceActors;
    for (const auto& line : peer.lines()) {
        std::istringstream words(line);
        std::string word, module, id;
        if (words >> word >> module >> id && word == "actor") {
            serviceActors[module] = id;
        }
    }

    Lines arrived;
    const Arrivals::Out toArrived = [&arrived](const std::string& line) { arrived.add(line); };
    std::vector<std::unique_ptr<Endpoint>> clients;
    // What the peer's services must record (from the clients here) and what the clients here
    // must record (from the peer's services), first for every operation, then for the removals.
    std::vector<std::string> atServices[2];
    std::vector<std::string> atClients[2];
    for (const ModuleTable* table : tables) {
        clients.push_back(table->use(session, serviceName(*table, form), formOf(form), toArrived));
        for (const bool removals : {false, true}) {
            Arrivals service(table->name(), [&](const std::string& line) { atServices[removals].push_back(line); },
                             clients.back()->actorId());
            table->expectService(service, removals);
            Arrivals client(table->name(), [&](const std::string& line) { atClients[removals].push_back(line); },
                            serviceActors[table->name()]);
            table->expectClient(client, removals);
        }
    }
    for (auto& client : clients) {
        ASSERT_TRUE(client->waitForReaders());
    }
    for (auto& client : clients) {
        client->sendEvery();
    }
    EXPECT_TRUE(arrivedOnce(atServices[0], [&] { return receivedBy(peer); }));
    EXPECT_TRUE(arrivedOnce(atClients[0], [&] { return arrived.all(); }));

    // The removals wait until what they remove has arrived: a reader that takes a report and
    // its removal together may hand on the removal alone.
    std::ofstream(removalsAsked).put('\n');
    for (auto& client : clients) {
        client->removeEvery();
    }
    EXPECT_TRUE(peer.waitForLine("removed", std::chrono::seconds(60))) << ::testing::PrintToString(peer.lines());
    auto allAtServices = atServices[0];
    allAtServices.insert(allAtServices.end(), atServices[1].begin(), atServices[1].end());
    auto allAtClients = atClients[0];
    allAtClients.insert(allAtClients.end(), atClients[1].begin(), atClients[1].end());
    EXPECT_TRUE(arrivedOnce(allAtServices, [&] { return receivedBy(peer); }));
    EXPECT_TRUE(arrivedOnce(allAtClients, [&] { return arrived.all(); }));
    std::remove(removalsAsked.c_str());

    std::cout << tables.size() << " modules: " << atServices[0].size() + atClients[0].size() << " operations and "
              << atServices[1].size() + atClients[1].size() << " removals sent as " << form << std::endl;
}

INSTANTIATE_TEST_SUITE_P(Forms, EveryOperation, ::testing::Values("objects", "maps"));
