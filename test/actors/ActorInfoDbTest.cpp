/*
 * Drives the registry of announced actors through arrivals, changes, removals and queries. An
 * update replaces the entry with the same actor id or appends a new one, a removal works by id and
 * may leave a client name behind, and queries answer in arrival order. Whether a second service
 * under one configuration is only logged or also thrown depends on the local services, which the
 * fixture fakes. Waiting for a service blocks until another thread enters a match. The last test
 * covers the conversion from the announced record to the user-facing types.
 */
#include "pelmo/actors/ActorInfoConversion.hpp"
#include "pelmo/actors/ActorInfoDb.hpp"

#include "ActorInfoRecord.hpp"
#include "FakeLocalServices.hpp"
#include "LogText.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <future>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using pelmo::actors::ActorConfiguration;
using pelmo::actors::ActorInfo;
using pelmo::actors::ActorInfoDb;
using pelmo::test::actorRecord;
using pelmo::test::keyOnly;

constexpr int kDomain = 7;

// Reduces a query result to its actor ids in their given order, so one comparison checks both
// which entries were found and their sequence.
std::vector<std::string> ids(const std::vector<ActorInfo>& infos)
{
    std::vector<std::string> result;
    for (const ActorInfo& info : infos) {
        result.push_back(info.actorId);
    }
    return result;
}

// The fake is declared first because the registry takes it in its initialiser; members are built
// in this order and destroyed in reverse. Tests add local services after the registry exists and
// still expect them to count.
class ActorInfoDbTest : public ::testing::Test {
protected:
    pelmo::test::FakeLocalServices localServices;
    ActorInfoDb db{localServices};
};

TEST_F(ActorInfoDbTest, KnownActorIdIsReplacedInPlaceAndTheLaterArrivalWins)
{
    // The last argument is the sequence number, here 3 and then 4 for the second actor.
    db.updateActorInfo(actorRecord("77-3", "M_Camera", true, "front", "", 3), kDomain);
    db.updateActorInfo(actorRecord("77-4", "M_Camera", true, "rear", "", 4), kDomain);

    // an announcement of 77-3 with a smaller sequence number arrives later: it still wins
    pelmo_intern::ActorInfo later = actorRecord("77-3", "M_Camera", true, "front", "", 1);
    later.isWriting(true);
    later.openWriters({"ReportStatus"});
    db.updateActorInfo(later, kDomain);

    const std::vector<ActorInfo> services = db.findActorInfo("M_Camera", true, kDomain);
    // 77-3 was updated last but keeps its first place: replacing an entry does not move it.
    ASSERT_EQ(ids(services), (std::vector<std::string>{"77-3", "77-4"}));
    EXPECT_TRUE(services[0].isWriting);
    EXPECT_EQ(services[0].openWriters, std::vector<std::string>{"ReportStatus"});
    EXPECT_EQ(db.findActorInfo("77-3").size(), 1u);
}

TEST_F(ActorInfoDbTest, QueriesSelectByModuleSideDomainAndName)
{
    db.updateActorInfo(actorRecord("77-1", "M_Camera", true, "front"), kDomain);
    db.updateActorInfo(actorRecord("77-2", "M_Camera", false, "front", "77-2"), kDomain);
    db.updateActorInfo(actorRecord("77-3", "M_Camera", true, "rear"), kDomain);
    db.updateActorInfo(actorRecord("77-4", "M_Gun", true, "front"), kDomain);

    EXPECT_EQ(ids(db.findActorInfo("M_Camera", true, kDomain)), (std::vector<std::string>{"77-1", "77-3"}));
    EXPECT_EQ(ids(db.findActorInfo("M_Camera", false, kDomain)), (std::vector<std::string>{"77-2"}));
    EXPECT_EQ(ids(db.findActorInfo("M_Camera", true, kDomain, "rear")), (std::vector<std::string>{"77-3"}));
    // A query by configuration selects on the same four values as the named query.
    EXPECT_EQ(ids(db.findActorInfo(ActorConfiguration("M_Gun", true, kDomain, "front"))),
              (std::vector<std::string>{"77-4"}));
    EXPECT_TRUE(db.findActorInfo("M_Camera", true, kDomain + 1).empty());
    EXPECT_TRUE(db.hasService("M_Camera", kDomain, "front"));
    // a client is no service
    EXPECT_FALSE(db.hasService("M_Camera", kDomain, "nowhere"));
    EXPECT_TRUE(db.findActorInfo("77-9").empty());
}

