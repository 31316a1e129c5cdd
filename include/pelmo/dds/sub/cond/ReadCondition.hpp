#pragma once

#include <pelmo/dds/core/cond/Condition.hpp>
#include <pelmo/dds/sub/DataReader.hpp>
#include <pelmo/dds/sub/status/DataState.hpp>

namespace dds::sub::cond {

// Triggered while the reader holds a sample in one of the given states; an any-state
// condition stays triggered until the samples are taken. Keeps its reader alive; deleting
// the reader (close()) deletes the condition in the C core and detaches it from its wait
// sets.
class ReadCondition : public dds::core::cond::Condition {
public:
    ReadCondition(const dds::core::null_type& n) : Condition(n) {}
    template <typename T>
    ReadCondition(const DataReader<T>& reader, const status::DataState& state, Handler handler = Handler())
        : ReadCondition(reader.core(), state, std::move(handler))
    {
    }
    ReadCondition(std::shared_ptr<detail::ReaderCore> reader, const status::DataState& state,
                  Handler handler = Handler())
        : Condition(detail::ConditionCore::read(std::move(reader), state.mask(), std::move(handler)))
    {
    }
};

}  // namespace dds::sub::cond
