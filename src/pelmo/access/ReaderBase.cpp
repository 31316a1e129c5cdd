#include "pelmo/access/ReaderBase.hpp"

#include "pelmo/access/KeyOnlyValue.hpp"
#include "pelmo/access/ListenerSinks.hpp"
#include "pelmo/access/PrintedSample.hpp"
#include "pelmo/access/TopicBase.hpp"
#include "pelmo/dds/sub/Subscriber.hpp"
#include "pelmo/dds/sub/status/DataState.hpp"
#include "pelmo/utils/Logger.hpp"

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

namespace pelmo::access {

namespace log = pelmo::utils::log;

namespace {

// The reader whose delivery the calling thread is in, if any.
thread_local const ReaderBase* t_delivering = nullptr;

// ReaderBase::m_deliveries: one delivery begun, and one running.
constexpr uint64_t deliveryBegun = uint64_t{1} << 32;
constexpr uint64_t deliveriesRunning = deliveryBegun - 1;

// Inserts `value` into the sorted `values`; says whether it was not there yet.
template <typename Value>
bool insertSorted(std::vector<Value>& values, const Value& value)
{
    const auto at = std::lower_bound(values.begin(), values.end(), value);
    if (at != values.end() && *at == value) {
        return false;
    }
    values.insert(at, value);
    return true;
}

}  // namespace

ReaderBase::ReaderBase(DispatcherPtr dispatcher, TopicBase& topic, const dds::sub::qos::DataReaderQos& dataReaderQos,
                       const dds::sub::qos::SubscriberQos& subQos, ErasedCallback funcWrite,
                       ErasedCallback funcDispose, bool keepsHanded)
    : m_type(topic.typeSupport()),
      m_topicListener(topic.listener()),
      m_dispatcher(std::move(dispatcher)),
      m_connectState(std::make_shared<ConnectState>(topic.topicName(), topic.topicNameModule(), topic.topicNameTopic())),
      m_listener(std::make_shared<ReaderEventsSink>(m_connectState, m_type.typeName)),
      m_funcWrite(std::move(funcWrite)),
      m_funcDispose(std::move(funcDispose))
{
    PELMO_TRACE();
    if (m_funcDispose) {
        m_keyOnly = std::make_unique<KeyOnlyValue>(m_type);
        if (keepsHanded) {
            m_handed = std::make_unique<HandedInstances>(m_type);
        }
    }
    dds::sub::Subscriber subscriber(topic.domainParticipant(), subQos, nullptr, dds::core::status::StatusMask::none());
    m_reader = dds::detail::makeCore<dds::detail::ReaderCore>(subscriber.core(), topic.topicCore(), m_listener.get());
    m_reader->keepListener(m_listener);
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
        // The wait set may still run its condition: it must not call into this reader.
        if (!m_readCondition.is_nil()) {
            m_readCondition.reset_handler();
        }
    }
    // Inside a listener callback of the DDS layer the deletion would wait for that callback:
    // the reader's last handle, going with this object, ends it once the callback has returned.
    if (!dds::detail::isInListener()) {
        m_reader->close();
    }
    for (void* value : {m_value, m_cutLast}) {
        if (value != nullptr) {
            m_type.deleteValue(value);
        }
    }
}

void ReaderBase::unload()
{
    endDeliveries();
    if (m_isUnloaded.exchange(true)) {
        return;
    }
    if (m_readCondition.is_nil()) {
        return;
    }
    // A refused detachment (DispatcherWait) is tried again by the next unload, at the latest
    // by the destructor on the dispatcher thread of the session's cleanup.
    try {
        m_dispatcher->removeReadCondition(m_readCondition);
    } catch (...) {
        m_isUnloaded = false;
        throw;
    }
}

void ReaderBase::endDeliveries() noexcept
{
    m_shutdownRequest = true;
}

bool ReaderBase::isDeliveringOnThisThread() const
{
    return t_delivering == this;
}

bool ReaderBase::hasUndelivered() const
{
    if (m_shutdownRequest || m_isUnloaded || m_readCondition.is_nil()) {
        return false;
    }
    // A delivery counts itself before its take empties the cache: the cache seen empty
    // between two equal counts with none running was empty with nothing of it in delivery.
    const uint64_t before = m_deliveries.load();
    if ((before & deliveriesRunning) != 0 || m_readCondition.trigger_value()) {
        return true;
    }
    return m_deliveries.load() != before;
}

void ReaderBase::releaseAfterDelivery(std::shared_ptr<ReaderBase> self)
{
    m_releaseAfterDelivery = std::move(self);
}

