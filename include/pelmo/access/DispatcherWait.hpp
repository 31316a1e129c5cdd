#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace pelmo::access {

class Dispatcher;

// Thrown for a wait of a dispatcher thread for another dispatcher that already waits for the
// waiting one, directly or through others: neither wait would ever end. Thrown too for a wait
// for any dispatcher inside a listener callback of the DDS layer, which the dispatcher's
// deletion of a reader or writer may wait for.
class WaitCycleError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// The record, for the whole process, of which dispatcher thread waits for which other
// dispatcher (for its pass to end, for its cleanup, for its release of a session or an actor).
// While it lives, the calling dispatcher thread is recorded as waiting for `awaited`; made
// before the wait blocks. Whichever of two dispatchers comes second to wait for the other,
// directly or through others, throws WaitCycleError (logged as an error, naming `operation`)
// before it records anything, so that the first one's wait ends once the second one's
// callback returns. Inside a listener callback of the DDS layer it throws WaitCycleError as
// well, whatever thread runs it, and logs nothing: the ends that a program may let go there
// go on elsewhere, and a call that throws tells the program itself. Off dispatcher threads,
// and for the caller's own dispatcher (whose lock a callback already holds), it records
// nothing.
class DispatcherWait {
public:
    DispatcherWait(const Dispatcher* awaited, std::string_view operation);
    ~DispatcherWait();
    DispatcherWait(const DispatcherWait&) = delete;
    DispatcherWait& operator=(const DispatcherWait&) = delete;

    // While it lives, the calling thread waits for no dispatcher where the kit can leave the
    // work to the dispatcher's next pass: a read condition it adds is attached there
    // (Dispatcher::addReadCondition), and an endpoint it discards half-made is shut down and
    // released there. For a thread that must go on whatever the program's callbacks take: a
    // multiplexed endpoint's, which makes its actors in one.
    class Deferring {
    public:
        Deferring();
        ~Deferring();
        Deferring(const Deferring&) = delete;
        Deferring& operator=(const Deferring&) = delete;
    };
    // Whether the calling thread is inside a Deferring.
    static bool isDeferring();

    // Marks the calling thread as `dispatcher`'s while it lives: its loop holds one.
    class Running {
    public:
        explicit Running(const Dispatcher& dispatcher);
        ~Running();
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;
    };

private:
    const Dispatcher* m_waiter = nullptr;
    const Dispatcher* m_awaited = nullptr;
};

}  // namespace pelmo::access
