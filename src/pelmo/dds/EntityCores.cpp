#include <pelmo/dds/detail/EntityCores.hpp>

#include "SampleChecks.hpp"
#include "SampleRefusals.hpp"
#include "TopicSertype.hpp"

#include <dds/ddsc/dds_loan_api.h>
#include <dds/ddsi/ddsi_entity.h>
#include <dds/ddsi/ddsi_endpoint.h>
#include <dds/ddsi/ddsi_serdata.h>
#include <dds/ddsi/ddsi_sertype.h>
#include <dds/ddsi/ddsi_xqos.h>
#include <dds/ddsi/q_bswap.h>
#include <dds/ddsi/q_protocol.h>
#include <dds/ddsi/q_thread.h>

#include <pelmo/dds/core/Exception.hpp>
#include <pelmo/dds/topic/TypeSupport.hpp>
#include <pelmo/utils/ThreadOwn.hpp>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace dds::detail {

namespace {

using namespace dds::core::status;

// Whose callback a listener of a core of this type runs, unless the core holds the entity.
template <typename Core>
constexpr ListenerScope::Of callbackOf()
{
    if constexpr (std::is_same_v<Core, ReaderCore>) {
        return ListenerScope::Of::Reader;
    } else if constexpr (std::is_same_v<Core, WriterCore>) {
        return ListenerScope::Of::Writer;
    } else {
        return ListenerScope::Of::Other;
    }
}

template <typename Core>
const std::string* topicNameOf(const Core& core)
{
    if constexpr (std::is_same_v<Core, TopicCore>) {
        return &core.name();
    } else {
        return &core.topic()->name();
    }
}

// C listener callbacks run on the core's threads: nothing may be thrown through them.
template <typename Core, ListenerScope::Of of = callbackOf<Core>(), typename Call>
void forward(void* link, Call&& call) noexcept
{
    const ListenerEntry entry(link);
    auto* core = static_cast<Core*>(entry.core());
    if (core == nullptr || core->listener() == nullptr) {
        return;
    }
    // Before the hold on the core: where it is the last, the core is then deleted elsewhere.
    const ListenerScope scope(of, core, topicNameOf(*core), core->domainId());
    // The layer's hold, which keeps the core, not the entity open: empty while the core is
    // being destroyed (unmatches fire inside the deletion).
    auto self = core->weak_from_this().lock();
    try {
        call(*core->listener(), self);
    } catch (...) {
    }
}

void onInconsistentTopic(dds_entity_t, const dds_inconsistent_topic_status_t s, void* arg)
{
    forward<TopicCore>(arg, [&](auto& sink, auto& self) { sink.inconsistentTopic(self, InconsistentTopicStatus(s)); });
}

void onOfferedDeadlineMissed(dds_entity_t, const dds_offered_deadline_missed_status_t s, void* arg)
{
    forward<WriterCore>(arg, [&](auto& sink, auto& self) { sink.offeredDeadlineMissed(self, OfferedDeadlineMissedStatus(s)); });
}

void onOfferedIncompatibleQos(dds_entity_t, const dds_offered_incompatible_qos_status_t s, void* arg)
{
    forward<WriterCore>(arg, [&](auto& sink, auto& self) { sink.offeredIncompatibleQos(self, OfferedIncompatibleQosStatus(s)); });
}

void onLivelinessLost(dds_entity_t, const dds_liveliness_lost_status_t s, void* arg)
{
    // The core runs it holding the writer.
    forward<WriterCore, ListenerScope::Of::HeldWriter>(arg, [&](auto& sink, auto& self) {
        sink.livelinessLost(self, LivelinessLostStatus(s));
    });
}

void onPublicationMatched(dds_entity_t, const dds_publication_matched_status_t s, void* arg)
{
    forward<WriterCore>(arg, [&](auto& sink, auto& self) { sink.publicationMatched(self, PublicationMatchedStatus(s)); });
}

void onRequestedDeadlineMissed(dds_entity_t, const dds_requested_deadline_missed_status_t s, void* arg)
{
    forward<ReaderCore>(arg, [&](auto& sink, auto& self) { sink.requestedDeadlineMissed(self, RequestedDeadlineMissedStatus(s)); });
}

void onRequestedIncompatibleQos(dds_entity_t, const dds_requested_incompatible_qos_status_t s, void* arg)
{
    forward<ReaderCore>(arg, [&](auto& sink, auto& self) { sink.requestedIncompatibleQos(self, RequestedIncompatibleQosStatus(s)); });
}

void onSampleRejected(dds_entity_t, const dds_sample_rejected_status_t s, void* arg)
{
    // Inside the delivery of the rejected sample.
    forward<ReaderCore, ListenerScope::Of::DeliveringReader>(arg, [&](auto& sink, auto& self) {
        sink.sampleRejected(self, SampleRejectedStatus(s));
    });
}

void onLivelinessChanged(dds_entity_t, const dds_liveliness_changed_status_t s, void* arg)
{
    forward<ReaderCore>(arg, [&](auto& sink, auto& self) { sink.livelinessChanged(self, LivelinessChangedStatus(s)); });
}

void onDataAvailable(dds_entity_t, void* arg)
{
    // Inside the delivery of the sample.
    forward<ReaderCore, ListenerScope::Of::DeliveringReader>(arg,
                                                             [&](auto& sink, auto& self) { sink.dataAvailable(self); });
}

void onSubscriptionMatched(dds_entity_t, const dds_subscription_matched_status_t s, void* arg)
{
    forward<ReaderCore>(arg, [&](auto& sink, auto& self) { sink.subscriptionMatched(self, SubscriptionMatchedStatus(s)); });
}

void onSampleLost(dds_entity_t, const dds_sample_lost_status_t s, void* arg)
{
    forward<ReaderCore>(arg, [&](auto& sink, auto& self) { sink.sampleLost(self, SampleLostStatus(s)); });
}

struct ListenerDeleter {
    void operator()(dds_listener_t* l) const { dds_delete_listener(l); }
};
using ListenerPtr = std::unique_ptr<dds_listener_t, ListenerDeleter>;

// Only the callbacks of the statuses in `mask` are installed; none at all without a link.
ListenerPtr makeListener(void* link)
{
    if (link == nullptr) {
        return ListenerPtr();
    }
    return ListenerPtr(dds_create_listener(link));
}

// What all closes share: a close waits for a deletion in progress on another thread. Never
// destroyed: the thread that ends cores for listener callbacks may use it at the process's end.
struct Closes {
    std::mutex mutex;
    std::condition_variable deletionEnded;
};

Closes& closes()
{
    static Closes* const c = new Closes;
    return *c;
}

std::mutex& closeMutex()
{
    return closes().mutex;
}

std::condition_variable& deletionEnded()
{
    return closes().deletionEnded;
}

}  // namespace