// Ends the delivery on every way out; the reader may be released right there, so nothing
// of it is used after this object's destruction.
class ReaderBase::Delivering {
public:
    explicit Delivering(ReaderBase& reader) : m_reader(reader), m_outer(t_delivering)
    {
        t_delivering = &reader;
        m_reader.m_deliveries.fetch_add(deliveryBegun + 1);
    }
    ~Delivering()
    {
        t_delivering = m_outer;
        m_reader.m_deliveries.fetch_sub(1);
        std::shared_ptr<ReaderBase> closed = std::move(m_reader.m_releaseAfterDelivery);
    }
    Delivering(const Delivering&) = delete;
    Delivering& operator=(const Delivering&) = delete;

private:
    ReaderBase& m_reader;
    const ReaderBase* m_outer;
};

// One take: a writer that sends faster than the program takes must not keep the dispatcher in
// a delivery that never ends.
bool ReaderBase::deliverHeld()
{
    PELMO_TRACE() << m_type.typeName;
    if (m_shutdownRequest || m_isUnloaded || m_readCondition.is_nil()) {
        return false;
    }
    try {
        if (m_readCondition.trigger_value()) {
            handle();
        }
        return !m_shutdownRequest && m_readCondition.trigger_value();
    } catch (const std::exception& e) {
        log::error() << "Reader: the last take of " << m_type.typeName << " failed: " << e.what();
        return false;
    }
}

void ReaderBase::endWithRemovals()
{
    PELMO_TRACE() << m_type.typeName;
    if (m_shutdownRequest) {
        return;
    }
    if (m_handed) {
        const Delivering delivering(*this);
        // A life a take was cut in, reported no longer alive, has no more samples to come.
        if (m_cutInstance != DDS_HANDLE_NIL && m_lives.leavesCutLife() && m_cutLast != nullptr) {
            deliverRemoval(m_cutLast, m_cutInstance);
        }
        m_handed->removeAll([this](const void* value) { deliverOne(value, false); });
    }
    endDeliveries();
}

std::vector<dds_instance_handle_t> ReaderBase::matchedWriters() const
{
    return m_reader->matchedPublications();
}

std::vector<ReaderBase::MatchedWriter> ReaderBase::matchedWritersWithKeys() const
{
    std::vector<MatchedWriter> writers;
    for (const dds_instance_handle_t writer : matchedWriters()) {
        const auto keys = m_reader->publicationKeys(writer);
        writers.push_back({writer, keys.writer, keys.participant});
    }
    return writers;
}

// A writer once cut off stays so: one gone meanwhile may still have samples in the cache, and
// one found again comes back under a new handle.
bool ReaderBase::cutWriters(const std::vector<MatchedWriter>& writers)
{
    std::lock_guard<std::mutex> lock(m_cutMutex);
    bool isNew = false;
    for (const MatchedWriter& writer : writers) {
        if (isKnown(writer.key)) {
            isNew = insertSorted(m_cutKeys, writer.key) || isNew;
        }
        const auto passed = std::lower_bound(m_passedHandles.begin(), m_passedHandles.end(), writer.handle);
        if (passed != m_passedHandles.end() && *passed == writer.handle) {
            m_passedHandles.erase(passed);
        }
        insertSorted(m_cutHandles, writer.handle);
    }
    m_hasCutWriters.store(!m_cutHandles.empty(), std::memory_order_release);
    return isNew;
}

void ReaderBase::letWritersThrough()
{
    std::lock_guard<std::mutex> lock(m_cutMutex);
    m_cutKeys.clear();
    m_cutHandles.clear();
    m_passedHandles.clear();
    m_hasCutWriters.store(false, std::memory_order_release);
}

bool ReaderBase::isCutWriter(dds_instance_handle_t writer) const
{
    if (!m_hasCutWriters.load(std::memory_order_acquire)) {
        return false;
    }
    std::lock_guard<std::mutex> lock(m_cutMutex);
    if (std::binary_search(m_cutHandles.begin(), m_cutHandles.end(), writer)) {
        return true;
    }
    if (std::binary_search(m_passedHandles.begin(), m_passedHandles.end(), writer)) {
        return false;
    }
    // Met for the first time since a cut: a writer cut off that the core lost and found again
    // has a handle of its own now. One the core no longer knows has gone without being seen
    // here, and is not told from the others.
    const WriterKey key = m_reader->publicationKeys(writer).writer;
    const bool isCut = isKnown(key) && std::binary_search(m_cutKeys.begin(), m_cutKeys.end(), key);
    insertSorted(isCut ? m_cutHandles : m_passedHandles, writer);
    return isCut;
}

dds_instance_handle_t ReaderBase::deliveredSampleWriter()
{
    if (t_delivering == nullptr || t_delivering->m_deliveredInfo == nullptr) {
        return DDS_HANDLE_NIL;
    }
    return t_delivering->m_deliveredInfo->publication_handle;
}

