#pragma once

#include "pelmo/access/ListenerRead.hpp"
#include "pelmo/access/ReaderBase.hpp"
#include "pelmo/access/Topic.hpp"
#include "pelmo/dds/sub/DataReader.hpp"
#include "pelmo/dds/sub/Subscriber.hpp"
#include "pelmo/dds/sub/cond/ReadCondition.hpp"
#include "pelmo/dds/sub/status/DataState.hpp"
#include "pelmo/utils/Logger.hpp"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace pelmo::access {

// One DDS reader of T. Its read condition is served by the session's dispatcher: on the
// dispatcher thread every sample it holds is taken and handed to funcWrite (samples with
// data) or funcDispose (removals); either may be empty.
template <typename T>
class Reader : public ReaderBase {
public:
    using Callback = std::function<void(const T&)>;

    Reader(DispatcherPtr dispatcher, std::shared_ptr<Topic<T>> topic, dds::sub::qos::DataReaderQos dataReaderQos,
           dds::sub::qos::SubscriberQos subQos, Callback funcWrite, Callback funcDispose)
        : ReaderBase(std::move(dispatcher), *topic, erase(std::move(funcWrite)), erase(std::move(funcDispose))),
          m_ddsReader(dataReader(*topic, dataReaderQos, subQos, makeListener()))
    {
        dds::sub::cond::ReadCondition readCondition(m_ddsReader, dds::sub::status::DataState::any(),
                                                    [this](const dds::core::cond::Condition&) { handle(); });
        PELMO_TRACE();
        attach(std::move(readCondition));
    }

    ~Reader() override
    {
        destroyed();
        m_ddsReader.close();
    }

    dds::sub::DataReader<T>& ddsReader() { return m_ddsReader; }

private:
    using Samples = std::vector<dds::sub::Sample<T>>;

    static ErasedCallback erase(Callback func)
    {
        if (!func) {
            return {};
        }
        return [func = std::move(func)](const void* sample) { func(*static_cast<const T*>(sample)); };
    }

    ListenerRead<T>* makeListener()
    {
        auto listener = std::make_shared<ListenerRead<T>>(connectStatePtr());
        setListener(listener);
        return listener.get();
    }

    static dds::sub::DataReader<T> dataReader(Topic<T>& topic, const dds::sub::qos::DataReaderQos& dataReaderQos,
                                              const dds::sub::qos::SubscriberQos& subQos, ListenerRead<T>* listener)
    {
        PELMO_TRACE();
        dds::sub::Subscriber subscriber(topic.domainParticipant(), subQos, nullptr,
                                        dds::core::status::StatusMask::none());
        // Samples are taken through the read condition: a data-available listener would only
        // cost a call on the core's delivery thread for every sample.
        using dds::core::status::StatusMask;
        return dds::sub::DataReader<T>(subscriber, topic.ddsTopic(), dataReaderQos, listener,
                                       StatusMask::all() & ~StatusMask::data_available());
    }

    void handle()
    {
        handlerEntered();
        auto samples = m_ddsReader.take();
        deliver(TakeView{&samples.samples(), samples.samples().size(), &dataAt, &infoAt, &printSample<T>});
    }

    static const void* dataAt(const void* samples, std::size_t index)
    {
        return &(*static_cast<const Samples*>(samples))[index].data();
    }

    static const dds::sub::SampleInfo& infoAt(const void* samples, std::size_t index)
    {
        return (*static_cast<const Samples*>(samples))[index].info();
    }

    dds::sub::DataReader<T> m_ddsReader;
};

}  // namespace pelmo::access
