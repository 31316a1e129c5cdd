/*
 * Keeps a per-thread chain of nested scopes: each remembers the one outside it and restores it on
 * destruction, so scopes must end in reverse order.
 */
#include "pelmo/actors/DeliveryEnd.hpp"

#include <utility>

namespace pelmo::actors {

namespace {

thread_local const DeliveryEndScope* t_innermost = nullptr;

}  // namespace

DeliveryEndScope::DeliveryEndScope(DeliveryEndPtr end) : m_end(std::move(end)), m_outer(t_innermost)
{
    t_innermost = this;
}

DeliveryEndScope::~DeliveryEndScope()
{
    t_innermost = m_outer;
}

DeliveryEndPtr DeliveryEndScope::current()
{
    return t_innermost != nullptr ? t_innermost->m_end : nullptr;
}

}  // namespace pelmo::actors