// Each core's own destructor ends it, while the parents it keeps are still alive.
EntityCore::~EntityCore() = default;

void throwAlreadyDeleted(const char* call)
{
    throw core::Exception(DDS_RETCODE_ALREADY_DELETED, call);
}

core::InstanceHandle EntityCore::instanceHandle() const
{
    refuseInAnotherDomain("dds_get_instance_handle");
    dds_instance_handle_t ih = 0;
    check(dds_get_instance_handle(liveHandle("dds_get_instance_handle"), &ih), "dds_get_instance_handle");
    return core::InstanceHandle(ih);
}

void EntityCore::close()
{
    if (isInListener()) {
        std::lock_guard<std::mutex> lock(closeMutex());
        if (handle_.load() <= 0 && !isDeleting_) {
            return;
        }
        refuseInListener(("close of the " + describe()).c_str());
    }
    end();
}

void EntityCore::end() noexcept
{
    dds_entity_t handle = 0;
    void* link = nullptr;
    std::shared_ptr<const void> listener;
    {
        std::lock_guard<std::mutex> lock(closeMutex());
        handle = handle_.exchange(0);
        if (handle > 0 || !isDeleting_) {
            link = std::exchange(listenerLink_, nullptr);
            listener = std::move(listenerKeep_);
        }
        isDeleting_ = isDeleting_ || handle > 0;
    }
    if (handle > 0) {
        takeWindows_.waitUntilClosed();
        deleteEntity(handle);
    }
    if (link != nullptr) {
        closeListenerLink(link);
    }
    listener.reset();
    if (handle > 0) {
        {
            std::lock_guard<std::mutex> lock(closeMutex());
            isDeleting_ = false;
        }
        deletionEnded().notify_all();
    }
    // The deletion of a parent on another thread takes this entity with it: only once that has
    // ended does no listener of this entity run any more.
    for (const EntityCore* e = this; e != nullptr; e = e->parent_) {
        e->waitWhileDeleting();
    }
}

void EntityCore::deleteEntity(dds_entity_t handle) noexcept
{
    if (parent_ == nullptr) {
        (void)dds_delete(handle);
    } else {
        (void)deleteChild(*parent_, handle);
    }
}

void EntityCore::endForProgram(std::shared_ptr<EntityCore> core) noexcept
{
    if (!isInListener()) {
        core->endAndRelease();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(closeMutex());
        if (core->listenerLink_ != nullptr) {
            shutListenerLink(core->listenerLink_);
        }
    }
    EntityCore* raw = core.get();
    raw->endingHold_ = std::move(core);
    endOutsideListeners(raw);
}

void EntityCore::endAndRelease() noexcept
{
    end();
    // Only now: a parent that ends here would otherwise take this entity with it while its
    // callbacks may still run.
    releaseProgramHolds();
}

void* EntityCore::openListenerLink(bool hasListener)
{
    if (hasListener) {
        listenerLink_ = detail::openListenerLink(this);
    }
    return listenerLink_;
}

void EntityCore::waitWhileDeleting() const
{
    std::unique_lock<std::mutex> lock(closeMutex());
    deletionEnded().wait(lock, [&] { return !isDeleting_; });
}

void EntityCore::adopt(dds_entity_t handle, const char* call)
{
    if (handle < 0 && standsOnAnEnd()) {
        throwAlreadyDeleted(call);
    }
    core::check(handle, call);
    handle_ = handle;
}

dds_entity_t EntityCore::liveHandle(const char* call) const
{
    const dds_entity_t handle = handle_.load();
    if (handle <= 0 || programHold_.expired()) {
        throwAlreadyDeleted(call);
    }
    return handle;
}

dds_return_t EntityCore::check(dds_return_t rc, const char* call) const
{
    // The core's own code for a call that met a deletion depends on how far the deletion had
    // come ("Bad Parameter" once the handle has gone); the program learns that it met an end.
    if (rc < 0 && hasEnded()) {
        throwAlreadyDeleted(call);
    }
    return core::check(rc, call);
}

namespace {

// The entity that holds the core's global state up while any participant core lives: a guard
// condition of the core itself, which takes part in no domain.
struct GlobalState {
    std::mutex mutex;
    std::size_t holds = 0;
    dds_entity_t entity = 0;
};

// Never destroyed: participant cores may still go during the process's end.
GlobalState& globalState()
{
    static GlobalState* const state = new GlobalState;
    return *state;
}

}  // namespace

