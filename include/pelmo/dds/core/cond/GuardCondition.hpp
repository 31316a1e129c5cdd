#pragma once

#include <pelmo/dds/core/cond/Condition.hpp>

namespace dds::core::cond {

// Created untriggered; not bound to any participant, so one wait set can hold it beside
// the read conditions of any participant.
class GuardCondition : public Condition {
public:
    GuardCondition() : Condition(detail::ConditionCore::guard(Handler())) {}
    explicit GuardCondition(Handler handler) : Condition(detail::ConditionCore::guard(std::move(handler))) {}
    GuardCondition(const dds::core::null_type& n) : Condition(n) {}
    // The guard condition behind a Condition handed to a handler.
    explicit GuardCondition(std::shared_ptr<detail::ConditionCore> core) : Condition(std::move(core)) {}

    void trigger_value(bool value) { core_->setGuardTrigger(value); }
    bool trigger_value() const { return core_->guardTrigger(); }
};

}  // namespace dds::core::cond
