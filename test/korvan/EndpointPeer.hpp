#pragma once

// What the end-to-end tests of the modules share: a recorder of what reaches a program, the
// sender of the sample being handled, the endpoint actors and the waits for a peer and for a
// writer to meet its reader.

#include "TextOf.hpp"

#include "pelmo/actors/CallbackInfo.hpp"
#include "pelmo/actors/Session.hpp"
#include "pelmo/actors/SessionImpl.hpp"
#include "pelmo/actors/SimpleActor.hpp"

#include <PeerProcess.hpp>
#include <WaitUntil.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace korvan::test {

// Lines of what arrived, in arrival order; safe to read while the dispatcher writes.
class Lines {
public:
    void add(const std::string& line)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.push_back(line);
    }
    std::vector<std::string> all() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }
    bool has(const std::string& line) const
    {
        const auto lines = all();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    bool waitFor(const std::string& line) const
    {
        return pelmo::test::waitUntil([&] { return has(line); }, std::chrono::seconds(30));
    }
    std::size_t countStarting(const std::string& start) const
    {
        const auto lines = all();
        return static_cast<std::size_t>(std::count_if(
            lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; }));
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

// " from <sending actor> op <operation>" of the sample being handled on this thread.
inline std::string origin()
{
    const pelmo::actors::CallbackInfo info = pelmo::actors::CallbackInfo::current();
    return " from " + info.sendingActor + " op " + info.operationName;
}

// Records one report of an operation with a trailing IsRemoved, with its sender.
inline void recordRemovable(Lines& lines, const std::string& what, bool isRemoved)
{
    lines.add(what + (isRemoved ? " removed" : " kept") + origin());
}

inline pelmo::actors::SimpleActorPtr actorOf(const std::shared_ptr<pelmo::actors::Session>& session,
                                             const std::string& serviceName, bool isService,
                                             const std::string& module)
{
    return pelmo::actors::SessionImpl::getSessionImpl(*session)->findActor(serviceName, isService, module);
}

// Whether the actor's writer of T (made when missing) meets a reader within `timeout`:
// commands are volatile, so one written before the match is lost.
template <typename T>
bool waitForReader(const pelmo::actors::SimpleActorPtr& actor,
                   std::chrono::milliseconds timeout = std::chrono::seconds(30))
{
    return pelmo::test::waitUntil([&] {
        auto writer = actor->topicPoolWrite().template writer<T>();
        return writer && writer->connectState().isConnected();
    }, timeout);
}

// A volatile sample whose writer is made with the first one may come before the receiver's
// reader has met that writer: repeat `send` until `arrived` holds.
inline bool sendUntil(const std::function<bool()>& arrived, const std::function<void()>& send)
{
    return pelmo::test::waitUntil([&] {
        send();
        return pelmo::test::waitUntil(arrived, std::chrono::milliseconds(500));
    }, std::chrono::seconds(30), std::chrono::milliseconds(1));
}

// What follows `word` in the first line of the peer that begins with it, such as the actor id
// after "ready ".
inline std::string lineAfter(pelmo::test::PeerProcess& peer, const std::string& word)
{
    std::string rest;
    EXPECT_TRUE(pelmo::test::waitUntil([&] {
        for (const auto& line : peer.lines()) {
            if (line.rfind(word, 0) == 0) {
                rest = line.substr(word.size());
                return true;
            }
        }
        return false;
    }, std::chrono::seconds(30))) << ::testing::PrintToString(peer.lines());
    return rest;
}

}  // namespace korvan::test