ParticipantCore::GlobalStateHold::GlobalStateHold()
{
    GlobalState& state = globalState();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.holds == 0) {
        state.entity = core::check(dds_create_guardcondition(DDS_CYCLONEDDS_HANDLE), "dds_create_guardcondition");
    }
    ++state.holds;
}

ParticipantCore::GlobalStateHold::~GlobalStateHold()
{
    GlobalState& state = globalState();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (--state.holds == 0) {
        // The last: where no other entity of the core is left, its global state goes here.
        (void)dds_delete(std::exchange(state.entity, 0));
    }
}

namespace {

// The domain a participant of `domainId` is made in, where the calling thread runs a listener
// callback: for the default, the core takes the lowest domain that has any, so the callback's
// own unless a lower one has participants. Elsewhere the core chooses.
uint32_t domainInListener(uint32_t domainId)
{
    if (domainId != DDS_DOMAIN_DEFAULT || !isInListener()) {
        return domainId;
    }
    const uint32_t own = listenerDomain();
    for (uint32_t lower = 0; lower < own; ++lower) {
        if (dds_lookup_participant(lower, nullptr, 0) > 0) {
            return lower;
        }
    }
    return own;
}

}  // namespace

ParticipantCore::ParticipantCore(uint32_t domainId, const core::Qos& qos)
{
    domainId = domainInListener(domainId);
    detail::refuseInAnotherDomain("dds_create_participant", domainId);
    setDomainId(domainId);
    adopt(dds_create_participant(domainId, qos.raw(), nullptr), "dds_create_participant");
    if (domainId == DDS_DOMAIN_DEFAULT) {
        dds_domainid_t actual = 0;
        if (dds_get_domainid(handle(), &actual) == DDS_RETCODE_OK) {
            setDomainId(actual);
        }
    }
}

ParticipantCore::~ParticipantCore()
{
    end();
}

void ParticipantCore::addWriter(WriterCore* writer)
{
    std::lock_guard<std::mutex> lock(writersMutex_);
    writers_.push_back(writer);
}

void ParticipantCore::removeWriter(WriterCore* writer) noexcept
{
    std::lock_guard<std::mutex> lock(writersMutex_);
    auto it = std::find(writers_.begin(), writers_.end(), writer);
    if (it != writers_.end()) {
        *it = writers_.back();
        writers_.pop_back();
    }
}

void ParticipantCore::interruptSendsIn(const GroupCore* publisher) noexcept
{
    // The core is called with no lock of the layer held: it runs a writer's liveliness-lost
    // callback holding that writer, and the callback may make a writer in this participant.
    std::vector<WriterCore::Interruption> due;
    std::unique_lock<std::mutex> lock(writersMutex_);
    try {
        due.reserve(writers_.size());
    } catch (const std::bad_alloc&) {
        // Then each is interrupted under the lock, where no room was made for it.
    }
    for (WriterCore* writer : writers_) {
        if (publisher != nullptr && &*writer->publisher() != publisher) {
            continue;
        }
        if (std::optional<WriterCore::Interruption> interruption = writer->interruptionDue()) {
            if (due.size() < due.capacity()) {
                due.push_back(*interruption);
            } else {
                WriterCore::interrupt(*interruption);
            }
        }
    }
    lock.unlock();
    for (const WriterCore::Interruption& interruption : due) {
        WriterCore::interrupt(interruption);
    }
}

void ParticipantCore::deleteEntity(dds_entity_t handle) noexcept
{
    // The creations that had begun have ended (the end waited for their windows): every writer
    // the participant has is known here.
    interruptSendsIn(nullptr);
    std::vector<dds_entity_t> children(16);
    dds_return_t n = dds_get_children(handle, children.data(), children.size());
    if (n > static_cast<dds_return_t>(children.size())) {
        children.resize(static_cast<std::size_t>(n));
        n = dds_get_children(handle, children.data(), children.size());
    }
    for (dds_return_t i = 0; i < std::min<dds_return_t>(n, static_cast<dds_return_t>(children.size())); ++i) {
        // Only a topic has a name; the core deletes topics last too, after what uses them.
        char name[1];
        if (dds_get_name(children[static_cast<std::size_t>(i)], name, sizeof name) < 0) {
            (void)dds_delete(children[static_cast<std::size_t>(i)]);
        }
    }
    // Under the lock: the core has deleted every writer, so what is left of a send in its window
    // neither waits nor runs a callback.
    {
        std::lock_guard<std::mutex> lock(writersMutex_);
        for (WriterCore* writer : writers_) {
            writer->endSends();
        }
    }
    (void)dds_delete(handle);
}

TopicCore::TopicCore(std::shared_ptr<ParticipantCore> participant, TopicListenerSink* listener)
    : EntityCore(participant.get()), participant_(participant, "dds_create_topic"), listener_(listener)
{
}

TopicCore::~TopicCore()
{
    end();
}

