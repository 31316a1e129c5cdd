#include <pelmo/dds/core/Exception.hpp>
#include <pelmo/dds/detail/ConditionCore.hpp>
#include <pelmo/dds/detail/EntityCores.hpp>

namespace dds::detail {

ConditionCore::ConditionCore(dds_entity_t handle, std::shared_ptr<ReaderCore> reader, Handler handler)
    : handle_(handle), reader_(std::move(reader)), handler_(std::move(handler))
{
}

ConditionCore::~ConditionCore()
{
    // Fails harmlessly when the reader's deletion has already deleted the read condition.
    (void)dds_delete(handle_);
}

std::shared_ptr<ConditionCore> ConditionCore::guard(Handler handler)
{
    dds_entity_t h = core::check(dds_create_guardcondition(DDS_CYCLONEDDS_HANDLE), "dds_create_guardcondition");
    return std::shared_ptr<ConditionCore>(new ConditionCore(h, nullptr, std::move(handler)));
}

std::shared_ptr<ConditionCore> ConditionCore::read(std::shared_ptr<ReaderCore> reader, uint32_t stateMask,
                                                   Handler handler)
{
    dds_entity_t h = core::check(dds_create_readcondition(reader->handle(), stateMask), "dds_create_readcondition");
    return std::shared_ptr<ConditionCore>(new ConditionCore(h, std::move(reader), std::move(handler)));
}

bool ConditionCore::triggered() const
{
    return core::check(dds_triggered(handle_), "dds_triggered") > 0;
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
