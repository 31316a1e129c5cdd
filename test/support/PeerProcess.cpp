#include "PeerProcess.hpp"

#include "WaitUntil.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <mutex>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pelmo::test {

namespace {

// Plain constants: the registrars run during static initialisation, maybe before this file's.
constexpr const char* rolePrefix = "--pelmo-peer-role=";
constexpr const char* peerMarker = "PELMO_TEST_PEER_ROLE";

std::vector<std::string> ownCommandLine()
{
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    std::string current;
    for (char c : all) {
        if (c == '\0') {
            args.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    return args;
}

// A peer's standard output, which the test reads line by line: each thread's characters are
// held until its line is complete and the line then leaves in one piece. The role's lines and
// the console log sink's (written on the dispatcher thread, also to std::cout) would otherwise
// interleave within a line, and the test would miss the line it waits for.
class WholeLines : public std::streambuf {
protected:
    int_type overflow(int_type c) override
    {
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            const char ch = traits_type::to_char_type(c);
            xsputn(&ch, 1);
        }
        return traits_type::not_eof(c);
    }

    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::string& line = m_pending[std::this_thread::get_id()];
        for (std::streamsize i = 0; i < n; ++i) {
            line.push_back(s[i]);
            if (s[i] == '\n') {
                writeOut(line);
                line.clear();
            }
        }
        return n;
    }

private:
    static void writeOut(const std::string& line)
    {
        const char* data = line.data();
        std::size_t left = line.size();
        while (left > 0) {
            const ssize_t n = ::write(STDOUT_FILENO, data, left);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                return;
            }
            data += n;
            left -= static_cast<std::size_t>(n);
        }
    }

    std::mutex m_mutex;
    std::map<std::thread::id, std::string> m_pending;
};

}  // namespace

PeerRoleRegistrar::PeerRoleRegistrar(const char* name, PeerRole role)
{
    std::vector<std::string> args = ownCommandLine();
    if (args.size() < 2 || args[1] != std::string(rolePrefix) + name) {
        return;
    }
    // Never destroyed: the standard streams are flushed after every static object has gone.
    static WholeLines* const wholeLines = new WholeLines;
    std::cout.rdbuf(wholeLines);
    int code = 1;
    try {
        code = role(std::vector<std::string>(args.begin() + 2, args.end()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "peer role %s failed: %s\n", name, e.what());
    }
    std::fflush(stdout);
    std::fflush(stderr);
    // Static objects of the program are only half built: leave without destroying them.
    _exit(code);
}

PeerProcess::PeerProcess(const std::string& role, const std::vector<std::string>& args)
{
    std::vector<std::string> argv{"/proc/self/exe", std::string(rolePrefix) + role};
    argv.insert(argv.end(), args.begin(), args.end());
    start(argv, role);
}

PeerProcess::PeerProcess(const Program& program, const std::vector<std::string>& args)
{
    std::vector<std::string> argv{program.path};
    argv.insert(argv.end(), args.begin(), args.end());
    start(argv, program.path);
}

void PeerProcess::start(std::vector<std::string> argv, const std::string& marker)
{
    if (std::getenv(peerMarker) != nullptr) {
        // a peer whose role did not run would otherwise run the tests and start peers itself
        throw std::logic_error("a peer process does not start peers (unknown role?)");
    }
    const char* uri = std::getenv("CYCLONEDDS_URI");
    if (uri == nullptr || *uri == '\0') {
        throw std::runtime_error("CYCLONEDDS_URI is not set: a peer would leave the loopback interface");
    }
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe2 failed");
    }
    // The child of a program with threads may only make async-signal-safe calls until it
    // executes the peer: another thread may have held an allocator's lock at the fork. So its
    // arguments and environment are made here.
    std::vector<char*> cargv;
    for (auto& a : argv) {
        cargv.push_back(a.data());
    }
    cargv.push_back(nullptr);
    std::vector<std::string> env{std::string(peerMarker) + "=" + marker};
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::strncmp(*e, peerMarker, std::strlen(peerMarker)) != 0 || (*e)[std::strlen(peerMarker)] != '=') {
            env.emplace_back(*e);
        }
    }
    std::vector<char*> cenv;
    for (auto& e : env) {
        cenv.push_back(e.data());
    }
    cenv.push_back(nullptr);
    std::fflush(nullptr);
    description_ = marker;

    pid_ = fork();
    if (pid_ < 0) {
        close(fds[0]);
        close(fds[1]);
        throw std::runtime_error("fork failed");
    }
    if (pid_ == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        dup2(fds[1], STDOUT_FILENO);
        execve(cargv[0], cargv.data(), cenv.data());
        _exit(127);
    }
    close(fds[1]);
    reader_ = std::thread([this, fd = fds[0]] { readOutput(fd); });
}