void TopicCore::open(const dds_topic_descriptor_t* descriptor, const std::string& name, const core::Qos& qos,
                     core::status::StatusMask mask)
{
    refuseInAnotherDomain("dds_create_topic");
    name_ = name;
    typeName_ = descriptor->m_typename;
    descriptor_ = descriptor;
    sampleChecks_ = SampleChecks::of(*descriptor);
    ListenerPtr l = makeListener(openListenerLink(listener_ != nullptr));
    if (l && mask.has(DDS_INCONSISTENT_TOPIC_STATUS)) {
        dds_lset_inconsistent_topic(l.get(), onInconsistentTopic);
    }
    // While the participant stands: finding the sertype makes a second topic in it, and what
    // it finds is the first one's.
    const LineageWindows window(*participant_);
    const dds_entity_t participant = participant_->liveHandle("dds_create_topic");
    adopt(dds_create_topic(participant, descriptor, name.c_str(), qos.raw(), l.get()), "dds_create_topic");
    sertype_ = findTopicSertype(participant, *descriptor, name.c_str(), qos.raw());
}

void TopicCore::refuseUnserialisableSample(const void* sample) const
{
    if (sampleChecks_->refuses(sample)) {
        throwRefusal(*descriptor_, sample);
    }
}

GroupCore::GroupCore(Kind kind, std::shared_ptr<ParticipantCore> participant, const core::Qos& qos)
    : EntityCore(participant.get()),
      kind_(kind),
      participant_(participant, kind == Kind::Publisher ? "dds_create_publisher" : "dds_create_subscriber")
{
    refuseInAnotherDomain(kind == Kind::Publisher ? "dds_create_publisher" : "dds_create_subscriber");
    if (kind == Kind::Publisher) {
        adopt(dds_create_publisher(participant_->liveHandle("dds_create_publisher"), qos.raw(), nullptr),
              "dds_create_publisher");
    } else {
        adopt(dds_create_subscriber(participant_->liveHandle("dds_create_subscriber"), qos.raw(), nullptr),
              "dds_create_subscriber");
    }
}

GroupCore::~GroupCore()
{
    end();
}

void GroupCore::deleteEntity(dds_entity_t handle) noexcept
{
    if (kind_ == Kind::Publisher) {
        ParticipantCore& participant = *participant_;
        (void)participant.whileStanding([&] { participant.interruptSendsIn(this); });
    }
    EntityCore::deleteEntity(handle);
}

namespace {

// The publishers and subscribers that a creation of a writer or reader runs on this thread in,
// innermost first: the core holds such a group while the creation runs the matched entities'
// listeners.
struct ActiveCreation {
    const GroupCore* group;
    const ActiveCreation* outer;
};

thread_local const ActiveCreation* t_activeCreations = nullptr;

class CreationScope {
public:
    explicit CreationScope(const GroupCore& group) noexcept : creation_{&group, t_activeCreations}
    {
        t_activeCreations = &creation_;
    }
    ~CreationScope() { t_activeCreations = creation_.outer; }
    CreationScope(const CreationScope&) = delete;
    CreationScope& operator=(const CreationScope&) = delete;

private:
    ActiveCreation creation_;
};

// Refuses a creation inside a listener callback that would wait there (see
// refuseCreationInListener), or that a creation in the same group runs.
void refuseCreationInListener(const char* call, bool isReader, const GroupCore& group, const TopicCore& topic)
{
    if (!isInListener()) {
        return;
    }
    group.refuseInAnotherDomain(call);
    detail::refuseCreationInListener(call, isReader, topic.name(), group.domainId());
    for (const ActiveCreation* creation = t_activeCreations; creation != nullptr; creation = creation->outer) {
        if (creation->group == &group) {
            throw core::Exception(DDS_RETCODE_ILLEGAL_OPERATION,
                                  std::string(call) +
                                      " inside a listener callback that a creation in the same publisher or "
                                      "subscriber runs, which holds it until the callback returns");
        }
    }
}

}  // namespace

WriterCore::WriterCore(std::shared_ptr<GroupCore> publisher, std::shared_ptr<TopicCore> topic,
                       WriterListenerSink* listener)
    : EntityCore(publisher.get()),
      publisher_(publisher, "dds_create_writer"),
      topic_(topic, "dds_create_writer"),
      listener_(listener)
{
}

WriterCore::~WriterCore()
{
    end();
    publisher_->participant()->removeWriter(this);
}

void WriterCore::deleteEntity(dds_entity_t handle) noexcept
{
    // Where the participant's deletion has begun, that deletion interrupts the sends and lets
    // the sertype go.
    ParticipantCore& participant = *publisher_->participant();
    (void)participant.whileStanding([&] {
        if (std::optional<Interruption> interruption = interruptionDue()) {
            interrupt(*interruption);
        }
    });
    EntityCore::deleteEntity(handle);
    sends_.waitUntilClosed();
    (void)participant.whileStanding([&] { releaseSertype(); });
}

bool WriterCore::isAcknowledged() const noexcept
{
    // The core looks without its writer's entity lock, which a waiting send holds.
    const dds_entity_t writer = handle();
    return writer > 0 && dds_wait_for_acks(writer, 0) == DDS_RETCODE_OK;
}

void WriterCore::endSends() noexcept
{
    sends_.waitUntilClosed();
    releaseSertype();
}

void WriterCore::releaseSertype() noexcept
{
    // A registered sertype's count changes under its domain's lock.
    if (ddsi_sertype* sertype = sertype_.exchange(nullptr)) {
        ddsi_sertype_unref(sertype);
    }
}

std::optional<WriterCore::Interruption> WriterCore::interruptionDue() noexcept
{
    // A send that opens its window after this look sees the deletion begun and does not reach
    // the core; the core's own deletion interrupts the writer anyway, which a second
    // interruption would only repeat.
    if (domain_ == nullptr || !sends_.isAnyOpen() || isInterrupted_.exchange(true)) {
        return std::nullopt;
    }
    return Interruption{domain_, guid_};
}

