#pragma once

// What the wide-area scan control tests share: a recorder of what reaches a program, and the
// wait for a writer to meet its reader.

#include "korvan/api/WideAreaScanCtrl.hpp"
#include "korvan/dds/vendor/WideAreaScanCtrlTraits.hpp"
#include "korvan/impl/WideAreaScanCtrl.hpp"

#include "pelmo/actors/SessionImpl.hpp"
#include "pelmo/actors/SimpleActor.hpp"

#include <WaitUntil.hpp>

#include <algorithm>
#include <mutex>
#include <sstream>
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
        return pelmo::test::waitUntil([&] { return has(line); });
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

template <typename T>
std::string text(const T& value)
{
    std::ostringstream os;
    os << value;
    return os.str();
}

// The actor of an endpoint made on `session`, found by its identity.
inline pelmo::actors::SimpleActorPtr actorOf(const std::shared_ptr<pelmo::actors::Session>& session,
                                             const std::string& serviceName, bool isService)
{
    return pelmo::actors::SessionImpl::getSessionImpl(*session)->findActor(serviceName, isService,
                                                                           "M_WideAreaScanCtrl");
}

// Waits until the actor's writer of T has met a reader (making the writer when missing), so
// that a volatile sample written next is not lost.
template <typename T>
bool waitForReader(const pelmo::actors::SimpleActorPtr& actor)
{
    return pelmo::test::waitUntil([&] {
        auto writer = actor->topicPoolWrite().writer<T>();
        return writer && writer->connectState().isConnected();
    });
}

}  // namespace korvan::test
