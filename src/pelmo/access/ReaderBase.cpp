#include "pelmo/access/ReaderBase.hpp"

#include "pelmo/access/ListenerSinks.hpp"
#include "pelmo/access/PrintedSample.hpp"
#include "pelmo/access/TopicBase.hpp"
#include "pelmo/dds/sub/Subscriber.hpp"
#include "pelmo/dds/sub/status/DataState.hpp"
#include "pelmo/utils/Logger.hpp"

#include <algorithm>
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
    if (m_value != nullptr) {
        m_type.deleteValue(m_value);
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
    if (m_value == nullptr) {
        m_value = m_type.newValue();
    }
    // One take a trigger: what keeps arriving meanwhile waits for the next pass of the
    // dispatcher, so that the session's other readers and its cleanup get their turn.
    m_reader->takePresent(
        [](void* reader, void* const* samples, const dds_sample_info_t* infos, int32_t count) {
            static_cast<ReaderBase*>(reader)->deliverTake(samples, infos, count);
        },
        this);
}

void ReaderBase::markRemovals(const dds_sample_info_t* infos, int32_t count)
{
    // From the take's end back: the first sample met of a life is its last. A take has few
    // lives at a time, and a life's samples mostly stand together, so the life found last is
    // asked first.
    m_lives.clear();
    std::size_t recent = 0;
    for (int32_t i = count - 1; i >= 0; --i) {
        const dds_sample_info_t& info = infos[i];
        auto isOf = [&](const Life& life) {
            return life.instance == info.instance_handle &&
                   life.disposedGeneration == info.disposed_generation_count &&
                   life.noWritersGeneration == info.no_writers_generation_count;
        };
        if (recent >= m_lives.size() || !isOf(m_lives[recent])) {
            recent = static_cast<std::size_t>(std::find_if(m_lives.begin(), m_lives.end(), isOf) - m_lives.begin());
            if (recent == m_lives.size()) {
                m_lives.push_back(Life{info.instance_handle, info.disposed_generation_count,
                                       info.no_writers_generation_count, i, false});
            }
        }
        // A removal without data carries itself; data whose instance the take reports as no
        // longer alive ends its life.
        if (info.valid_data && info.instance_state != DDS_IST_ALIVE) {
            m_lives[recent].isEnded = true;
        }
    }
    m_isRemovalAfter.assign(static_cast<std::size_t>(count), false);
    for (const Life& life : m_lives) {
        if (life.isEnded && infos[life.last].valid_data) {
            m_isRemovalAfter[static_cast<std::size_t>(life.last)] = true;
        }
    }
}

void ReaderBase::deliverTake(void* const* samples, const dds_sample_info_t* infos, int32_t count)
{
    // Data that arrived together with its removal is delivered first; the removal follows
    // once, after the last sample of that life of the instance in this take. The take may
    // span several calls of the core, between which the instance may have come alive again:
    // its later samples of the same life still end in the removal the first ones reported.
    markRemovals(infos, count);
    for (int32_t i = 0; i < count; ++i) {
        if (m_shutdownRequest) {
            return;
        }
        const dds_sample_info_t& info = infos[i];
        PELMO_TRACE() << "Sample alive:" << (info.instance_state == DDS_IST_ALIVE);
        PELMO_TRACE() << "Sample disposed:" << (info.instance_state == DDS_IST_NOT_ALIVE_DISPOSED);
        PELMO_TRACE() << "Sample no_writers:" << (info.instance_state == DDS_IST_NOT_ALIVE_NO_WRITERS);
        m_type.fromC(samples[i], m_value);
        deliverOne(m_value, info.valid_data);
        if (m_isRemovalAfter[static_cast<std::size_t>(i)]) {
            deliverOne(m_value, false);
        }
    }
}

void ReaderBase::deliverOne(const void* value, bool isData)
{
    const ErasedCallback& func = isData ? m_funcWrite : m_funcDispose;
    if (!func || m_shutdownRequest) {
        return;
    }
    log::debug() << (isData ? "received: " : "received for disposing: ") << PrintedSample{value, m_type.print}
                 << ". Callbacking user ...";
    // Every sample of the take is delivered: one failing callback must not lose the others.
    try {
        func(value);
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
