#include "pelmo/idls/vendor/ActorInfo.hpp"
#include "pelmo/idls/vendor/TestTopic.hpp"

#include "ActorInfoRecord.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

template <typename T>
std::string printed(const T& value)
{
    std::ostringstream os;
    os << value;
    return os.str();
}

TEST(ActorInfoText, FreshServiceActorPrintsEmptyListsAndClientName)
{
    EXPECT_EQ(printed(pelmo::test::actorRecord("77-1", "M_Camera", true, "front", "", 1, 65)),
              "[actorId: 77-1, session: [sessionId: 77, process: [processId: 4711, hostName: host1, "
              "procName: camd]], sequenceId: 1, serviceName: front, domain: 65, isService: 1, "
              "moduleName: M_Camera, isReading: 0, openReaders: [], isWriting: 0, openWriters: [], "
              "clientName: ]");
}

TEST(ActorInfoText, ClientPrintsItsListsAndClientName)
{
    pelmo_intern::ActorInfo record = pelmo::test::actorRecord("77-3", "M_Gun", false, "", "77-3", 3, 1);
    record.isReading(true);
    record.openReaders({"ReportStatus", "EventFired"});
    record.isWriting(true);
    record.openWriters({"CmdFire"});
    EXPECT_EQ(printed(record),
              "[actorId: 77-3, session: [sessionId: 77, process: [processId: 4711, hostName: host1, "
              "procName: camd]], sequenceId: 3, serviceName: , domain: 1, isService: 0, moduleName: M_Gun, "
              "isReading: 1, openReaders: [ReportStatus, EventFired], isWriting: 1, openWriters: [CmdFire], "
              "clientName: 77-3]");
}

TEST(ActorInfoText, KeyOnlyNoticePrintsDefaults)
{
    EXPECT_EQ(printed(pelmo::test::keyOnly("77-9")),
              "[actorId: 77-9, session: [sessionId: , process: [processId: 0, hostName: , procName: ]], "
              "sequenceId: 0, serviceName: , domain: 0, isService: 0, moduleName: , isReading: 0, "
              "openReaders: [], isWriting: 0, openWriters: [], clientName: ]");
}

TEST(ActorInfoText, TestTopicsPrintIdAndValue)
{
    EXPECT_EQ(printed(pelmo_intern::TestTopic(3, -4)), "[id: 3, val: -4]");
    EXPECT_EQ(printed(pelmo_intern::TestTopic2(0, 7)), "[id: 0, val: 7]");
}

}  // namespace
