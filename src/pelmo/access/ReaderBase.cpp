#include "pelmo/access/ReaderBase.hpp"

#include "pelmo/access/ListenerSinks.hpp"
#include "pelmo/access/PrintedSample.hpp"
#include "pelmo/access/TopicBase.hpp"
#include "pelmo/dds/sub/Subscriber.hpp"
#include "pelmo/dds/sub/status/DataState.hpp"
#include "pelmo/utils/Logger.hpp"

#include <exception>
#include <utility>

namespace pelmo::access {

namespace log = pelmo::utils::log;

namespace {

// The reader whose delivery the calling thread is in, if any.
thread_local const ReaderBase* t_delivering = nullptr;

}  // namespace

ReaderBase::ReaderBase(DispatcherPtr dispatcher, TopicBase& topic, const dds::sub::qos::DataReaderQos& dataReaderQos,
                       const dds::sub::qos::SubscriberQos& subQos, ErasedCallback funcWrite,
                       ErasedCallback funcDispose)
    : m_type(topic.typeSupport()),
      m_topicListener(topic.listener()),
      m_dispatcher(std::move(dispatcher)),
      m_connectState(std::make_shared<ConnectState>(topic.topicName(), topic.topicNameModule(), topic.topicNameTopic())),
      m_listener(std::make_shared<ReaderEventsSink>(m_connectState, m_type.typeName)),
      m_funcWrite(std::move(funcWrite)),
      m_funcDispose(std::move(funcDispose))
{
    PELMO_TRACE();
    dds::sub::Subscriber subscriber(topic.domainParticipant(), subQos, nullptr, dds::core::status::StatusMask::none());
    m_reader = std::make_shared<dds::detail::ReaderCore>(subscriber.core(), topic.topicCore(), m_listener.get());
    // Samples are taken through the read condition: a data-available listener would only
    // cost a call on the core's delivery thread for every sample.
    using dds::core::status::StatusMask;
    m_reader->open(dataReaderQos, StatusMask::all() & ~StatusMask::data_available());
    m_readCondition = dds::sub::cond::ReadCondition(
        m_reader, dds::sub::status::DataState::any(), [this](const dds::core::cond::Condition&) { handle(); });
    m_dispatcher->addReadCondition(m_readCondition);
}

ReaderBase::~ReaderBase()
{
    PELMO_TRACE() << m_type.typeName;
    try {
        unload();
    } catch (const std::exception& e) {
        log::error() << "Reader: detaching from the dispatcher failed: " << e.what();
    }
    m_reader->close();
    for (void* value : m_values) {
        m_type.deleteValue(value);
    }
}

void ReaderBase::unload()
{
    if (m_shutdownRequest.exchange(true)) {
        return;
    }
    if (!m_readCondition.is_nil()) {
        m_dispatcher->removeReadCondition(m_readCondition);
    }
}

bool ReaderBase::isDeliveringOnThisThread() const
{
    return t_delivering == this;
}

void ReaderBase::releaseAfterDelivery(std::shared_ptr<ReaderBase> self)
{
    m_releaseAfterDelivery = std::move(self);
}

void ReaderBase::handle()
{
    PELMO_TRACE() << m_type.typeName;
    m_take.clear();
    m_reader->takeAll(
        [](void* r, const void* sample, const dds_sample_info_t& info) {
            auto& reader = *static_cast<ReaderBase*>(r);
            const std::size_t index = reader.m_take.size();
            if (index == reader.m_values.size()) {
                void* fresh = reader.m_type.newValue();
                try {
                    reader.m_values.push_back(fresh);
                } catch (...) {
                    reader.m_type.deleteValue(fresh);
                    throw;
                }
            }
            void* value = reader.m_values[index];
            reader.m_type.fromC(sample, value);
            reader.m_take.push_back(Taken{value, dds::sub::SampleInfo(info)});
        },
        this);
    // Ends the delivery on every way out; the reader may be released right there, so nothing
    // of it is used after this object's destruction.
    class Delivering {
    public:
        explicit Delivering(ReaderBase& reader) : m_reader(reader), m_outer(t_delivering) { t_delivering = &reader; }
        ~Delivering()
        {
            t_delivering = m_outer;
            std::shared_ptr<ReaderBase> closed = std::move(m_reader.m_releaseAfterDelivery);
        }
        Delivering(const Delivering&) = delete;
        Delivering& operator=(const Delivering&) = delete;

    private:
        ReaderBase& m_reader;
        const ReaderBase* m_outer;
    };
    Delivering delivering(*this);
    deliver(m_take);
}

void ReaderBase::deliver(const std::vector<Taken>& take)
{
    for (std::size_t i = 0; i < take.size(); ++i) {
        if (m_shutdownRequest) {
            return;
        }
        const auto& info = take[i].info;
        const auto instanceState = info.state().instance_state();
        const bool isAlive = instanceState == dds::sub::status::InstanceState::alive();
        PELMO_TRACE() << "Sample alive:" << isAlive;
        PELMO_TRACE() << "Sample disposed:" << (instanceState == dds::sub::status::InstanceState::not_alive_disposed());
        PELMO_TRACE() << "Sample no_writers:"
                      << (instanceState == dds::sub::status::InstanceState::not_alive_no_writers());
        if (info.valid()) {
            deliverOne(take[i], true);
            // Data that arrived together with its removal is delivered first; the removal
            // follows once, after the instance's last sample of this take.
            if (!isAlive && isLastOfInstanceInTake(take, i)) {
                deliverOne(take[i], false);
            }
        } else {
            deliverOne(take[i], false);
        }
    }
}

bool ReaderBase::isLastOfInstanceInTake(const std::vector<Taken>& take, std::size_t index)
{
    const auto instance = take[index].info.instance_handle();
    for (std::size_t i = index + 1; i < take.size(); ++i) {
        if (take[i].info.instance_handle() == instance) {
            return false;
        }
    }
    return true;
}

void ReaderBase::deliverOne(const Taken& taken, bool isData)
{
    const ErasedCallback& func = isData ? m_funcWrite : m_funcDispose;
    if (!func || m_shutdownRequest) {
        return;
    }
    log::debug() << (isData ? "received: " : "received for disposing: ") << PrintedSample{taken.value, m_type.print}
                 << ". Callbacking user ...";
    // Every sample of the take is delivered: one failing callback must not lose the others.
    try {
        func(taken.value);
    } catch (const std::exception& e) {
        log::error() << "Reader: user callback for " << m_type.typeName << " failed: " << e.what();
        return;
    } catch (...) {
        log::error() << "Reader: user callback for " << m_type.typeName << " failed: Unknown";
        return;
    }
    PELMO_TRACE() << "... usercallback called.";
}

}  // namespace pelmo::access
