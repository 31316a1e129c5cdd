#include <pelmo/dds/core/Exception.hpp>
#include <pelmo/dds/core/cond/Condition.hpp>
#include <pelmo/dds/detail/ConditionCore.hpp>
#include <pelmo/dds/detail/DeletionOrder.hpp>
#include <pelmo/dds/detail/EntityCores.hpp>

#include <utility>

namespace dds::detail {

ConditionCore::ConditionCore(dds_entity_t handle, std::shared_ptr<ReaderCore> reader, Handler handler)
    : handle_(handle), reader_(std::move(reader)), handler_(handler ? new Handler(std::move(handler)) : nullptr)
{
}

ConditionCore::~ConditionCore()
{
    if (reader_ != nullptr) {
        // Left to the deletion of the reader, or of one it stands on, where that has begun.
        (void)deleteChild(*reader_, handle_);
    } else {
        (void)dds_delete(handle_);
    }
    delete handler_.load();
}

void ConditionCore::handler(Handler handler)
{
    std::unique_ptr<Handler> fresh = handler ? std::make_unique<Handler>(std::move(handler)) : nullptr;
    std::vector<std::unique_ptr<Handler>> freed;
    {
        std::lock_guard<std::mutex> lock(changeMutex_);
        retired_.reserve(retired_.size() + 1);
        if (Handler* replaced = handler_.exchange(fresh.release())) {
            retired_.emplace_back(replaced);
            hasRetired_.store(true);
        }
        freed = takeRetiredIfIdle();
    }
    // Outside the lock: a handler's captures may set a handler when they go.
}

void ConditionCore::runHandler(const core::cond::Condition& condition)
{
    running_.fetch_add(1);
    struct Ended {
        ConditionCore& core;
        ~Ended()
        {
            // A replacement that saw this call running left its handler to the last call.
            if (core.running_.fetch_sub(1) != 1 || !core.hasRetired_.load()) {
                return;
            }
            std::vector<std::unique_ptr<Handler>> freed;
            std::lock_guard<std::mutex> lock(core.changeMutex_);
            freed = core.takeRetiredIfIdle();
        }
    } ended{*this};
    if (const Handler* handler = handler_.load(); handler != nullptr) {
        (*handler)(condition);
    }
}

std::vector<std::unique_ptr<ConditionCore::Handler>> ConditionCore::takeRetiredIfIdle()
{
    std::vector<std::unique_ptr<Handler>> freed;
    // A call that begins from here on loads a handler that is not retired.
    if (running_.load() == 0) {
        hasRetired_.store(false);
        freed.swap(retired_);
    }
    return freed;
}

std::shared_ptr<ConditionCore> ConditionCore::guard(Handler handler)
{
    dds_entity_t h = core::check(dds_create_guardcondition(DDS_CYCLONEDDS_HANDLE), "dds_create_guardcondition");
    return std::shared_ptr<ConditionCore>(new ConditionCore(h, nullptr, std::move(handler)));
}

std::shared_ptr<ConditionCore> ConditionCore::read(std::shared_ptr<ReaderCore> reader, uint32_t stateMask,
                                                   Handler handler)
{
    reader->refuseInAnotherDomain("dds_create_readcondition");
    dds_entity_t h = 0;
    {
        // Refused once the end of the reader's subscriber or participant has begun, which takes
        // the condition with it in the core: while that end waits, creations would go on and
        // leave every condition to it, and the core counts a reader's children in 14 bits.
        // Either this sees that end, or the end waits for the creation.
        const LineageWindows windows(*reader);
        if (windows.isAnyClosed()) {
            throwAlreadyDeleted("dds_create_readcondition");
        }
        h = reader->check(dds_create_readcondition(reader->liveHandle("dds_create_readcondition"), stateMask),
                          "dds_create_readcondition");
    }
    return std::shared_ptr<ConditionCore>(new ConditionCore(h, std::move(reader), std::move(handler)));
}

dds_return_t ConditionCore::check(dds_return_t rc, const char* call) const
{
    // A read condition goes with its reader's deletion.
    return reader_ != nullptr ? reader_->check(rc, call) : core::check(rc, call);
}

bool ConditionCore::triggered() const
{
    return check(dds_triggered(handle_), "dds_triggered") > 0;
}

void ConditionCore::setGuardTrigger(bool value)
{
    core::check(dds_set_guardcondition(handle_, value), "dds_set_guardcondition");
}

bool ConditionCore::guardTrigger() const
{
    bool value = false;
    core::check(dds_read_guardcondition(handle_, &value), "dds_read_guardcondition");
    return value;
}

}  // namespace dds::detail
