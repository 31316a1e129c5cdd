#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <string>

namespace pelmo::test {

// What threads of a test found wrong, each text once: a failure on a thread that GoogleTest does
// not watch is collected here and reported on the test's own thread once they are joined.
class ThreadFailures {
public:
    void add(const std::string& what)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        failures_.insert(what);
    }

    void report() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const std::string& failure : failures_) {
            ADD_FAILURE() << failure;
        }
    }

private:
    mutable std::mutex mutex_;
    std::set<std::string> failures_;
};

}  // namespace pelmo::test