TEST_F(ActorInfoDbTest, EntriesCarryTheRegistryDomainWhateverTheAnnouncementSaid)
{
    // The record itself says domain 3, while the registry is told 7. The value passed to the
    // update wins, so the entry is found under 7 and not under 3.
    db.updateActorInfo(actorRecord("77-1", "M_Camera", true, "front", "", 1, 3), kDomain);
    EXPECT_TRUE(db.findActorInfo("M_Camera", true, 3).empty());
    const std::vector<ActorInfo> found = db.findActorInfo("M_Camera", true, kDomain);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].config.domain, kDomain);
}

TEST_F(ActorInfoDbTest, OnlyTheAsteriskIsRefusedByNamedQueries)
{
    db.updateActorInfo(actorRecord("77-1", "M_Camera", true, "front-left"), kDomain);
    EXPECT_EQ(db.findActorInfo("M_Camera", true, kDomain, "front-left").size(), 1u);
    EXPECT_TRUE(db.hasService("M_Camera", kDomain, "front-left"));

    EXPECT_THROW(db.findActorInfo("M_Camera", true, kDomain, "a*b"), std::logic_error);
    EXPECT_THROW(db.hasService("M_Camera", kDomain, "*"), std::logic_error);
    // The name has to be refused before any waiting starts. No such service is ever entered here,
    // so a call that waited would hang the test.
    EXPECT_THROW(db.waitForService("M_Camera", kDomain, "*"), std::logic_error);
}

TEST_F(ActorInfoDbTest, AnnouncementWithAsteriskStaysButDoesNotSpoilLaterQueries)
{
    // The exception comes after the entry has been stored. A caller that catches it must not
    // assume the registry is unchanged; the query below still lists 99-1 first.
    EXPECT_THROW(db.updateActorInfo(actorRecord("99-1", "M_Camera", true, "a*b"), kDomain), std::logic_error);
    db.updateActorInfo(actorRecord("77-1", "M_Camera", true, "front"), kDomain);

    EXPECT_EQ(ids(db.findActorInfo("M_Camera", true, kDomain)), (std::vector<std::string>{"99-1", "77-1"}));
    EXPECT_EQ(db.findActorInfo("M_Camera", true, kDomain)[0].config.serviceName, "a*b");
    // Removal needs the actor id only, so the refused service name does not get in its way.
    db.removeActorInfo(keyOnly("99-1"), kDomain);
    EXPECT_EQ(ids(db.findActorInfo("M_Camera", true, kDomain)), (std::vector<std::string>{"77-1"}));
}

TEST_F(ActorInfoDbTest, SecondServiceOfAnotherProcessOnlyWarns)
{
    pelmo::test::LogCapture log;
    db.updateActorInfo(actorRecord("77-1", "M_Camera", true, "front"), kDomain);
    // No local service is registered with the fake, so this process is not accountable for the
    // conflict. The update logs, does not throw, and both entries stay.
    db.updateActorInfo(actorRecord("88-1", "M_Camera", true, "front"), kDomain);

    EXPECT_TRUE(log.contains("service twice ignored - local process not accountable for it:  "
                             "(M_Camera::Service, 7, \"front\")"))
        << pelmo::test::logText(log);
    EXPECT_EQ(ids(db.findActorInfo("M_Camera", true, kDomain, "front")), (std::vector<std::string>{"77-1", "88-1"}));
}

TEST_F(ActorInfoDbTest, ClientsOfOneConfigurationAreNoConflict)
{
    pelmo::test::LogCapture log;
    // Even a local client configuration must not trigger the conflict check. For a service, the
    // same setup is the fatal case tested next.
    localServices.add(ActorConfiguration("M_Camera", false, kDomain, "front"));
    db.updateActorInfo(actorRecord("77-1", "M_Camera", false, "front", "77-1"), kDomain);
    db.updateActorInfo(actorRecord("77-2", "M_Camera", false, "front", "77-2"), kDomain);
    EXPECT_EQ(db.findActorInfo("M_Camera", false, kDomain, "front").size(), 2u);
    EXPECT_FALSE(log.contains("service twice")) << pelmo::test::logText(log);
    EXPECT_FALSE(log.contains("conflicting")) << pelmo::test::logText(log);
}

