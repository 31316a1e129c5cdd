#include <pelmo/dds/core/cond/WaitSet.hpp>

#include <pelmo/dds/core/Exception.hpp>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace dds::core::cond {

class WaitSet::Impl {
public:
    struct Attached {
        std::shared_ptr<detail::ConditionCore> core;
        // When its handler was last called, in calls of this wait set; 0 for never.
        uint64_t lastRun = 0;
    };

    dds_entity_t waitset = 0;
    std::mutex mutex;
    // The attach argument of each attached condition; a key is never reused, so a stale
    // key from a pass in progress finds nothing once its condition is detached.
    std::map<dds_attach_t, Attached> attached;
    dds_attach_t nextKey = 1;
    uint64_t runs = 0;
    // What a pass finds triggered, and the order it runs them in.
    struct Pass {
        std::vector<dds_attach_t> triggered;
        std::vector<std::pair<uint64_t, dds_attach_t>> order;
    };
    // Kept from pass to pass, so that a pass allocates nothing once it has grown to the
    // conditions attached; null while a pass has it.
    std::unique_ptr<Pass> pass = std::make_unique<Pass>();

    std::map<dds_attach_t, Attached>::iterator find(const detail::ConditionCore* core)
    {
        return std::find_if(attached.begin(), attached.end(), [&](const auto& e) { return e.second.core.get() == core; });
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
    condition.core()->check(dds_waitset_attach(impl_->waitset, condition.core()->handle(), key), "dds_waitset_attach");
    impl_->attached.emplace(key, Impl::Attached{condition.core()});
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
        core = std::move(it->second.core);
        impl_->attached.erase(it);
        // Fails when deleting the reader has already detached its read condition.
        (void)dds_waitset_detach(impl_->waitset, core->handle());
    }
}

void WaitSet::dispatch(const Duration& timeout)
{
    // A pass inside a handler, or on another thread, makes its own.
    std::unique_ptr<Impl::Pass> pass;
    std::size_t capacity = 0;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        pass = std::move(impl_->pass);
        capacity = impl_->attached.size() + 1;
    }
    if (!pass) {
        pass = std::make_unique<Impl::Pass>();
    }
    struct GiveBack {
        Impl& impl;
        std::unique_ptr<Impl::Pass>& pass;
        ~GiveBack()
        {
            std::lock_guard<std::mutex> lock(impl.mutex);
            if (!impl.pass) {
                impl.pass = std::move(pass);
            }
        }
    } giveBack{*impl_, pass};
    std::vector<dds_attach_t>& triggered = pass->triggered;
    std::vector<std::pair<uint64_t, dds_attach_t>>& order = pass->order;
    if (triggered.size() < capacity) {
        triggered.resize(capacity);
        order.reserve(capacity);
    }
    dds_return_t n = check(dds_waitset_wait(impl_->waitset, triggered.data(), capacity, timeout.nanoseconds()),
                           "dds_waitset_wait");
    if (n == 0 && !timeout.is_infinite()) {
        throw TimeoutError("dds_waitset_wait");
    }
    // The core returns the triggered conditions in an order of its own. Run least recently
    // first, so that a condition triggered while another one's handler ran is served before
    // that other one runs again.
    const size_t count = std::min<size_t>(static_cast<size_t>(n), capacity);
    order.clear();
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        for (size_t i = 0; i < count; ++i) {
            auto it = impl_->attached.find(triggered[i]);
            if (it != impl_->attached.end()) {
                order.emplace_back(it->second.lastRun, it->first);
            }
        }
    }
    std::sort(order.begin(), order.end());
    for (const auto& entry : order) {
        std::shared_ptr<detail::ConditionCore> core;
        {
            std::lock_guard<std::mutex> lock(impl_->mutex);
            auto it = impl_->attached.find(entry.second);
            if (it == impl_->attached.end()) {
                continue;  // detached by a handler earlier in this pass
            }
            it->second.lastRun = ++impl_->runs;
            core = it->second.core;
        }
        detail::ConditionCore& running = *core;
        running.runHandler(Condition(std::move(core)));
    }
}

}  // namespace dds::core::cond
