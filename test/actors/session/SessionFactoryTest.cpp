/*
 * Checks that the factory shares one session per domain and kind for as long as someone holds it,
 * and that its entry goes with the last holder. The factory is one object for the whole process,
 * so a session still held after one test would show up in another's isClean() check. Sessions are
 * told apart by pointer and session id, their dispatchers by counting named threads.
 */
#include "TestEnv.hpp"
#include "WaitUntil.hpp"

#include "pelmo/actors/SessionFactory.hpp"
#include "pelmo/actors/SessionImpl.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>

namespace {

using pelmo::actors::SessionFactory;
using pelmo::actors::SessionImpl;

int domain()
{
    return pelmo::test::testDomain();
}

// How many threads of this process carry the name.
int threadsNamed(const std::string& name)
{
    int count = 0;
    // Linux lists one directory per thread here, and its comm file holds at most 15 characters of
    // the name. "pelmo.dsp" plus a three-digit domain makes 12, so nothing is cut off.
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string threadName;
        std::getline(comm, threadName);
        count += threadName == name ? 1 : 0;
    }
    return count;
}

TEST(SessionFactory, HandsOutOneSessionPerDomainAndKindWhileItIsHeld)
{
    SessionFactory& factory = SessionFactory::instance();
    EXPECT_TRUE(factory.isClean());

    auto first = factory.getSession(domain());
    auto second = factory.getSession(domain());
    auto monitor = factory.getMonitorSession(domain());
    EXPECT_EQ(first, second);
    EXPECT_EQ(monitor, factory.getMonitorSession(domain()));
    EXPECT_NE(SessionImpl::getSessionImpl(*first), SessionImpl::getSessionImpl(*monitor));
    EXPECT_NE(SessionImpl::getSessionImpl(*first)->dispatcher(), SessionImpl::getSessionImpl(*monitor)->dispatcher());
    EXPECT_EQ(threadsNamed("pelmo.dsp" + std::to_string(domain())), 2);
    EXPECT_FALSE(factory.isClean());

    const std::string firstId = first->sessionId();
    // `second` is the same session, so the entry must outlast this release.
    first.reset();
    EXPECT_FALSE(factory.isClean());
    second.reset();
    monitor.reset();
    EXPECT_TRUE(factory.isClean());
    EXPECT_EQ(threadsNamed("pelmo.dsp" + std::to_string(domain())), 0);

    auto renewed = factory.getSession(domain());
    EXPECT_NE(renewed->sessionId(), firstId);
}

TEST(SessionFactory, ASessionMadeWhileTheOldOneIsReleasedKeepsItsEntry)
{
    SessionFactory& factory = SessionFactory::instance();
    auto old = factory.getSession(domain());
    const std::string oldId = old->sessionId();

    // The release shuts the old session down on its own thread; the factory mutex is free
    // meanwhile, so a new session can be had at once.
    auto released = std::async(std::launch::async, [&] { old.reset(); });
    std::shared_ptr<pelmo::actors::Session> fresh;
    while (!fresh) {
        // Until the old session is gone this may return it once more; that hold ends with the
        // iteration, so this thread can turn out to be its last holder.
        auto session = factory.getSession(domain());
        if (session->sessionId() != oldId) {
            fresh = session;
        }
    }
    // Only after the old session's end is over can the checks below show that it left the new
    // entry alone.
    released.get();
    EXPECT_EQ(factory.getSession(domain()), fresh);
    EXPECT_FALSE(factory.isClean());
    fresh.reset();
    EXPECT_TRUE(factory.isClean());
}

TEST(SessionFactory, AFailedSessionLeavesNothingBehind)
{
    SessionFactory& factory = SessionFactory::instance();
    // 233 is one above 232, the highest domain the DDS layer takes, so construction throws.
    EXPECT_THROW(factory.getSession(233), std::logic_error);
    EXPECT_TRUE(factory.isClean());
}

}  // namespace
