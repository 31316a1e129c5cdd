/*
 * Pins down the value behaviour of ActorConfiguration and ActorInfo: which service names are
 * refused, how values are ordered and how they print. The ordering matters because configurations
 * serve as map keys, so it is checked in both directions and against equality. The printed forms
 * are compared character by character through one streaming helper.
 */
#include "pelmo/actors/ActorConfiguration.hpp"
#include "pelmo/actors/ActorInfo.hpp"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

using pelmo::actors::ActorConfiguration;
using pelmo::actors::ActorInfo;

template <typename T>
std::string printed(const T& value)
{
    std::ostringstream os;
    os << value;
    return os.str();
}

// Both lists are filled whatever the flags say, so the printing tests can show that the flags
// decide what appears. The last value is the client name, which must never turn up in the output.
ActorInfo makeInfo(bool isReading, bool isWriting)
{
    return ActorInfo{ActorConfiguration("M_Camera", true, 3, "front"),
                     "1234-2",
                     4711,
                     "host1",
                     "camd",
                     isReading,
                     {"CmdZoom", "CmdFocus"},
                     isWriting,
                     {"ReportStatus"},
                     "not printed"};
}

// The check sits in the constructor and throws std::logic_error. An empty service name is allowed.
TEST(ActorConfiguration, RefusesAnAsteriskButNotOtherCharacters)
{
    EXPECT_THROW(ActorConfiguration("M_Camera", true, 1, "a*b"), std::logic_error);
    EXPECT_NO_THROW(ActorConfiguration("M_Camera", true, 1, "front-left"));
    EXPECT_NO_THROW(ActorConfiguration("M_Camera", true, 1, ""));
}

// In neighbouring rows the later fields often point the other way, which proves the precedence:
// the first row has domain 9 and name "z", yet sorts before the client with domain 0 and name "a",
// because services come first.
TEST(ActorConfiguration, OrdersByModuleThenServicesFirstThenDomainThenName)
{
    // each row: a configuration that must order strictly before the next
    const ActorConfiguration ordered[] = {
        {"M_Camera", true, 9, "z"},
        {"M_Camera", false, 0, "a"},
        {"M_Camera", false, 1, "a"},
        {"M_Camera", false, 1, "b"},
        {"M_Gun", true, 0, ""},
    };
    // Five rows give four neighbouring pairs, and the bound stops before reading past the last
    // row. Each pair is tested both ways, since a strict order may hold in one direction only.
    for (std::size_t i = 0; i + 1 < std::size(ordered); ++i) {
        EXPECT_TRUE(ordered[i] < ordered[i + 1]) << printed(ordered[i]) << " < " << printed(ordered[i + 1]);
        EXPECT_FALSE(ordered[i + 1] < ordered[i]) << printed(ordered[i + 1]);
    }
    const ActorConfiguration same("M_Camera", false, 1, "a");
    EXPECT_FALSE(same < ordered[2]);
    EXPECT_FALSE(ordered[2] < same);
    EXPECT_TRUE(same == ordered[2]);
    EXPECT_FALSE(same == ordered[1]);

    // usable as the key of an ordered map: equal configurations meet on one entry
    std::map<ActorConfiguration, int> byConfig;
    for (const ActorConfiguration& c : ordered) {
        byConfig[c] = 1;
    }
    // This key equals the third row, so the assignment overwrites that entry: the size stays 5 and
    // the value becomes 2.
    byConfig[same] = 2;
    EXPECT_EQ(byConfig.size(), std::size(ordered));
    EXPECT_EQ(byConfig.at(ordered[2]), 2);
}

TEST(ActorConfiguration, PrintsClassDomainAndQuotedServiceName)
{
    // The placeholder for an empty name is printed without quotes, which sets it apart from a real
    // name.
    EXPECT_EQ(printed(ActorConfiguration("M_Camera", false, 3, "")), "(M_Camera::Client, 3, <no-servicename>)");
    EXPECT_EQ(printed(ActorConfiguration("M_Gun", true, 12, "front")), "(M_Gun::Service, 12, \"front\")");
}

TEST(ActorConfiguration, TakesTheIdentityOfAnActorInfoUnchecked)
{
    ActorInfo info = makeInfo(false, false);
    // The asterisk is written into the field afterwards, because makeInfo goes through the
    // constructor that refuses it. Building a configuration from an ActorInfo copies the name
    // without that check.
    info.config.serviceName = "a*b";
    const ActorConfiguration config(info);
    EXPECT_EQ(config.module, "M_Camera");
    EXPECT_TRUE(config.isService);
    EXPECT_EQ(config.domain, 3);
    EXPECT_EQ(config.serviceName, "a*b");
}

TEST(ActorInfo, PrintsOnlyTheListsThatAreOpen)
{
    // The closing bracket is left off so that each expectation can append its own lists.
    const std::string head = "(M_Camera::Service: front, 3 - 1234-2, 4711, host1, camd";
    EXPECT_EQ(printed(makeInfo(false, false)), head + ")");
    EXPECT_EQ(printed(makeInfo(true, false)), head + ", reading: [CmdZoom, CmdFocus])");
    EXPECT_EQ(printed(makeInfo(false, true)), head + ", writing: [ReportStatus])");
    EXPECT_EQ(printed(makeInfo(true, true)), head + ", reading: [CmdZoom, CmdFocus], writing: [ReportStatus])");

    ActorInfo client = makeInfo(true, false);
    client.config.isService = false;
    // The flag stays set while the list is emptied: an open reader side without entries prints
    // "[]" and is not left out.
    client.openReaders.clear();
    EXPECT_EQ(printed(client), "(M_Camera::Client: front, 3 - 1234-2, 4711, host1, camd, reading: [])");
    EXPECT_EQ(static_cast<std::string>(client), printed(client));
}

TEST(ActorInfo, OrdersByConfigurationThenActorId)
{
    ActorInfo a = makeInfo(false, false);
    ActorInfo b = makeInfo(false, false);
    b.actorId = "1234-10";  // string order: "1234-10" < "1234-2"
    EXPECT_TRUE(b < a);
    EXPECT_FALSE(a < b);
    EXPECT_FALSE(a < a);

    ActorInfo client = makeInfo(false, false);
    client.config.isService = false;
    // By id alone "0" would sort before "1234-2". The service still comes first, because the
    // configuration is compared before the id.
    client.actorId = "0";
    EXPECT_TRUE(a < client);
}

}  // namespace