TEST_F(ActorInfoDbTest, SecondServiceOfALocalConfigurationIsFatalAfterThePause)
{
    pelmo::test::LogCapture log;
    // This entry makes the process accountable: a second service under this configuration now
    // throws where it would otherwise only be logged.
    localServices.add(ActorConfiguration("M_Camera", true, kDomain, "front"));
    db.updateActorInfo(actorRecord("77-1", "M_Camera", true, "front"), kDomain);

    const std::string expected = "This process contains one of the conflicting services (M_Camera::Service, 7, \"front\").";
    const auto start = std::chrono::steady_clock::now();
    try {
        db.updateActorInfo(actorRecord("88-1", "M_Camera", true, "front"), kDomain);
        FAIL() << "no exception";
    } catch (const std::logic_error& e) {
        // One side is a std::string, so this compares the text and not the pointers.
        EXPECT_EQ(e.what(), expected);
    }
    // The update must hold its caller for at least 1.9 seconds before the exception gets out, so
    // callers have to expect a blocked thread.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1900));
    EXPECT_TRUE(log.contains(expected)) << pelmo::test::logText(log);

    // the new entry stays, and the registry goes on
    EXPECT_EQ(db.findActorInfo("M_Camera", true, kDomain, "front").size(), 2u);
    db.removeActorInfo(keyOnly("88-1"), kDomain);
    db.updateActorInfo(actorRecord("77-2", "M_Camera", true, "rear"), kDomain);
    EXPECT_EQ(ids(db.findActorInfo("M_Camera", true, kDomain)), (std::vector<std::string>{"77-1", "77-2"}));
}

// A key-only notice does not tell whether a client or a service has left, so the name is kept in
// either case, as for the service 77-2. The full record for 77-3 marks it as a service, and its
// lookup then gives an empty string, just as for an id that was never seen.
TEST_F(ActorInfoDbTest, RemovalKeepsTheClientNameOfKeyOnlyNotices)
{
    db.updateActorInfo(actorRecord("77-1", "M_Camera", false, "front", "operator console"), kDomain);
    db.updateActorInfo(actorRecord("77-2", "M_Camera", true, "front", "odd service name"), kDomain);
    db.updateActorInfo(actorRecord("77-3", "M_Camera", true, "rear", "kept only for notices"), kDomain);
    EXPECT_EQ(db.clientActorId2clientName("77-1"), "operator console");

    db.removeActorInfo(keyOnly("77-1"), kDomain);
    db.removeActorInfo(keyOnly("77-2"), kDomain);
    // a full service record says which side it is, so no name is kept for it
    db.removeActorInfo(actorRecord("77-3", "M_Camera", true, "rear"), kDomain);

    EXPECT_TRUE(db.findActorInfo("M_Camera", false, kDomain).empty());
    EXPECT_TRUE(db.findActorInfo("M_Camera", true, kDomain).empty());
    EXPECT_EQ(db.clientActorId2clientName("77-1"), "operator console");
    EXPECT_EQ(db.clientActorId2clientName("77-2"), "odd service name");
    EXPECT_EQ(db.clientActorId2clientName("77-3"), "");
    EXPECT_EQ(db.clientActorId2clientName("never-seen"), "");

    // removing an unknown actor id changes nothing
    db.updateActorInfo(actorRecord("77-4", "M_Camera", true, "front"), kDomain);
    db.removeActorInfo(keyOnly("77-9"), kDomain);
    EXPECT_EQ(db.findActorInfo("M_Camera", true, kDomain).size(), 1u);
}

