/*
 * Checks the start-up of the DDS layer: what it logs about its configuration variable, and how
 * creating a participant succeeds or fails. The variable's check speaks once per process, so each
 * case runs in a peer process that prints its findings with a "check:" prefix, and checkLines
 * turns that output back into a list to compare. The participant tests run in the test process
 * itself.
 */
#include "pelmo/access/ConfigLoaderDds.hpp"
#include "pelmo/access/Participant.hpp"
#include "pelmo/access/System.hpp"

#include "LogQueries.hpp"
#include "PeerProcess.hpp"
#include "TestEnv.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using pelmo::access::Participant;
using pelmo::utils::log::Level;

const std::string kUnsetWarning = "The env variable CYCLONEDDS_URI is not set. A wrong network interface may be used. ";

// args: "set" with a value, "empty" or "unset". Runs the check the way the kit does: on the
// first configuration and again on every later one, which must not repeat it.
PELMO_PEER_ROLE(environment_check)
{
    // Must come before the first ConfigLoaderDds, or the line it logs would be missed.
    pelmo::test::LogCapture capture;
    if (args.at(0) == "set") {
        setenv("CYCLONEDDS_URI", args.at(1).c_str(), 1);
    } else if (args.at(0) == "empty") {
        setenv("CYCLONEDDS_URI", "", 1);
    } else {
        unsetenv("CYCLONEDDS_URI");
    }
    pelmo::access::ConfigLoaderDds first;
    pelmo::access::ConfigLoaderDds second;
    pelmo::access::System::instance();
    // Both levels are printed, so a repeated line, or one at the other level, makes the caller's
    // comparison fail.
    for (Level level : {Level::Info, Level::Warn}) {
        for (const auto& line : messagesAt(capture, level)) {
            if (line.find("CYCLONEDDS_URI") != std::string::npos) {
                std::cout << "check:" << pelmo::utils::log::toString(level) << "|" << line << std::endl;
            }
        }
    }
    return 0;
}

std::vector<std::string> checkLines(const std::vector<std::string>& args)
{
    pelmo::test::PeerProcess peer("environment_check", args);
    // Waiting first makes sure the role has printed everything. ASSERT_EQ needs a void function,
    // so a bad exit code is recorded and the lines are still compared.
    EXPECT_EQ(peer.waitForExit(), 0);
    // The default console sink writes to the same output; keep the role's own lines.
    std::vector<std::string> result;
    for (const auto& line : peer.lines()) {
        if (line.rfind("check:", 0) == 0) {
            // Cuts the 6 characters of "check:", so "check:WARN |text" becomes "WARN |text".
            result.push_back(line.substr(6));
        }
    }
    return result;
}

TEST(EnvironmentCheck, NamesTheValueInForceOnce)
{
    const std::string uri = "file:///etc/some dds config.xml";
    EXPECT_EQ(checkLines({"set", uri}), std::vector<std::string>{"INFO |CYCLONEDDS_URI is set to:  " + uri + " "});
}

TEST(EnvironmentCheck, WarnsOnceWhenUnsetOrEmpty)
{
    EXPECT_EQ(checkLines({"unset"}), std::vector<std::string>{"WARN |" + kUnsetWarning});
    // A variable set to an empty value counts as unset.
    EXPECT_EQ(checkLines({"empty"}), std::vector<std::string>{"WARN |" + kUnsetWarning});
}

TEST(Participant, JoinsTheDomainItIsGiven)
{
    const int domain = pelmo::test::testDomain();
    pelmo::test::LogCapture capture;
    Participant participant(domain, true);
    EXPECT_EQ(participant.domain(), domain);
    EXPECT_FALSE(participant.domainParticipant().is_nil());
    EXPECT_EQ(participant.domainParticipant().domain_id(), static_cast<uint32_t>(domain));
    EXPECT_EQ(countAt(capture, Level::Info, "Created Participant on domain  " + std::to_string(domain) + " "), 1);
}

TEST(Participant, RefusedDomainIsFatal)
{
    pelmo::test::LogCapture capture;
    const std::string prefix = "unexpected exception caught while creating dds-participant: ";
    try {
        Participant participant(233, false);
        FAIL() << "no exception";
    } catch (const std::logic_error& e) {
        const std::string text = e.what();
        EXPECT_EQ(text.rfind(prefix, 0), 0u) << text;
        // The text behind the prefix is the cause; the test asks only that there is one, not how
        // it is worded.
        EXPECT_GT(text.size(), prefix.size());
        // The log line carries the exception's text plus a trailing space.
        EXPECT_EQ(countAt(capture, Level::Fatal, text + " "), 1);
    }
    EXPECT_EQ(countAt(capture, Level::Info, "Created Participant"), 0);
}

}  // namespace
