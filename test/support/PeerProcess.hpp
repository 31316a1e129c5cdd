#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pelmo::test {

// A role that the test program runs as a peer process instead of its tests:
//
//   PELMO_PEER_ROLE(writer) { ...; std::cout << "ready" << std::endl; ...; return 0; }
//
// `args` are the extra arguments the test passed to PeerProcess. The role runs while the
// program's static objects are being initialised (before GoogleTest starts), and the
// process ends with its return value right after it; its stdout is what PeerProcess
// collects, so write one line per event and flush.
using PeerRole = int (*)(const std::vector<std::string>& args);

struct PeerRoleRegistrar {
    PeerRoleRegistrar(const char* name, PeerRole role);
};

#define PELMO_PEER_ROLE(name)                                                                \
    static int pelmoPeerRole_##name(const std::vector<std::string>& args);                \
    static const ::pelmo::test::PeerRoleRegistrar pelmoPeerRoleRegistrar_##name(#name,    \
                                                                                 &pelmoPeerRole_##name); \
    static int pelmoPeerRole_##name([[maybe_unused]] const std::vector<std::string>& args)

// Starts this test program again as a peer running `role`, on the same environment (so on
// the loopback DDS configuration and the program's own domain; it refuses to start when
// CYCLONEDDS_URI is unset). Collects the peer's stdout; kills the peer (SIGKILL) when it is
// destroyed before the peer has ended. The peer also dies when the test process dies.
class PeerProcess {
public:
    // Another program, started with `args` as its arguments on the same environment.
    struct Program {
        std::string path;
    };

    explicit PeerProcess(const std::string& role, const std::vector<std::string>& args = {});
    PeerProcess(const Program& program, const std::vector<std::string>& args = {});
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    // Waits until the peer has written a line equal to `line`; false on timeout or when the
    // peer ended without writing it, and then it tells on stderr whether the peer still runs
    // or how it ended (its exit code or signal).
    bool waitForLine(const std::string& line, std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // Waits for the peer to end; its exit code, or -1 on timeout (the peer keeps running),
    // or 128 + signal number when a signal ended it.
    int waitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // Ends the peer at once with SIGKILL and reaps it; a no-op once it has ended.
    void kill();
    // Stops the peer with SIGSTOP and returns once every thread of it has stopped, within
    // 10 s: kill() returns before the peer's running threads have, which may still send a few
    // packets meanwhile. False, said on stderr, when they have not.
    bool stop();

    // The complete lines the peer has written so far.
    std::vector<std::string> lines() const;
    pid_t pid() const { return pid_; }

private:
    void start(std::vector<std::string> argv, const std::string& marker);
    void readOutput(int fd);
    bool reap(bool block);
    // Whether the peer still runs, or how it ended.
    std::string state();
    bool outputClosed() const;

    std::string description_;
    pid_t pid_ = -1;
    bool reaped_ = false;
    int exitCode_ = -1;
    std::thread reader_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
    bool outputClosed_ = false;
};

}  // namespace pelmo::test