// An actor id that leaves and comes back is a new arrival: it takes its place at the end and
// is found by every query under what it announces now, under nothing it announced before.
TEST_F(ActorInfoDbTest, AnActorRemovedAndAnnouncedAgainIsFoundAsItIsNow)
{
    db.updateActorInfo(actorRecord("77-1", "M_Camera", true, "front"), kDomain);
    db.updateActorInfo(actorRecord("77-2", "M_Camera", true, "rear"), kDomain);
    db.updateActorInfo(actorRecord("77-3", "M_Camera", false, "front", "console"), kDomain);

    db.removeActorInfo(keyOnly("77-1"), kDomain);
    // The id returns under the name "left". It is appended behind 77-2, and a lookup by its former
    // name "front" must no longer reach it.
    db.updateActorInfo(actorRecord("77-1", "M_Camera", true, "left"), kDomain);
    EXPECT_EQ(ids(db.findActorInfo("M_Camera", true, kDomain)), (std::vector<std::string>{"77-2", "77-1"}));
    EXPECT_TRUE(db.findActorInfo("M_Camera", true, kDomain, "front").empty());
    EXPECT_EQ(ids(db.findActorInfo("M_Camera", true, kDomain, "left")), (std::vector<std::string>{"77-1"}));
    EXPECT_EQ(ids(db.findActorInfo("77-1")), (std::vector<std::string>{"77-1"}));

    // a known id that announces another name moves to it and keeps its place
    db.updateActorInfo(actorRecord("77-2", "M_Camera", true, "back"), kDomain);
    EXPECT_TRUE(db.findActorInfo("M_Camera", true, kDomain, "rear").empty());
    EXPECT_EQ(ids(db.findActorInfo("M_Camera", true, kDomain, "back")), (std::vector<std::string>{"77-2"}));
    // 77-2 changed its name while registered, so it stays ahead of 77-1, unlike an actor that was
    // removed and came back.
    EXPECT_EQ(ids(db.findActorInfo("M_Camera", true, kDomain)), (std::vector<std::string>{"77-2", "77-1"}));

    // a client back under a new name is known by it, and leaves it behind when it goes again
    db.removeActorInfo(keyOnly("77-3"), kDomain);
    db.updateActorInfo(actorRecord("77-3", "M_Camera", false, "front", "new console"), kDomain);
    EXPECT_EQ(db.clientActorId2clientName("77-3"), "new console");
    db.removeActorInfo(keyOnly("77-3"), kDomain);
    // After the second removal the kept name is the latest one; the earlier "console" must not
    // reappear.
    EXPECT_EQ(db.clientActorId2clientName("77-3"), "new console");
    EXPECT_TRUE(db.findActorInfo("77-3").empty());
    EXPECT_TRUE(db.findActorInfo("M_Camera", false, kDomain).empty());
}

// A mark taken before a look tells the entries that came under a configuration after it, also
// those gone again since; an announcement of a known actor id that stays under its
// configuration is no new entry.
TEST_F(ActorInfoDbTest, EntriesSinceAMarkAreToldPerConfigurationAlsoOnceRemoved)
{
    const ActorConfiguration front("M_Camera", true, kDomain, "front");
    const ActorConfiguration rear("M_Camera", true, kDomain, "rear");
    db.updateActorInfo(actorRecord("77-1", "M_Camera", true, "front"), kDomain);
    // Taken after 77-1 has entered, so that entry lies before the mark and does not count.
    const uint64_t mark = db.entries();
    EXPECT_FALSE(db.isEnteredSince(front, mark));

    pelmo_intern::ActorInfo update = actorRecord("77-1", "M_Camera", true, "front");
    update.isWriting(true);
    db.updateActorInfo(update, kDomain);
    db.removeActorInfo(keyOnly("77-1"), kDomain);
    db.updateActorInfo(actorRecord("77-2", "M_Camera", false, "front", "console"), kDomain);
    db.updateActorInfo(actorRecord("77-3", "M_Camera", true, "front"), kDomain, {});
    db.removeActorInfo(keyOnly("77-3"), kDomain);
    // 77-1 was only updated in place and then removed. What counts is 77-3, which entered after
    // the mark and has already gone again.
    EXPECT_TRUE(db.isEnteredSince(front, mark)) << "an entry removed again since the mark";
    EXPECT_FALSE(db.isEnteredSince(rear, mark));
    EXPECT_FALSE(db.isEnteredSince(ActorConfiguration("M_Camera", true, kDomain + 1, "front"), mark));
    // Service and client side are told apart: this answer comes from the client 77-2, which
    // entered under the same name.
    EXPECT_TRUE(db.isEnteredSince(ActorConfiguration("M_Camera", false, kDomain, "front"), mark));

    // a known id that moves to another name is a new entry there
    const uint64_t later = db.entries();
    EXPECT_FALSE(db.isEnteredSince(front, later));
    // 77-2 was a client named "front" and now announces a service named "rear". The id is known
    // but the configuration is new, so it counts as an entry for "rear" and leaves the answer for
    // "front" unchanged.
    db.updateActorInfo(actorRecord("77-2", "M_Camera", true, "rear"), kDomain);
    EXPECT_TRUE(db.isEnteredSince(rear, later));
    EXPECT_FALSE(db.isEnteredSince(front, later));
}

