#pragma once

#include <pelmo/dds/core/Duration.hpp>
#include <pelmo/dds/core/cond/Condition.hpp>

#include <memory>

namespace dds::core::cond {

// A wait set that calls the handlers of its triggered conditions. Conditions are mapped
// to their handlers through a table keyed by the attach argument, so a handler may detach
// any condition (itself included) while a dispatch is running: a condition detached in the
// middle of a pass is not called for the rest of it. The wait set keeps every attached
// condition alive until it is detached.
class WaitSet {
public:
    WaitSet();
    ~WaitSet();
    WaitSet(const WaitSet&) = delete;
    WaitSet& operator=(const WaitSet&) = delete;

    void attach_condition(const Condition& condition);
    // Detaching a read condition whose reader is already deleted is tolerated.
    void detach_condition(const Condition& condition);
    WaitSet& operator+=(const Condition& condition)
    {
        attach_condition(condition);
        return *this;
    }
    WaitSet& operator-=(const Condition& condition)
    {
        detach_condition(condition);
        return *this;
    }

    // Waits until at least one attached condition is triggered, then calls the handlers of
    // the triggered ones on this thread. A finite timeout that passes with nothing
    // triggered throws TimeoutError.
    void dispatch(const Duration& timeout = Duration::infinite());

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace dds::core::cond
