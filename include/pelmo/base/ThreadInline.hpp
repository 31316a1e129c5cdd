#pragma once

#include "pelmo/base/Thread.hpp"

#include <functional>
#include <string>

namespace pelmo::base {

// Runs one function on a named thread, started by the constructor; the destructor waits
// for the function to return.
class ThreadInline : public Thread {
public:
    ThreadInline(const std::string& name, const std::function<void()>& function);
    ~ThreadInline() override;

private:
    void run() override;

    std::function<void()> m_function;
};

}  // namespace pelmo::base
