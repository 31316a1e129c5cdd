#pragma once

#include <pelmo/dds/core/Null.hpp>
#include <pelmo/dds/detail/ConditionCore.hpp>

#include <functional>
#include <memory>

namespace dds::core::cond {

// A shared handle on one condition; copies refer to the same condition, which lives while
// any copy (or a wait set it is attached to) refers to it.
class Condition {
public:
    using Handler = detail::ConditionCore::Handler;

    Condition(const dds::core::null_type&) {}
    explicit Condition(std::shared_ptr<detail::ConditionCore> core) : core_(std::move(core)) {}

    bool is_nil() const { return core_ == nullptr; }
    bool trigger_value() const { return core_->triggered(); }
    // The handler a wait set's dispatch calls while the condition is triggered. Either may
    // be called on any thread, inside a handler too: a dispatch runs the handler set when
    // its call begins.
    void handler(Handler handler) { core_->handler(std::move(handler)); }
    void reset_handler() { core_->handler(Handler()); }

    const std::shared_ptr<detail::ConditionCore>& core() const { return core_; }

    friend bool operator==(const Condition& a, const Condition& b) { return a.core_ == b.core_; }
    friend bool operator!=(const Condition& a, const Condition& b) { return a.core_ != b.core_; }

protected:
    std::shared_ptr<detail::ConditionCore> core_;
};

}  // namespace dds::core::cond
