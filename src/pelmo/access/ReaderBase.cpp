#include "pelmo/access/ReaderBase.hpp"

#include "pelmo/access/TopicBase.hpp"
#include "pelmo/utils/Logger.hpp"

#include <exception>
#include <utility>

namespace pelmo::access {

namespace log = pelmo::utils::log;

namespace {

// The reader whose delivery the calling thread is in, if any.
thread_local const ReaderBase* t_delivering = nullptr;

}  // namespace

ReaderBase::ReaderBase(DispatcherPtr dispatcher, TopicBase& topic, ErasedCallback funcWrite,
                       ErasedCallback funcDispose)
    : m_topicListener(topic.listener()),
      m_typeName(topic.typeName()),
      m_dispatcher(std::move(dispatcher)),
      m_connectState(std::make_shared<ConnectState>(topic.topicName(), topic.topicNameModule(), topic.topicNameTopic())),
      m_funcWrite(std::move(funcWrite)),
      m_funcDispose(std::move(funcDispose))
{
}

ReaderBase::~ReaderBase() = default;

void ReaderBase::attach(dds::sub::cond::ReadCondition readCondition)
{
    m_readCondition = std::move(readCondition);
    m_dispatcher->addReadCondition(m_readCondition);
}

void ReaderBase::destroyed()
{
    PELMO_TRACE() << m_typeName;
    try {
        unload();
    } catch (const std::exception& e) {
        log::error() << "Reader: detaching from the dispatcher failed: " << e.what();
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

void ReaderBase::handlerEntered() const
{
    PELMO_TRACE() << m_typeName;
}

bool ReaderBase::isDeliveringOnThisThread() const
{
    return t_delivering == this;
}

void ReaderBase::releaseAfterDelivery(std::shared_ptr<ReaderBase> self)
{
    m_releaseAfterDelivery = std::move(self);
}

void ReaderBase::deliver(const TakeView& take)
{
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
    deliverEach(take);
}

void ReaderBase::deliverEach(const TakeView& take)
{
    for (std::size_t i = 0; i < take.count; ++i) {
        if (m_shutdownRequest) {
            return;
        }
        const auto& info = take.info(take.samples, i);
        const auto instanceState = info.state().instance_state();
        const bool isAlive = instanceState == dds::sub::status::InstanceState::alive();
        PELMO_TRACE() << "Sample alive:" << isAlive;
        PELMO_TRACE() << "Sample disposed:" << (instanceState == dds::sub::status::InstanceState::not_alive_disposed());
        PELMO_TRACE() << "Sample no_writers:"
                      << (instanceState == dds::sub::status::InstanceState::not_alive_no_writers());
        if (info.valid()) {
            deliverOne(take, i, true);
            // Data that arrived together with its removal is delivered first; the removal
            // follows once, after the instance's last sample of this take.
            if (!isAlive && isLastOfInstanceInTake(take, i)) {
                deliverOne(take, i, false);
            }
        } else {
            deliverOne(take, i, false);
        }
    }
}

bool ReaderBase::isLastOfInstanceInTake(const TakeView& take, std::size_t index) const
{
    const auto instance = take.info(take.samples, index).instance_handle();
    for (std::size_t i = index + 1; i < take.count; ++i) {
        if (take.info(take.samples, i).instance_handle() == instance) {
            return false;
        }
    }
    return true;
}

void ReaderBase::deliverOne(const TakeView& take, std::size_t index, bool isData)
{
    const ErasedCallback& func = isData ? m_funcWrite : m_funcDispose;
    if (!func || m_shutdownRequest) {
        return;
    }
    const void* sample = take.data(take.samples, index);
    log::debug() << (isData ? "received: " : "received for disposing: ") << PrintedSample{sample, take.print}
                 << ". Callbacking user ...";
    // Every sample of the take is delivered: one failing callback must not lose the others.
    try {
        func(sample);
    } catch (const std::exception& e) {
        log::error() << "Reader: user callback for " << m_typeName << " failed: " << e.what();
        return;
    } catch (...) {
        log::error() << "Reader: user callback for " << m_typeName << " failed: Unknown";
        return;
    }
    PELMO_TRACE() << "... usercallback called.";
}

}  // namespace pelmo::access