void WriterCore::interrupt(const Interruption& interruption) noexcept
{
    ddsi_guid_t guid;
    static_assert(sizeof guid == sizeof interruption.guid);
    std::memcpy(&guid, &interruption.guid, sizeof guid);
    guid = nn_hton_guid(guid);
    // As the core's own deletion does it: awake, so that the writer it looks up stays. A writer
    // the core has deleted meanwhile is not found. Only deletions interrupt, and none runs
    // inside a listener callback, whose thread the core keeps awake for its own domain.
    thread_state* thread = lookup_thread_state();
    thread_state_awake(thread, interruption.domain);
    (void)ddsi_unblock_throttled_writer(interruption.domain, &guid);
    thread_state_asleep(thread);
}

void WriterCore::holdSertype()
{
    const ddsi_sertype* topicSertype = topic_->sertype();
    if (topicSertype == nullptr) {
        return;
    }
    domain_ = static_cast<ddsi_domaingv*>(ddsrt_atomic_ldvoidp(&topicSertype->gv));
    if (dds_get_guid(handle(), &guid_) != DDS_RETCODE_OK) {
        domain_ = nullptr;
    }
    // A writer of shared memory hands its samples to it in the core's own write.
    if (dds_is_shared_memory_available(handle())) {
        return;
    }
    // The core gives the writer a sertype of the data representation that the writer's QoS
    // names first, derived from the topic's, and serialises with that: so does the layer.
    // Cyclone's derivation gives the topic's own where they agree.
    std::unique_ptr<dds_qos_t, decltype(&dds_delete_qos)> qos(dds_create_qos(), &dds_delete_qos);
    if (dds_get_qos(handle(), qos.get()) != DDS_RETCODE_OK || (qos->present & QP_DATA_REPRESENTATION) == 0 ||
        qos->data_representation.value.n == 0) {
        return;
    }
    const dds_type_consistency_enforcement_qospolicy_t consistency =
        (qos->present & QP_TYPE_CONSISTENCY_ENFORCEMENT) != 0 ? qos->type_consistency
                                                              : ddsi_default_qos_topic.type_consistency;
    ddsi_sertype* own =
        ddsi_sertype_derive_sertype(topicSertype, qos->data_representation.value.ids[0], consistency);
    sertype_ = ddsi_sertype_ref(own != nullptr ? own : topicSertype);
}

void WriterCore::releaseProgramHolds() noexcept
{
    topic_.releaseProgramHold();
    publisher_.releaseProgramHold();
}

void WriterCore::open(const core::Qos& qos, core::status::StatusMask mask)
{
    refuseCreationInListener("dds_create_writer", false, *publisher_, *topic_);
    ListenerPtr l = makeListener(openListenerLink(listener_ != nullptr));
    if (l) {
        if (mask.has(DDS_OFFERED_DEADLINE_MISSED_STATUS)) {
            dds_lset_offered_deadline_missed(l.get(), onOfferedDeadlineMissed);
        }
        if (mask.has(DDS_OFFERED_INCOMPATIBLE_QOS_STATUS)) {
            dds_lset_offered_incompatible_qos(l.get(), onOfferedIncompatibleQos);
        }
        if (mask.has(DDS_LIVELINESS_LOST_STATUS)) {
            dds_lset_liveliness_lost(l.get(), onLivelinessLost);
        }
        if (mask.has(DDS_PUBLICATION_MATCHED_STATUS)) {
            dds_lset_publication_matched(l.get(), onPublicationMatched);
        }
    }
    key_.emplace(*topic_->descriptor());
    if (qos.raw() != nullptr) {
        (void)dds_qget_writer_data_lifecycle(qos.raw(), &isAutodisposing_);
    }
    // Known to the participant before it is made: the participant's deletion interrupts the
    // sends of every writer it knows, waits for them and lets their sertypes go.
    ParticipantCore& participant = *publisher_->participant();
    participant.addWriter(this);
    // Until these windows close, the deletions of the publisher and of the participant wait,
    // so the writer's C entity, and with it the topic's and the sertype, stand.
    const LineageWindows window(*publisher_);
    const dds_entity_t publisher = publisher_->liveHandle("dds_create_writer");
    const dds_entity_t topic = topic_->liveHandle("dds_create_writer");
    (void)participant.liveHandle("dds_create_writer");
    {
        const CreationScope creation(*publisher_);
        adopt(dds_create_writer(publisher, topic, qos.raw(), l.get()), "dds_create_writer");
    }
    holdSertype();
}

namespace {

// What the core's own write sets in the serialised sample. The sample comes from the core's
// pool, which hands its memory from thread to thread through synchronisation that
// ThreadSanitizer cannot see in the uninstrumented core.
__attribute__((no_sanitize("thread"))) void markSample(ddsi_serdata* data, uint32_t statusinfo,
                                                       dds_time_t timestamp) noexcept
{
    data->statusinfo = statusinfo;
    data->timestamp.v = timestamp;
}

}  // namespace

// Cyclone 0.10.2's dds_write, dds_dispose and dds_unregister_instance keep the calling thread
// awake for the core while a send waits for room in the writer's history, for as long as a
// matched reader is slow to acknowledge, and no deletion of a reader or writer of the domain
// ends while a thread is awake. dds_forwardcdr lets the thread sleep while it waits. So the
// layer makes the sample's serialised form itself, as the core's write of this writer does, and
// hands it over: the send waits as long as the program asked, and deletions go on meanwhile.
// The core holds the writer's lock for that wait, which only this writer's own calls and
// deletions wait for; those deletions interrupt it first (see interruptionDue).
dds_return_t WriterCore::send(dds_entity_t writer, const void* sample, Send what) const
{
    topic_->refuseUnserialisable(sample);
    return sendChecked(writer, sample, what);
}

