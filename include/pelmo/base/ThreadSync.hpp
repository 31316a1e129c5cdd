#pragma once

#include "pelmo/base/Thread.hpp"

#include <condition_variable>
#include <mutex>
#include <string>

namespace pelmo::base {

// A thread whose start() returns only once its run() has called ready().
class ThreadSync : public Thread {
public:
    explicit ThreadSync(const std::string& name);
    ~ThreadSync() override;

protected:
    void ready();

private:
    void waitForReadyIf() override;

    std::recursive_mutex m_mutex;
    std::condition_variable_any m_condition;
    bool m_isReady = false;
};

}  // namespace pelmo::base
