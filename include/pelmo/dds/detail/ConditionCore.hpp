#pragma once

#include <dds/dds.h>

#include <functional>
#include <memory>

namespace dds::core::cond {
class Condition;
}

namespace dds::detail {

class ReaderCore;

// One C condition (guard or read condition) with the handler a wait set's dispatch runs.
class ConditionCore : public std::enable_shared_from_this<ConditionCore> {
public:
    using Handler = std::function<void(const core::cond::Condition&)>;

    ConditionCore(const ConditionCore&) = delete;
    ConditionCore& operator=(const ConditionCore&) = delete;
    virtual ~ConditionCore();

    static std::shared_ptr<ConditionCore> guard(Handler handler);
    static std::shared_ptr<ConditionCore> read(std::shared_ptr<ReaderCore> reader, uint32_t stateMask, Handler handler);

    dds_entity_t handle() const { return handle_; }
    const Handler& handler() const { return handler_; }
    void handler(Handler handler) { handler_ = std::move(handler); }
    bool triggered() const;
    void setGuardTrigger(bool value);
    bool guardTrigger() const;

private:
    ConditionCore(dds_entity_t handle, std::shared_ptr<ReaderCore> reader, Handler handler);

    dds_entity_t handle_;
    // Keeps the reader (and so the C read condition's parent) alive as long as the condition.
    std::shared_ptr<ReaderCore> reader_;
    Handler handler_;
};

}  // namespace dds::detail
