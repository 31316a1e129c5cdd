#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>

namespace pelmo::base {

// The end of an object that another thread waits for, signalled rather than polled for: the
// object holds its EndSignal as a member, and a waiter takes an End from it before it lets its
// own reference go. Whoever drops the last reference, on whatever thread, wakes the waiter as
// the object's destruction passes the member; a reference count could only be polled.
class EndSignal {
    struct State;

public:
    class End {
    public:
        // Returns once the signal's object has passed it in its destruction, at once if it has.
        void wait() const;

    private:
        friend class EndSignal;
        explicit End(std::shared_ptr<State> state) : m_state(std::move(state)) {}

        std::shared_ptr<State> m_state;
    };

    EndSignal();
    ~EndSignal();
    EndSignal(const EndSignal&) = delete;
    EndSignal& operator=(const EndSignal&) = delete;

    End end() const { return End(m_state); }

private:
    // Outlives the object as long as an End refers to it.
    struct State {
        std::mutex mutex;
        std::condition_variable ended;
        bool isEnded = false;
    };

    const std::shared_ptr<State> m_state;
};

}  // namespace pelmo::base
