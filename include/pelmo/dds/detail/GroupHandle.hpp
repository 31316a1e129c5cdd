#pragma once

#include <pelmo/dds/detail/EntityCores.hpp>
#include <pelmo/dds/domain/DomainParticipant.hpp>

#include <memory>

namespace dds::detail {

// What a publisher and a subscriber handle have in common: a shared hold on a GroupCore.
class GroupHandle {
public:
    bool is_nil() const { return core_ == nullptr; }
    dds::domain::DomainParticipant participant() const
    {
        return dds::domain::DomainParticipant(core_->participant().handle());
    }
    void close() { core_->close(); }

    const std::shared_ptr<GroupCore>& core() const { return core_; }

protected:
    GroupHandle() = default;
    explicit GroupHandle(std::shared_ptr<GroupCore> core) : core_(std::move(core)) {}

private:
    std::shared_ptr<GroupCore> core_;
};

}  // namespace dds::detail
