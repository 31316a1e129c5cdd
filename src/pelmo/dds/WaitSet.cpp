#include <pelmo/dds/core/cond/WaitSet.hpp>

#include <pelmo/dds/core/Exception.hpp>

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

namespace dds::core::cond {

class WaitSet::Impl {
public:
    dds_entity_t waitset = 0;
    std::mutex mutex;
    // The attach argument of each attached condition; a key is never reused, so a stale
    // key from a pass in progress finds nothing once its condition is detached.
    std::map<dds_attach_t, std::shared_ptr<detail::ConditionCore>> attached;
    dds_attach_t nextKey = 1;

    std::map<dds_attach_t, std::shared_ptr<detail::ConditionCore>>::iterator find(const detail::ConditionCore* core)
    {
        return std::find_if(attached.begin(), attached.end(), [&](const auto& e) { return e.second.get() == core; });
    }
};

WaitSet::WaitSet() : impl_(std::make_unique<Impl>())
{
    // Not bound to a participant, so conditions of any participant can be attached.
    impl_->waitset = check(dds_create_waitset(DDS_CYCLONEDDS_HANDLE), "dds_create_waitset");
}

WaitSet::~WaitSet()
{
    (void)dds_delete(impl_->waitset);
}

void WaitSet::attach_condition(const Condition& condition)
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    if (impl_->find(condition.core().get()) != impl_->attached.end()) {
        return;
    }
    dds_attach_t key = impl_->nextKey++;
    check(dds_waitset_attach(impl_->waitset, condition.core()->handle(), key), "dds_waitset_attach");
    impl_->attached.emplace(key, condition.core());
}

void WaitSet::detach_condition(const Condition& condition)
{
    std::shared_ptr<detail::ConditionCore> core;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        auto it = impl_->find(condition.core().get());
        if (it == impl_->attached.end()) {
            throw Exception(DDS_RETCODE_PRECONDITION_NOT_MET, "dds_waitset_detach");
        }
        core = std::move(it->second);
        impl_->attached.erase(it);
        // Fails when deleting the reader has already detached its read condition.
        (void)dds_waitset_detach(impl_->waitset, core->handle());
    }
}

void WaitSet::dispatch(const Duration& timeout)
{
    // A pass of a few conditions, the usual one, takes no heap allocation.
    enum { kOnStack = 64 };
    dds_attach_t onStack[kOnStack];
    std::vector<dds_attach_t> onHeap;
    size_t capacity = 0;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        capacity = impl_->attached.size() + 1;
    }
    dds_attach_t* triggered = onStack;
    if (capacity > kOnStack) {
        onHeap.resize(capacity);
        triggered = onHeap.data();
    }
    dds_return_t n = check(dds_waitset_wait(impl_->waitset, triggered, capacity, timeout.nanoseconds()),
                           "dds_waitset_wait");
    if (n == 0 && !timeout.is_infinite()) {
        throw TimeoutError("dds_waitset_wait");
    }
    const size_t count = std::min<size_t>(static_cast<size_t>(n), capacity);
    for (size_t i = 0; i < count; ++i) {
        const dds_attach_t key = triggered[i];
        std::shared_ptr<detail::ConditionCore> core;
        {
            std::lock_guard<std::mutex> lock(impl_->mutex);
            auto it = impl_->attached.find(key);
            if (it == impl_->attached.end()) {
                continue;  // detached by a handler earlier in this pass
            }
            core = it->second;
        }
        Condition::Handler handler = core->handler();
        if (handler) {
            handler(Condition(core));
        }
    }
}

}  // namespace dds::core::cond
