#pragma once

#include <functional>
#include <string>

namespace pelmo::actors {

// The end of a session or an endpoint that was let go on the session's own dispatcher
// thread: the wait for that thread can only happen on another one. releaseElsewhere runs
// `end` on a thread of its own and returns at once; an exception from `end` is logged as an
// error. At process exit the static objects wait for every end handed over so far.
void releaseElsewhere(const std::string& operation, std::function<void()> end);

// The same for an end in a destructor whose wait for another session's dispatcher was refused
// (access::DispatcherWait): that dispatcher waits for the caller's, so the end can only go on
// elsewhere, once the caller's callback has returned. Inside a listener callback of the DDS
// layer, where the kit ends every endpoint and session so, it logs at debug level only.
void releaseAfterRefusedWait(const std::string& operation, std::function<void()> end);

}  // namespace pelmo::actors