ParticipantKey ReaderBase::participantOfDeliveredSampleWriter()
{
    const dds_instance_handle_t writer = deliveredSampleWriter();
    if (writer == DDS_HANDLE_NIL) {
        return {};
    }
    return t_delivering->m_reader->participantOfPublication(writer);
}

void ReaderBase::handle()
{
    PELMO_TRACE() << m_type.typeName;
    const Delivering delivering(*this);
    if (m_value == nullptr) {
        m_value = m_type.newValue();
    }
    // One take a trigger: what keeps arriving meanwhile waits for the next pass of the
    // dispatcher, so that the session's other readers and its cleanup get their turn.
    const std::exception_ptr noRoom = m_reader->takePresent(
        [](void* reader, void* const* samples, const dds_sample_info_t* infos, int32_t count, bool isCut) {
            static_cast<ReaderBase*>(reader)->deliverTake(samples, infos, count, isCut);
        },
        this);
    if (noRoom) {
        // What the take got is delivered, and the next pass takes the rest; the dispatcher says
        // why this one got less.
        std::rethrow_exception(noRoom);
    }
}

void ReaderBase::deliverTake(void* const* samples, const dds_sample_info_t* infos, int32_t count, bool isCut)
{
    // Data that arrived together with its removal is delivered first; each life of an
    // instance that ended gets its removal once, in place (see InstanceLives). A removal the
    // reader adds carries the instance's key only, as the core's own removal sample does;
    // the one after data that the take reports no longer alive carries that data, also when
    // it comes with the next take because this one was cut short.
    using Lives = InstanceLives;
    const uint8_t* marks = nullptr;
    if (m_funcDispose) {
        marks = m_lives.mark(infos, count, isCut);
        if (m_lives.removesCutLifeFirst() && m_cutLast != nullptr) {
            deliverRemoval(m_cutLast, m_cutInstance);
        }
        m_cutInstance = DDS_HANDLE_NIL;
        if (m_lives.leavesCutLife()) {
            if (m_cutLast == nullptr) {
                m_cutLast = m_type.newValue();
            }
            m_type.fromC(samples[count - 1], m_cutLast);
            m_cutInstance = infos[count - 1].instance_handle;
        }
    }
    // Cleared on every way out: the infos are the take's.
    struct Delivered {
        const dds_sample_info_t*& info;
        ~Delivered() { info = nullptr; }
    } const delivered{m_deliveredInfo};
    for (int32_t i = 0; i < count; ++i) {
        if (m_shutdownRequest) {
            return;
        }
        const dds_sample_info_t& info = infos[i];
        PELMO_TRACE() << "Sample alive:" << (info.instance_state == DDS_IST_ALIVE);
        PELMO_TRACE() << "Sample disposed:" << (info.instance_state == DDS_IST_NOT_ALIVE_DISPOSED);
        PELMO_TRACE() << "Sample no_writers:" << (info.instance_state == DDS_IST_NOT_ALIVE_NO_WRITERS);
        m_deliveredInfo = &info;
        const uint8_t mark = marks != nullptr ? marks[i] : uint8_t{Lives::None};
        const dds_instance_handle_t instance = info.instance_handle;
        if ((mark & Lives::RemovalBefore) != 0) {
            deliverRemoval(m_keyOnly->of(samples[i], instance), instance);
        }
        // The data of a writer cut off is dropped, the removal its life may end in is not; that
        // removal carries the key alone, as nothing of the data is to reach the program.
        if (info.valid_data && isCutWriter(info.publication_handle)) {
            if ((mark & (Lives::RemovalAfter | Lives::RemovalAfterWithData)) != 0) {
                deliverRemoval(m_keyOnly->of(samples[i], instance), instance);
            }
            continue;
        }
        m_type.fromC(samples[i], m_value);
        if (!info.valid_data) {
            deliverRemoval(m_value, instance);
            continue;
        }
        if (m_handed && !m_shutdownRequest) {
            // Counted before the callback: one that throws has had the data all the same.
            m_handed->handed(instance, samples[i], *m_keyOnly);
        }
        deliverOne(m_value, true);
        if ((mark & Lives::RemovalAfter) != 0) {
            deliverRemoval(m_keyOnly->of(samples[i], instance), instance);
        } else if ((mark & Lives::RemovalAfterWithData) != 0) {
            deliverRemoval(m_value, instance);
        }
    }
}

void ReaderBase::deliverRemoval(const void* value, dds_instance_handle_t instance)
{
    // A reader that keeps what it handed hands no removal of an instance it never handed
    // alive: one that joined after its data was withdrawn gets the withdrawal alone.
    if (m_handed && !m_handed->removed(instance)) {
        return;
    }
    deliverOne(value, false);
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
