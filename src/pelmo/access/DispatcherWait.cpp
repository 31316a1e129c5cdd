#include "pelmo/access/DispatcherWait.hpp"

#include "pelmo/dds/detail/InListener.hpp"
#include "pelmo/utils/Logger.hpp"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace pelmo::access {

namespace {

thread_local const Dispatcher* t_running = nullptr;
// The Deferring scopes the calling thread is in.
thread_local int t_deferrings = 0;

// Each wait in progress, waiter first. A cycle is never recorded, so following the waits from
// any dispatcher ends. One waiter may have several: an end waits for the dispatcher of its
// session as a whole, and each of its steps may wait for yet another one.
struct Waits {
    std::mutex mutex;
    std::vector<std::pair<const Dispatcher*, const Dispatcher*>> edges;
};

// Never destroyed: dispatchers of static objects end at the program's end.
Waits& waits()
{
    static Waits* const record = new Waits;
    return *record;
}

bool waitsFor(const Waits& record, const Dispatcher* from, const Dispatcher* to)
{
    if (from == to) {
        return true;
    }
    return std::any_of(record.edges.begin(), record.edges.end(),
                       [&](const auto& edge) { return edge.first == from && waitsFor(record, edge.second, to); });
}

[[noreturn]] void refuse(std::string_view operation, const char* why)
{
    const std::string text = std::string(operation) + why;
    utils::log::error() << text;
    throw WaitCycleError(text);
}

[[noreturn]] void refuseInListener(std::string_view operation)
{
    throw WaitCycleError(std::string(operation) +
                         ": called inside a listener callback of the DDS layer, where it would wait for a session's "
                         "dispatcher, whose deletion of DDS entities may wait for that callback; call it outside the "
                         "callback.");
}

}  // namespace

DispatcherWait::DispatcherWait(const Dispatcher* awaited, std::string_view operation)
{
    if (awaited != nullptr && dds::detail::isInListener()) {
        refuseInListener(operation);
    }
    const Dispatcher* waiter = t_running;
    if (waiter == nullptr || awaited == nullptr || awaited == waiter) {
        return;
    }
    Waits& record = waits();
    {
        std::lock_guard<std::mutex> lock(record.mutex);
        if (!waitsFor(record, awaited, waiter)) {
            record.edges.emplace_back(waiter, awaited);
            m_waiter = waiter;
            m_awaited = awaited;
            return;
        }
    }
    refuse(operation,
           ": called inside a callback of a session's dispatcher thread, where it would wait for another session's "
           "dispatcher that already waits for this one (directly or through others): the two would wait for each "
           "other without end; call it outside the callback.");
}

DispatcherWait::~DispatcherWait()
{
    if (m_waiter == nullptr) {
        return;
    }
    Waits& record = waits();
    std::lock_guard<std::mutex> lock(record.mutex);
    record.edges.erase(std::find(record.edges.begin(), record.edges.end(), std::make_pair(m_waiter, m_awaited)));
}

DispatcherWait::Deferring::Deferring()
{
    ++t_deferrings;
}

DispatcherWait::Deferring::~Deferring()
{
    --t_deferrings;
}

bool DispatcherWait::isDeferring()
{
    return t_deferrings > 0;
}

DispatcherWait::Running::Running(const Dispatcher& dispatcher)
{
    t_running = &dispatcher;
}

DispatcherWait::Running::~Running()
{
    t_running = nullptr;
}

}  // namespace pelmo::access
