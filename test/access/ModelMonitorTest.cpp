/*
 * Runs a monitor against the test domain and checks its per-module topic counts and the lines it
 * logs. Starting a module is what records the count of the one before it, so a test starts one
 * more module before it expects a count. The log members are read after doRun has returned, in
 * write mode and in read mode alike.
 */
#include "AccessFixture.hpp"

#include "pelmo/access/ModelMonitor.hpp"
#include "pelmo/base/Config.hpp"

using namespace access_test;
using pelmo::utils::log::Level;
using pelmo::test::waitUntil;

namespace {

class ModelMonitorTest : public ::testing::Test {
protected:
    std::unique_ptr<pelmo::access::ModelMonitor> monitor(bool isWrite)
    {
        return std::make_unique<pelmo::access::ModelMonitor>(m_config, isWrite, true, "[mon] ",
                                                             pelmo::test::testDomain(), qosIn("P1"), rmodelNames());
    }

    // Captures from before a test body makes its monitor, so lines logged by the constructor are
    // held too.
    LogLines m_log;
    pelmo::base::Config m_config;
};

TEST_F(ModelMonitorTest, CountsPerModuleCloseOnlyWhenTheNextModuleStarts)
{
    auto mon = monitor(true);
    mon->addTopic<ReportState>();  // before any module: counted for "undefined", never recorded
    mon->startModule("M_A");
    mon->addTopic<CmdGo>();
    mon->addTopic<LooseReport>();
    mon->addTopic<CmdGo>();  // already there: not counted again
    mon->startModule("M_B");
    mon->addTopic<OtherReport>();
    mon->startModule("M_A");
    mon->addTopic<ReportState>();  // already made before the first module
    mon->startModule("M_C");
    mon->addTopic<OtherReport>();  // the last module is open and stays uncounted

    // The second run of M_A closes with 0 and replaces the 2 of its first run, while the total
    // keeps both: 2 + 1 + 0 = 3.
    EXPECT_EQ(mon->counts(), (std::map<std::string, int>{{"M_A", 0}, {"M_B", 1}}));
    EXPECT_EQ(mon->total(), 3);
}

TEST_F(ModelMonitorTest, WriteModeReportsAndReturnsWithoutListening)
{
    auto mon = monitor(true);
    mon->doRun();
    EXPECT_TRUE(m_log.has(Level::Info, {"[mon] ", "domain ", std::to_string(pelmo::test::testDomain()), ": created ",
                                        "0", " dds-", "writers", "{}"}));
    EXPECT_TRUE(m_log.has(Level::Info, {"[mon] ", "now waiting for Ctrl-C, then exiting"}));
    EXPECT_FALSE(m_log.has(Level::Info, {"now listening ..."}));
}

TEST_F(ModelMonitorTest, ReadModeListensAfterItsReport)
{
    auto mon = monitor(false);
    mon->startModule("M_Test");
    mon->addTopic<ReportState>();
    // Closes M_Test; without it the report below would lack "M_Test:1".
    mon->startModule("end");
    pelmo::access::Participant participant(pelmo::test::testDomain(), true);
    pelmo::access::TopicPoolWrite writes(participant, qosIn("P1"), rmodelNames());
    // Written before doRun, so the last check shows that a sample older than the listening still
    // arrives.
    writes.writeUnconnectedOk(ReportState{1, 5});

    mon->doRun();
    EXPECT_TRUE(m_log.has(Level::Info, {"[mon] ", ": created ", "1", " dds-", "readers", "{M_Test:1}"}));
    EXPECT_TRUE(m_log.has(Level::Info, {"[mon] ", "now listening ..."}));
    EXPECT_TRUE(m_log.waitFor(Level::Info, {"[mon] ", "received: ", "[id: 1, val: 5]"}));
}

}  // namespace