dds_return_t WriterCore::sendChecked(dds_entity_t writer, const void* sample, Send what) const
{
    // The window keeps the sertype and the domain's memory, which the sample is made in and,
    // where the core refuses it, goes back to: a send that sees no end begun is waited for.
    const TakeWindows::Open window(sends_);
    // Nor does the core see a send once a deletion that takes the writer has begun: the
    // deletion interrupts the sends it finds in their windows.
    if (closed() || publisher_->closed() || publisher_->participant()->closed()) {
        return DDS_RETCODE_ALREADY_DELETED;
    }
    const ddsi_sertype* sertype = sertype_.load();
    if (sertype == nullptr) {
        switch (what) {
        case Send::Write:
            return dds_write(writer, sample);
        case Send::Dispose:
            return dds_dispose(writer, sample);
        case Send::Unregister:
            return dds_unregister_instance(writer, sample);
        }
    }
    ddsi_serdata* data = ddsi_serdata_from_sample(sertype, what == Send::Write ? SDK_DATA : SDK_KEY, sample);
    if (data == nullptr) {
        return DDS_RETCODE_BAD_PARAMETER;
    }
    uint32_t statusinfo = 0;
    switch (what) {
    case Send::Write:
        break;
    case Send::Dispose:
        statusinfo = NN_STATUSINFO_DISPOSE;
        break;
    case Send::Unregister:
        statusinfo = NN_STATUSINFO_UNREGISTER | (isAutodisposing_ ? NN_STATUSINFO_DISPOSE : 0u);
        break;
    }
    markSample(data, statusinfo, dds_time());
    const dds_return_t rc = dds_forwardcdr(writer, data);
    // The core takes the sample once it holds the writer; these it returns before that (the
    // writer gone, or not a writer), and a topic filter, which the layer never sets.
    if (rc == DDS_RETCODE_BAD_PARAMETER || rc == DDS_RETCODE_ALREADY_DELETED || rc == DDS_RETCODE_ILLEGAL_OPERATION ||
        rc == DDS_RETCODE_PRECONDITION_NOT_MET) {
        ddsi_serdata_unref(data);
    }
    return rc;
}

dds_return_t WriterCore::sendByHandle(dds_entity_t writer, dds_instance_handle_t instance, Send what) const
{
    if (sertype_.load() == nullptr) {
        return what == Send::Dispose ? dds_dispose_ih(writer, instance) : dds_unregister_instance_ih(writer, instance);
    }
    const dds_topic_descriptor_t* descriptor = topic_->descriptor();
    void* key = dds_alloc(descriptor->m_size);
    dds_return_t rc = dds_instance_get_key(writer, instance, key);
    if (rc == DDS_RETCODE_OK) {
        // The key was checked when its instance was written or registered; the rest of the
        // sample is zero, which the serialiser takes everywhere.
        rc = sendChecked(writer, key, what);
    } else if (rc == DDS_RETCODE_BAD_PARAMETER) {
        // An instance the core does not know, as its own calls by handle say it.
        rc = DDS_RETCODE_PRECONDITION_NOT_MET;
    }
    dds_sample_free(key, descriptor, DDS_FREE_ALL);
    return rc;
}

namespace {

// The writers whose write, dispose or unregistration runs on this thread, innermost first: a
// listener callback that one of them runs (a matched reader's, in the same process) finds
// that writer locked until it returns.
struct ActiveWrite {
    const WriterCore* writer;
    const ActiveWrite* outer;
};

// Every write sets it: the initial-exec model reaches it without a call into the loader.
[[gnu::tls_model("initial-exec")]] thread_local const ActiveWrite* t_activeWrites = nullptr;

class WriteScope {
public:
    explicit WriteScope(const WriterCore& writer) noexcept : write_{&writer, t_activeWrites} { t_activeWrites = &write_; }
    ~WriteScope() { t_activeWrites = write_.outer; }
    WriteScope(const WriteScope&) = delete;
    WriteScope& operator=(const WriteScope&) = delete;

private:
    ActiveWrite write_;
};

// A zeroed C sample of the type in the scratch memory, filled from `value`.
void* cSampleOf(const topic::TypeSupport& type, const void* value, topic::SampleScratch& scratch)
{
    const dds_topic_descriptor_t* descriptor = type.descriptor();
    void* sample = scratch.allocateBytes(descriptor->m_size, descriptor->m_align);
    type.toC(value, sample, scratch);
    return sample;
}

// Calls `call` with the C sample of `value` and memory for its key. Every send of a value
// comes here.
template <typename Call>
auto withCSample(const topic::TypeSupport& type, const void* value, Call&& call)
{
    SendMemory memory;
    return call(cSampleOf(type, value, memory.scratch()), memory.key());
}

}  // namespace

SendMemory::SendMemory()
{
    Memory* thread = ::pelmo::utils::ThreadOwn<Memory>::get();
    if (thread != nullptr && !thread->isInUse) {
        thread->isInUse = true;
        memory_ = thread;
    } else {
        memory_ = &own_.emplace();
    }
}

SendMemory::~SendMemory()
{
    memory_->scratch.reset();
    if (!own_) {
        memory_->isInUse = false;
    }
}

