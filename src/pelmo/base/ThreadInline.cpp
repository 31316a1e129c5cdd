#include "pelmo/base/ThreadInline.hpp"

#include "pelmo/utils/Logger.hpp"

namespace pelmo::base {

ThreadInline::ThreadInline(const std::string& name, const std::function<void()>& function)
    : Thread(name), m_function(function)
{
    PELMO_TRACE();
    start();
}

ThreadInline::~ThreadInline()
{
    PELMO_TRACE();
    // m_function may still be running and is gone before the base destructor joins
    stopAndJoin();
}

void ThreadInline::run()
{
    PELMO_TRACE();
    m_function();
}

}  // namespace pelmo::base
