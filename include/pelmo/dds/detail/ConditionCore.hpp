#pragma once

#include <dds/dds.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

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
    // Any thread may set the handler, a running handler too, its own included.
    void handler(Handler handler);
    // Calls the handler set when the call begins, if any; one that replaces it meanwhile
    // takes effect from the next call on.
    void runHandler(const core::cond::Condition& condition);
    bool triggered() const;
    // `rc`, or the exception for it: dds::core::Exception (DDS_RETCODE_ALREADY_DELETED) for a
    // call that failed once the read condition's reader, or one it stands on, had begun to end.
    dds_return_t check(dds_return_t rc, const char* call) const;
    void setGuardTrigger(bool value);
    bool guardTrigger() const;

private:
    ConditionCore(dds_entity_t handle, std::shared_ptr<ReaderCore> reader, Handler handler);
    // Frees the replaced handlers once no call runs; under changeMutex_.
    std::vector<std::unique_ptr<Handler>> takeRetiredIfIdle();

    dds_entity_t handle_;
    // Keeps the reader (and so the C read condition's parent) alive as long as the condition.
    std::shared_ptr<ReaderCore> reader_;
    // Every received message runs a handler, so a call takes no lock and copies nothing: it
    // counts itself in running_ before it loads handler_, and a replaced handler is freed
    // only once running_ has been seen at zero after the replacement, by the replacing
    // thread or by the call that ends last.
    std::atomic<Handler*> handler_{nullptr};
    std::atomic<uint32_t> running_{0};
    std::atomic<bool> hasRetired_{false};
    std::mutex changeMutex_;
    std::vector<std::unique_ptr<Handler>> retired_;
};

}  // namespace dds::detail