// Removals close gaps in the list: every actor still registered must keep resolving to its
// own name, and every removed one to the name it had.
TEST_F(ActorInfoDbTest, ClientNamesSurviveTheRemovalOfTheirNeighbours)
{
    constexpr int kClients = 12;
    const auto id = [](int i) { return "77-" + std::to_string(i); };
    const auto name = [](int i) { return "console " + std::to_string(i); };
    for (int i = 0; i < kClients; ++i) {
        db.updateActorInfo(actorRecord(id(i), "M_Camera", false, "front", name(i)), kDomain);
    }
    // Removes 0, 3, 6 and 9 of the twelve. With each removal the entries behind it move up, so any
    // stored position that is not adjusted would lead to a neighbour's name.
    for (int i = 0; i < kClients; i += 3) {
        db.removeActorInfo(keyOnly(id(i)), kDomain);
    }
    for (int i = 0; i < kClients; ++i) {
        // Checked for every id: the registered ones must answer from their entry, the removed ones
        // from the name kept for them.
        EXPECT_EQ(db.clientActorId2clientName(id(i)), name(i)) << id(i);
        EXPECT_EQ(db.findActorInfo(id(i)).size(), i % 3 == 0 ? 0u : 1u) << id(i);
    }
    // Four of the twelve are gone, and 12 * 2 / 3 gives the remaining 8.
    EXPECT_EQ(db.findActorInfo("M_Camera", false, kDomain, "front").size(), static_cast<std::size_t>(kClients * 2 / 3));
}

// The entries of one module and domain come back in the order they arrived, whatever else
// arrived between them and whatever their names.
TEST_F(ActorInfoDbTest, ServicesOfOneModuleAndDomainAreFoundInArrivalOrder)
{
    pelmo::test::LogCapture log;
    db.updateActorInfo(actorRecord("77-1", "M_Camera", true, "front"), kDomain);
    db.updateActorInfo(actorRecord("77-2", "M_Gun", true, "front"), kDomain);
    db.updateActorInfo(actorRecord("77-3", "M_Camera", false, "front", "77-3"), kDomain);
    db.updateActorInfo(actorRecord("77-4", "M_Camera", true, "rear"), kDomain);
    db.updateActorInfo(actorRecord("88-1", "M_Camera", true, "front"), kDomain);
    // Same module, side and name as 77-1, but in the next domain, so it is neither a conflict nor
    // part of the results for kDomain.
    db.updateActorInfo(actorRecord("77-5", "M_Camera", true, "front"), kDomain + 1);

    EXPECT_EQ(ids(db.findActorInfo("M_Camera", true, kDomain)), (std::vector<std::string>{"77-1", "77-4", "88-1"}));
    EXPECT_EQ(ids(db.findActorInfo("M_Camera", true, kDomain, "front")), (std::vector<std::string>{"77-1", "88-1"}));
    EXPECT_EQ(ids(db.findActorInfo("M_Camera", true, kDomain + 1)), (std::vector<std::string>{"77-5"}));
    // Only 88-1 repeats a configuration, so exactly one warning is due. The count is read before
    // 77-1 is removed and announced again below, which puts two services under one name once more.
    EXPECT_EQ(log.count("service twice ignored"), 1u) << pelmo::test::logText(log);

    // a domain beyond the stored octet matches nothing, not its low bits
    EXPECT_TRUE(db.findActorInfo("M_Camera", true, kDomain + 256).empty());
    EXPECT_TRUE(db.findActorInfo("M_Camera", true, kDomain - 256).empty());

    db.removeActorInfo(keyOnly("77-1"), kDomain);
    db.updateActorInfo(actorRecord("77-1", "M_Camera", true, "front"), kDomain);
    // On its return 77-1 lines up behind 88-1. The query by name must show this new order as well,
    // not just the query by module.
    EXPECT_EQ(ids(db.findActorInfo("M_Camera", true, kDomain, "front")), (std::vector<std::string>{"88-1", "77-1"}));
    EXPECT_EQ(ids(db.findActorInfo(ActorConfiguration("M_Camera", true, kDomain, "front"))),
              (std::vector<std::string>{"88-1", "77-1"}));
}

