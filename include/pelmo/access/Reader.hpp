#pragma once

#include "pelmo/access/ReaderBase.hpp"
#include "pelmo/access/Topic.hpp"
#include "pelmo/dds/sub/DataReader.hpp"

#include <functional>
#include <memory>
#include <utility>

namespace pelmo::access {

// The reader of T: ReaderBase with callbacks that take a T.
template <typename T>
class Reader : public ReaderBase {
public:
    using Callback = std::function<void(const T&)>;

    Reader(DispatcherPtr dispatcher, std::shared_ptr<Topic<T>> topic, dds::sub::qos::DataReaderQos dataReaderQos,
           dds::sub::qos::SubscriberQos subQos, Callback funcWrite, Callback funcDispose)
        : ReaderBase(std::move(dispatcher), *topic, dataReaderQos, subQos, erase(std::move(funcWrite)),
                     erase(std::move(funcDispose)))
    {
    }

    // For the pools, whose callbacks take the sample as `const void*`.
    struct Erased {};
    Reader(Erased, DispatcherPtr dispatcher, std::shared_ptr<Topic<T>> topic,
           const dds::sub::qos::DataReaderQos& dataReaderQos, const dds::sub::qos::SubscriberQos& subQos,
           ErasedCallback funcWrite, ErasedCallback funcDispose, bool keepsHanded)
        : ReaderBase(std::move(dispatcher), *topic, dataReaderQos, subQos, std::move(funcWrite), std::move(funcDispose),
                     keepsHanded)
    {
    }

    dds::sub::DataReader<T> ddsReader() const { return dds::sub::DataReader<T>(readerCore()); }

    static ErasedCallback erase(Callback func)
    {
        if (!func) {
            return {};
        }
        return [func = std::move(func)](const void* sample) { func(*static_cast<const T*>(sample)); };
    }
};

}  // namespace pelmo::access