void WriterCore::refuseInListener(const char* call, bool sends) const
{
    if (!isInListener()) {
        return;
    }
    refuseInAnotherDomain(call);
    for (const ActiveWrite* write = t_activeWrites; write != nullptr; write = write->outer) {
        if (write->writer == this) {
            throw core::Exception(DDS_RETCODE_ILLEGAL_OPERATION,
                                  std::string(call) +
                                      " inside a listener callback that this writer's own write runs, which "
                                      "holds the writer until the callback returns");
        }
    }
    if (isInListenerHolding(this)) {
        throw core::Exception(DDS_RETCODE_ILLEGAL_OPERATION,
                              std::string(call) +
                                  " inside a listener callback that the core runs holding this writer, which "
                                  "a write of another thread waits for with the writer locked");
    }
    if (sends && isInListenerOfReaderOf(topic_->name(), domainId())) {
        throw core::Exception(DDS_RETCODE_ILLEGAL_OPERATION,
                              std::string(call) + " inside a listener callback of a reader of topic " +
                                  topic_->name() + ", whose listener the sample would run again and wait for");
    }
}

void WriterCore::writeValue(const topic::TypeSupport& type, const void* value)
{
    refuseInListener("dds_write", true);
    dds_entity_t h = liveHandle("dds_write");
    withCSample(type, value, [&](const void* sample, std::string& key) { writeSample(h, sample, key); });
}

bool WriterCore::removeValue(const topic::TypeSupport& type, const void* value)
{
    refuseInListener("dds_dispose", true);
    return withCSample(type, value, [&](const void* sample, std::string& key) { return removeSample(sample, key); });
}

// DataWriter::write, its only caller, has refused a write inside a listener before it
// converted the sample.
void WriterCore::write(const void* sample, std::string& key)
{
    writeSample(liveHandle("dds_write"), sample, key);
}

void WriterCore::writeSample(dds_entity_t writer, const void* sample, std::string& key)
{
    WriteScope scope(*this);
    if (key_->isKeyless()) {
        // One instance: once it is held, a write has nothing to note.
        check(send(writer, sample, Send::Write), "dds_write");
        if (!hasWritten_.load(std::memory_order_acquire)) {
            // A removal on another thread may have forgotten the instance meanwhile: this
            // write made it live again, so it is held as after a first write.
            std::lock_guard<std::mutex> lock(heldMutex_);
            held_.try_emplace(std::string(), DDS_HANDLE_NIL);
            hasWritten_.store(true, std::memory_order_release);
        }
        return;
    }
    // The writer notes the instance itself rather than registering it: the write is then the
    // only lookup of the key in the core, and a key no one holds any more can be freed by it.
    // Noting only after a successful write means a failed write leaves nothing behind.
    key_->of(sample, key);
    check(send(writer, sample, Send::Write), "dds_write");
    std::lock_guard<std::mutex> lock(heldMutex_);
    held_.try_emplace(key, DDS_HANDLE_NIL);
}

bool WriterCore::removeSample(const void* sample, std::string& key)
{
    dds_entity_t h = liveHandle("dds_dispose");
    key_->of(sample, key);
    {
        std::lock_guard<std::mutex> lock(heldMutex_);
        if (held_.count(key) == 0) {
            return false;
        }
    }
    // By the key, not by the handle: the core finds a handle by searching every key of the
    // process, a key by its hash.
    WriteScope scope(*this);
    // One check for both sends of the same sample.
    topic_->refuseUnserialisable(sample);
    check(sendChecked(h, sample, Send::Dispose), "dds_dispose");
    check(sendChecked(h, sample, Send::Unregister), "dds_unregister_instance");
    forget(key);
    return true;
}

core::InstanceHandle WriterCore::lookupInstance(const void* sample, std::string& key)
{
    refuseInListener("dds_lookup_instance", false);
    dds_entity_t h = liveHandle("dds_lookup_instance");
    key_->of(sample, key);
    {
        std::lock_guard<std::mutex> lock(heldMutex_);
        auto held = held_.find(key);
        if (held == held_.end()) {
            return core::InstanceHandle::nil();
        }
        if (held->second != DDS_HANDLE_NIL) {
            return core::InstanceHandle(held->second);
        }
    }
    // Outside the lock: the core waits here for a write of another thread in progress, which
    // may wait for a listener callback. A registration twice over, by two lookups at once, only
    // gives the same handle twice.
    dds_instance_handle_t ih = DDS_HANDLE_NIL;
    topic_->refuseUnserialisable(sample);
    check(dds_register_instance(h, &ih, sample), "dds_register_instance");
    std::lock_guard<std::mutex> lock(heldMutex_);
    auto held = held_.find(key);
    if (held == held_.end()) {
        // Removed meanwhile.
        return core::InstanceHandle::nil();
    }
    if (held->second == DDS_HANDLE_NIL) {
        held->second = ih;
        registered_.emplace(ih, key);
    }
    return core::InstanceHandle(held->second);
}

void WriterCore::disposeInstance(core::InstanceHandle handle)
{
    refuseInListener("dds_dispose_ih", true);
    WriteScope scope(*this);
    const dds_entity_t h = liveHandle("dds_dispose_ih");
    check(sendByHandle(h, handle.value(), Send::Dispose), "dds_dispose_ih");
}

void WriterCore::unregisterInstance(core::InstanceHandle handle)
{
    refuseInListener("dds_unregister_instance_ih", true);
    {
        WriteScope scope(*this);
        const dds_entity_t h = liveHandle("dds_unregister_instance_ih");
        check(sendByHandle(h, handle.value(), Send::Unregister), "dds_unregister_instance_ih");
    }
    std::lock_guard<std::mutex> lock(heldMutex_);
    auto registered = registered_.find(handle.value());
    if (registered != registered_.end()) {
        held_.erase(registered->second);
        registered_.erase(registered);
        hasWritten_.store(!held_.empty(), std::memory_order_release);
    }
}