TEST_F(ActorInfoDbTest, WaitForServiceReturnsOnceTheServiceIsEntered)
{
    db.updateActorInfo(actorRecord("77-1", "M_Camera", true, "front"), kDomain);
    db.waitForService("M_Camera", kDomain, "front");  // already there: at once

    // The async policy gives the wait a thread of its own, so the updates below can run while it
    // blocks.
    auto waiter = std::async(std::launch::async, [this] { db.waitForService("M_Camera", kDomain, "rear"); });
    // entries that do not match wake the waiter without ending its wait
    db.updateActorInfo(actorRecord("77-2", "M_Camera", false, "rear", "77-2"), kDomain);
    db.updateActorInfo(actorRecord("77-3", "M_Gun", true, "rear"), kDomain);
    // Neither entry fits: 77-2 is a client and 77-3 belongs to another module. The timeout shows
    // that the wait is still going on.
    EXPECT_EQ(waiter.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);

    db.updateActorInfo(actorRecord("77-4", "M_Camera", true, "rear"), kDomain);
    // The long limit only bounds a failing run; normally the waiter ends soon after the matching
    // entry.
    ASSERT_EQ(waiter.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    // Rethrows here an exception that ended the waiter, which would otherwise go unnoticed.
    waiter.get();
}

TEST(ActorInfoConversion, CopiesFieldByFieldWithoutTheSessionIdAndSequence)
{
    // The last two arguments are the sequence number 5 and the domain 9. Only the domain reappears
    // in the converted value.
    pelmo_intern::ActorInfo record = actorRecord("77-5", "M_Camera", false, "a*b", "console", 5, 9);
    record.isReading(true);
    record.openReaders({"ReportStatus"});
    record.isWriting(true);
    record.openWriters({"CmdZoom", "CmdFocus"});

    // This conversion takes "a*b" as it stands, so an announced name can always be shown to the
    // user.
    const ActorInfo info = pelmo::actors::actorInfoToActorInfo(record);
    EXPECT_EQ(info.config.module, "M_Camera");
    EXPECT_FALSE(info.config.isService);
    EXPECT_EQ(info.config.domain, 9);
    EXPECT_EQ(info.config.serviceName, "a*b");
    EXPECT_EQ(info.actorId, "77-5");
    EXPECT_EQ(info.processId, 4711);
    EXPECT_EQ(info.hostName, "host1");
    EXPECT_EQ(info.procName, "camd");
    EXPECT_TRUE(info.isReading);
    EXPECT_EQ(info.openReaders, std::vector<std::string>{"ReportStatus"});
    EXPECT_TRUE(info.isWriting);
    EXPECT_EQ(info.openWriters, (std::vector<std::string>{"CmdZoom", "CmdFocus"}));
    EXPECT_EQ(info.clientName, "console");

    // the configuration, unlike the user-facing record, refuses the asterisk
    EXPECT_THROW(pelmo::actors::actorInfoToActorConfiguration(record), std::logic_error);
    record.serviceName("front");
    // 200 does not fit a signed octet, where it would read as -56, so the comparison also checks
    // that the domain is treated as unsigned.
    record.domain(200);
    EXPECT_EQ(pelmo::actors::actorInfoToActorConfiguration(record), ActorConfiguration("M_Camera", false, 200, "front"));
}

}  // namespace
