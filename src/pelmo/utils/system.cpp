/*
 * Wraps the POSIX and C library calls for the environment, process, signals, files, threads and
 * sleep, and takes paths apart. Failures come back as false or a fallback string, or are dropped.
 * A program calls blockSignals() before waitForSignal(); the two share one signal set.
 * getProcessName() runs through filenameBase() and filename(), and both sleeps end in
 * sleepFully().
 */
#include "pelmo/utils/system.hpp"

#include "pelmo/utils/Logger.hpp"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string_view>
#include <thread>

#include <pthread.h>
#include <unistd.h>

namespace pelmo::utils::system {

namespace {

sigset_t stopSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGHUP);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

// Sleeps on after a signal with the time nanosleep reports as remaining.
void sleepFully(timespec duration)
{
    timespec remaining{};
    while (nanosleep(&duration, &remaining) == -1 && errno == EINTR) {
        duration = remaining;
    }
}

// A backslash counts only when the path has no slash: "a\b/c" splits before "c", "a\b" before "b".
std::size_t lastSeparator(const std::string& path)
{
    std::size_t pos = path.rfind('/');
    if (pos == std::string::npos) {
        pos = path.rfind('\\');
    }
    return pos;
}

}  // namespace

// A variable set to an empty text counts as set and hides the default.
std::string getEnv(const std::string& var, const std::string& defaultVal)
{
    const char* value = std::getenv(var.c_str());
    return value != nullptr ? std::string(value) : defaultVal;
}

std::string getEnv(const std::string& var)
{
    return getEnv(var, std::string());
}

bool setEnv(const std::string& name, const std::string& value)
{
    return ::setenv(name.c_str(), value.c_str(), 1) == 0;
}

int getProcessId()
{
    return static_cast<int>(::getpid());
}

std::string getHostname()
{
    // One byte more than gethostname may fill, so a truncated name still ends in zero.
    char name[256] = {};
    if (::gethostname(name, 255) != 0) {
        return "undefined";
    }
    return std::string(name);
}

std::string getProcessNameWithPath()
{
    return std::string(program_invocation_name);
}

std::string getProcessName()
{
    return filenameBase(getProcessNameWithPath());
}

// Call it before starting threads: they inherit the mask, and a thread without it could take the
// signal and end the process.
void blockSignals()
{
    sigset_t set = stopSignals();
    sigprocmask(SIG_BLOCK, &set, nullptr);
}

// The signals must be blocked already, or their default action ends the process before sigwait
// sees them.
void waitForSignal()
{
    sigset_t set = stopSignals();
    int signal = 0;
    sigwait(&set, &signal);
    pelmo::utils::log::debug() << "Process terminated with signal " << signal;
}

bool isFileReadable(const std::string& filename)
{
    std::ifstream file(filename);
    return file.is_open();
}

// An existing file at newName is replaced.
bool renameFile(const std::string& oldName, const std::string& newName)
{
    return std::rename(oldName.c_str(), newName.c_str()) == 0;
}

bool deleteFile(const std::string& name)
{
    return std::remove(name.c_str()) == 0;
}

// Linux refuses names over 15 characters; the old name then stays.
void setNativeThreadName(const std::string& name)
{
    (void)pthread_setname_np(pthread_self(), name.c_str());
}

std::string getNativeThreadName()
{
    char name[16] = {};
    if (pthread_getname_np(pthread_self(), name, sizeof(name)) != 0) {
        return std::string();
    }
    return std::string(name);
}

std::string threadIdCurrent()
{
    // Asked on every delivery: a thread's id never changes, so it is formatted once.
    thread_local const std::string id = [] {
        std::ostringstream out;
        out << std::this_thread::get_id();
        return out.str();
    }();
    return id;
}

std::string filename(std::string path)
{
    std::size_t pos = lastSeparator(path);
    if (pos != std::string::npos) {
        path.erase(0, pos + 1);
    }
    // No static string: trace lines of objects that end at process exit still come here.
    const std::string_view cpp = ".cpp";
    // The size test keeps a file called just ".cpp" from becoming empty.
    if (path.size() > cpp.size() && path.compare(path.size() - cpp.size(), cpp.size(), cpp) == 0) {
        path.erase(path.size() - cpp.size());
    }
    return path;
}

// Cuts at the first dot, not the last: "dir/tool.v2.cpp" gives "tool".
std::string filenameBase(std::string path)
{
    std::string name = filename(std::move(path));
    std::size_t dot = name.find('.');
    if (dot != std::string::npos) {
        name.erase(dot);
    }
    return name;
}

std::string dirname(std::string path)
{
    std::size_t pos = lastSeparator(path);
    if (pos == std::string::npos) {
        return ".";
    }
    path.erase(pos);
    return path;
}

void sleep(int secs)
{
    PELMO_TRACE() << secs;
    if (secs < 1) {
        return;
    }
    sleepFully(timespec{secs, 0});
}

void msSleep(int milliSecs)
{
    PELMO_TRACE() << milliSecs;
    if (milliSecs < 1) {
        return;
    }
    // 2500 ms becomes 2 s and 500000000 ns, as nanosleep refuses a nanosecond part of a full
    // second.
    sleepFully(timespec{milliSecs / 1000, static_cast<long>(milliSecs % 1000) * 1000000L});
}

}  // namespace pelmo::utils::system