void WriterCore::forget(const std::string& key)
{
    std::lock_guard<std::mutex> lock(heldMutex_);
    auto held = held_.find(key);
    if (held == held_.end()) {
        return;
    }
    registered_.erase(held->second);
    held_.erase(held);
    hasWritten_.store(!held_.empty(), std::memory_order_release);
}

core::status::PublicationMatchedStatus WriterCore::publicationMatchedStatus() const
{
    refuseInListener("dds_get_publication_matched_status", false);
    dds_publication_matched_status_t s{};
    check(dds_get_publication_matched_status(liveHandle("dds_get_publication_matched_status"), &s),
          "dds_get_publication_matched_status");
    return core::status::PublicationMatchedStatus(s);
}

ReaderCore::ReaderCore(std::shared_ptr<GroupCore> subscriber, std::shared_ptr<TopicCore> topic,
                       ReaderListenerSink* listener)
    : EntityCore(subscriber.get()),
      subscriber_(subscriber, "dds_create_reader"),
      topic_(topic, "dds_create_reader"),
      listener_(listener)
{
}

ReaderCore::~ReaderCore()
{
    end();
}

void ReaderCore::releaseProgramHolds() noexcept
{
    topic_.releaseProgramHold();
    subscriber_.releaseProgramHold();
}

void ReaderCore::open(const core::Qos& qos, core::status::StatusMask mask)
{
    refuseCreationInListener("dds_create_reader", true, *subscriber_, *topic_);
    ListenerPtr l = makeListener(openListenerLink(listener_ != nullptr));
    if (l) {
        if (mask.has(DDS_REQUESTED_DEADLINE_MISSED_STATUS)) {
            dds_lset_requested_deadline_missed(l.get(), onRequestedDeadlineMissed);
        }
        if (mask.has(DDS_REQUESTED_INCOMPATIBLE_QOS_STATUS)) {
            dds_lset_requested_incompatible_qos(l.get(), onRequestedIncompatibleQos);
        }
        if (mask.has(DDS_SAMPLE_REJECTED_STATUS)) {
            dds_lset_sample_rejected(l.get(), onSampleRejected);
        }
        if (mask.has(DDS_LIVELINESS_CHANGED_STATUS)) {
            dds_lset_liveliness_changed(l.get(), onLivelinessChanged);
        }
        if (mask.has(DDS_DATA_AVAILABLE_STATUS)) {
            dds_lset_data_available(l.get(), onDataAvailable);
        }
        if (mask.has(DDS_SUBSCRIPTION_MATCHED_STATUS)) {
            dds_lset_subscription_matched(l.get(), onSubscriptionMatched);
        }
        if (mask.has(DDS_SAMPLE_LOST_STATUS)) {
            dds_lset_sample_lost(l.get(), onSampleLost);
        }
    }
    // Refused once the participant's end has begun, as a writer is: that end would be left
    // every reader made while it waits.
    (void)subscriber_->participant()->liveHandle("dds_create_reader");
    const CreationScope creation(*subscriber_);
    adopt(dds_create_reader(subscriber_->liveHandle("dds_create_reader"), topic_->liveHandle("dds_create_reader"),
                            qos.raw(), l.get()),
          "dds_create_reader");
}

core::status::SubscriptionMatchedStatus ReaderCore::subscriptionMatchedStatus() const
{
    refuseInAnotherDomain("dds_get_subscription_matched_status");
    dds_subscription_matched_status_t s{};
    check(dds_get_subscription_matched_status(liveHandle("dds_get_subscription_matched_status"), &s),
          "dds_get_subscription_matched_status");
    return core::status::SubscriptionMatchedStatus(s);
}

std::vector<dds_instance_handle_t> ReaderCore::matchedPublications() const
{
    refuseInAnotherDomain("dds_get_matched_publications");
    const dds_entity_t reader = liveHandle("dds_get_matched_publications");
    std::vector<dds_instance_handle_t> publications(8);
    // The count may grow between two calls: asked again with room for all it said.
    for (;;) {
        const dds_return_t count = dds_get_matched_publications(reader, publications.data(), publications.size());
        check(count, "dds_get_matched_publications");
        const auto matched = static_cast<std::size_t>(count);
        const bool isAll = matched <= publications.size();
        publications.resize(matched);
        if (isAll) {
            return publications;
        }
    }
}

ReaderCore::PublicationKeys ReaderCore::publicationKeys(dds_instance_handle_t publication) const
{
    PublicationKeys keys;
    const dds_entity_t reader = handle();
    if (reader <= 0 || publication == DDS_HANDLE_NIL) {
        return keys;
    }
    refuseInAnotherDomain("dds_get_matched_publication_data");
    dds_builtintopic_endpoint_t* endpoint = dds_get_matched_publication_data(reader, publication);
    if (endpoint == nullptr) {
        return keys;
    }
    static_assert(sizeof(endpoint->key.v) == sizeof(keys.writer), "an endpoint key is a GUID");
    static_assert(sizeof(endpoint->participant_key.v) == sizeof(keys.participant), "a participant key is a GUID");
    std::memcpy(keys.writer.data(), endpoint->key.v, keys.writer.size());
    std::memcpy(keys.participant.data(), endpoint->participant_key.v, keys.participant.size());
    dds_builtintopic_free_endpoint(endpoint);
    return keys;
}

}  // namespace dds::detail