PeerProcess::~PeerProcess()
{
    kill();
    if (reader_.joinable()) {
        reader_.join();
    }
}

void PeerProcess::readOutput(int fd)
{
    std::string partial;
    char buffer[4096];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        for (ssize_t i = 0; i < n; ++i) {
            if (buffer[i] == '\n') {
                lines_.push_back(partial);
                partial.clear();
            } else {
                partial += buffer[i];
            }
        }
        changed_.notify_all();
    }
    close(fd);
    std::lock_guard<std::mutex> lock(mutex_);
    if (!partial.empty()) {
        lines_.push_back(partial);
    }
    outputClosed_ = true;
    changed_.notify_all();
}

bool PeerProcess::waitForLine(const std::string& line, std::chrono::milliseconds timeout)
{
    bool isWritten = false;
    std::size_t count = 0;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        auto written = [&] { return std::find(lines_.begin(), lines_.end(), line) != lines_.end(); };
        changed_.wait_for(lock, timeout, [&] { return written() || outputClosed_; });
        isWritten = written();
        count = lines_.size();
    }
    if (!isWritten) {
        // The caller's assertion names what it waited for; this says what became of the peer.
        std::cerr << "peer " << description_ << " (pid " << pid_ << ") wrote no line \"" << line << "\" ("
                  << count << " lines written): " << state() << std::endl;
    }
    return isWritten;
}

std::string PeerProcess::state()
{
    // The end of the output comes with the peer's end, shortly before it can be reaped.
    for (int i = 0; i < 100 && !reap(false) && outputClosed(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!reap(false)) {
        return outputClosed() ? "closed its output and still runs" : "still runs";
    }
    if (exitCode_ >= 128) {
        return "ended by signal " + std::to_string(exitCode_ - 128) + " (" + strsignal(exitCode_ - 128) + ")";
    }
    return exitCode_ == 127 ? "ended with exit code 127 (it did not start)"
                            : "ended with exit code " + std::to_string(exitCode_);
}

bool PeerProcess::outputClosed() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return outputClosed_;
}

bool PeerProcess::reap(bool block)
{
    if (reaped_ || pid_ <= 0) {
        return true;
    }
    int status = 0;
    pid_t r = waitpid(pid_, &status, block ? 0 : WNOHANG);
    if (r != pid_) {
        return false;
    }
    reaped_ = true;
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
}

int PeerProcess::waitForExit(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!reap(false)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (reader_.joinable()) {
        reader_.join();  // the output is complete once the peer has ended
    }
    return exitCode_;
}

void PeerProcess::kill()
{
    if (pid_ > 0 && !reap(false)) {
        ::kill(pid_, SIGKILL);
        reap(true);
    }
}

bool PeerProcess::stop()
{
    if (pid_ <= 0 || ::kill(pid_, SIGSTOP) != 0) {
        std::cerr << description_ << ": not stopped: " << std::strerror(errno) << std::endl;
        return false;
    }
    // A thread's state is the field after its command's closing parenthesis in its stat line.
    const auto isEveryThreadStopped = [this] {
        const std::string tasks = "/proc/" + std::to_string(pid_) + "/task";
        DIR* dir = opendir(tasks.c_str());
        if (dir == nullptr) {
            return false;
        }
        bool isStopped = true;
        while (const dirent* entry = readdir(dir)) {
            if (entry->d_name[0] == '.') {
                continue;
            }
            std::ifstream in(tasks + "/" + entry->d_name + "/stat");
            const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const std::size_t end = stat.rfind(')');
            const char state = end != std::string::npos && end + 2 < stat.size() ? stat[end + 2] : '?';
            isStopped = isStopped && (state == 'T' || state == 't');
        }
        closedir(dir);
        return isStopped;
    };
    if (!waitUntil(isEveryThreadStopped, std::chrono::seconds(10), std::chrono::milliseconds(1))) {
        std::cerr << description_ << ": SIGSTOP sent, but not every thread has stopped" << std::endl;
        return false;
    }
    return true;
}

std::vector<std::string> PeerProcess::lines() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

}  // namespace pelmo::test
