#pragma once

// The non-template cores behind the typed entity handles. Every C entity is owned by one
// core and deleted exactly once, by that core (close(), or the end of the program's last
// handle). A core keeps its parent open while the program holds the core (see CoreRef), so
// that deleting a participant never pulls an entity away under a program's handle that still
// refers to it, and its parent's memory for as long as it lives. Cores are made with
// makeCore, whose handles never delete an entity inside a listener callback (see
// InListener.hpp). While any participant core lives, the core's global state stays up (see
// ParticipantCore), so that no call through a core meets its teardown. Not for direct use
// outside the layer.

#include <pelmo/dds/core/InstanceHandle.hpp>
#include <pelmo/dds/core/Qos.hpp>
#include <pelmo/dds/core/status/Status.hpp>
#include <pelmo/dds/detail/DeletionOrder.hpp>
#include <pelmo/dds/detail/InListener.hpp>
#include <pelmo/dds/detail/InstanceKey.hpp>
#include <pelmo/dds/detail/TakeWindows.hpp>
#include <pelmo/dds/topic/TopicTraits.hpp>

#include <dds/dds.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

struct ddsi_domaingv;
struct ddsi_sertype;

namespace dds::topic {
struct TypeSupport;
}

namespace dds::detail {

class ParticipantCore;
class GroupCore;
class SampleChecks;
class TopicCore;
class WriterCore;
class ReaderCore;

// What the C listener callbacks of an entity are forwarded to. The core passed in is the
// layer's own hold on the entity (see makeCore): it keeps the core, not the entity open.
// Inside the entity's creation and deletion (local matches and unmatches fire then) it is
// not open: its calls throw dds::core::Exception (DDS_RETCODE_ALREADY_DELETED).
class TopicListenerSink {
public:
    virtual ~TopicListenerSink() = default;
    virtual void inconsistentTopic(const std::shared_ptr<TopicCore>& topic,
                                   const core::status::InconsistentTopicStatus& status) = 0;
};

class WriterListenerSink {
public:
    virtual ~WriterListenerSink() = default;
    virtual void offeredDeadlineMissed(const std::shared_ptr<WriterCore>& writer,
                                       const core::status::OfferedDeadlineMissedStatus& status) = 0;
    virtual void offeredIncompatibleQos(const std::shared_ptr<WriterCore>& writer,
                                        const core::status::OfferedIncompatibleQosStatus& status) = 0;
    virtual void livelinessLost(const std::shared_ptr<WriterCore>& writer,
                                const core::status::LivelinessLostStatus& status) = 0;
    virtual void publicationMatched(const std::shared_ptr<WriterCore>& writer,
                                    const core::status::PublicationMatchedStatus& status) = 0;
};

class ReaderListenerSink {
public:
    virtual ~ReaderListenerSink() = default;
    virtual void requestedDeadlineMissed(const std::shared_ptr<ReaderCore>& reader,
                                         const core::status::RequestedDeadlineMissedStatus& status) = 0;
    virtual void requestedIncompatibleQos(const std::shared_ptr<ReaderCore>& reader,
                                          const core::status::RequestedIncompatibleQosStatus& status) = 0;
    virtual void sampleRejected(const std::shared_ptr<ReaderCore>& reader,
                                const core::status::SampleRejectedStatus& status) = 0;
    virtual void livelinessChanged(const std::shared_ptr<ReaderCore>& reader,
                                   const core::status::LivelinessChangedStatus& status) = 0;
    virtual void dataAvailable(const std::shared_ptr<ReaderCore>& reader) = 0;
    virtual void subscriptionMatched(const std::shared_ptr<ReaderCore>& reader,
                                     const core::status::SubscriptionMatchedStatus& status) = 0;
    virtual void sampleLost(const std::shared_ptr<ReaderCore>& reader,
                            const core::status::SampleLostStatus& status) = 0;
};

// Base of all cores: the C handle and its single deletion.
class EntityCore {
public:
    EntityCore() : EntityCore(nullptr) {}
    EntityCore(const EntityCore&) = delete;
    EntityCore& operator=(const EntityCore&) = delete;
    virtual ~EntityCore();

    // 0 from the start of close() on, on every thread.
    dds_entity_t handle() const { return handle_.load(); }
    bool closed() const { return handle() <= 0; }
    // The handle, or dds::core::Exception (DDS_RETCODE_ALREADY_DELETED) once the entity's end
    // has begun: its close, or the end of the program's last handle of it.
    dds_entity_t liveHandle(const char* call) const;
    // A program hold on this core (see makeCore) while the program holds it, else null: taken
    // as a weak pointer is locked, so that none is given once the entity's end has begun.
    std::shared_ptr<void> programHold() const { return programHold_.lock(); }
    // `rc`, or the exception for it: dds::core::Exception (DDS_RETCODE_ALREADY_DELETED) for a
    // call that failed once this entity or one it stands on had begun to end.
    dds_return_t check(dds_return_t rc, const char* call) const;
    // Whether this entity, or one it stands on, has begun to end.
    bool hasEnded() const { return closed() || programHold_.expired() || standsOnAnEnd(); }
    // The id of the entity's domain.
    uint32_t domainId() const { return domainId_; }
    // Throws dds::core::Exception (DDS_RETCODE_ILLEGAL_OPERATION) naming `call` inside a
    // listener callback of an entity of another domain (see detail::refuseInAnotherDomain).
    void refuseInAnotherDomain(const char* call) const { detail::refuseInAnotherDomain(call, domainId_); }
    core::InstanceHandle instanceHandle() const;
    // Deletes the C entity (and with it its C children) once the takes whose window the
    // deletion would cut have returned. Returns once the deletion has ended, also where
    // another thread runs it (of this entity, or of a parent that takes it with it): then no
    // listener callback of the entity runs any more. Inside a listener callback it throws
    // dds::core::Exception (DDS_RETCODE_ILLEGAL_OPERATION) instead, unless the entity is
    // closed already, since the deletion would wait for that callback.
    void close();
    // The windows of the takes that the deletion of this entity would cut: those of its own
    // readers, or of itself.
    TakeWindows& takeWindows() { return takeWindows_; }
    // Keeps `listener` until no callback of the entity can reach it any more: a listener its
    // owner frees with its last handle may still run on another thread until then.
    void keepListener(std::shared_ptr<const void> listener) { listenerKeep_ = std::move(listener); }

protected:
    // `parent` is the core whose deletion takes this entity with it; the derived core keeps
    // it alive.
    explicit EntityCore(EntityCore* parent) : parent_(parent), domainId_(parent != nullptr ? parent->domainId_ : 0)
    {
        startEndsElsewhere();
    }
    // For a participant, once the core has chosen its domain.
    void setDomainId(uint32_t domainId) { domainId_ = domainId; }
    // Throws dds::core::Exception when the handle is an error code (see check).
    void adopt(dds_entity_t handle, const char* call);
    // For destructors: close() without the check for a listener callback, which a core made
    // with makeCore never ends in.
    void end() noexcept;
    // The argument of the C listener's callbacks, made here once: null without a listener.
    void* openListenerLink(bool hasListener);
    // Whether one that this entity stands on has begun to end.
    virtual bool standsOnAnEnd() const { return parent_ != nullptr && parent_->hasEnded(); }
    // Deletes the C entity, once, in end(), unless the deletion of one it stands on has begun,
    // which takes it with it: never beside such a deletion (see DeletionOrder.hpp). A core whose
    // calls use what the deletion frees waits for them here.
    virtual void deleteEntity(dds_entity_t handle) noexcept;

private:
    friend class EndsElsewhere;
    friend class LineageWindows;
    friend struct ProgramEnd;
    template <typename Core, typename... Args>
    friend std::shared_ptr<Core> makeCore(Args&&... args);

    // What the entity is, for the texts of refusals: "reader of topic T".
    virtual std::string describe() const { return "entity"; }
    // Lets go of the program's holds of the cores this one stands on (see CoreRef).
    virtual void releaseProgramHolds() noexcept {}

    void waitWhileDeleting() const;
    // The end of the program's last handle: no callback enters the listener any more, and the
    // entity is deleted, here or, inside a listener callback, once that callback has returned;
    // then the cores this one stands on are no longer held for the program.
    static void endForProgram(std::shared_ptr<EntityCore> core) noexcept;
    void endAndRelease() noexcept;

    std::atomic<dds_entity_t> handle_{0};
    EntityCore* parent_ = nullptr;
    uint32_t domainId_ = 0;
    // Set once by makeCore, before any other thread can reach the core.
    std::weak_ptr<void> programHold_;
    // From close() taking the handle until its dds_delete has returned; under the mutex that
    // all closes share.
    bool isDeleting_ = false;
    // What the C listener's callbacks reach the core through, or null; closed by the deletion.
    void* listenerLink_ = nullptr;
    std::shared_ptr<const void> listenerKeep_;
    TakeWindows takeWindows_;
    // The next core waiting to be ended outside the listener callbacks, and, for an end of the
    // program's last handle, the layer's hold that keeps it until then.
    EntityCore* nextEnd_ = nullptr;
    std::shared_ptr<EntityCore> endingHold_;
};

// Deletes a core where it is safe to: on a thread inside a listener callback, the deletion is
// handed to another thread (see InListener.hpp).
struct CoreDeleter {
    void operator()(EntityCore* core) const noexcept;
};

// What the program's last handle of a core ends; it holds the layer's hold on the core.
struct ProgramEnd {
    mutable std::shared_ptr<EntityCore> core;
    void operator()(void*) const noexcept { EntityCore::endForProgram(std::move(core)); }
};

// A core has two holds. The layer's own (the first shared_ptr, which the core's weak_from_this
// names) is what its listener callbacks pass on; it keeps the core's memory. The program's
// (the one returned, which every handle copies) keeps the entity open: once its last copy has
// gone, the entity ends as after close(), and no callback reaches its listener any more, also
// where a callback still holds the layer's. Children hold their parent's program hold until
// the program's last handle of them has gone, and its layer's hold after (CoreRef).
template <typename Core, typename... Args>
std::shared_ptr<Core> makeCore(Args&&... args)
{
    std::shared_ptr<Core> core(new Core(std::forward<Args>(args)...), CoreDeleter{});
    Core* raw = core.get();
    std::shared_ptr<void> program(static_cast<void*>(raw), ProgramEnd{std::move(core)});
    raw->programHold_ = program;
    return std::shared_ptr<Core>(std::move(program), raw);
}

// The layer's hold on the core behind a program hold that makeCore made; for any other hold,
// that hold itself.
template <typename Core>
std::shared_ptr<EntityCore> layerHoldOf(const std::shared_ptr<Core>& program)
{
    if (const ProgramEnd* end = std::get_deleter<ProgramEnd>(program)) {
        return end->core;
    }
    return program;
}

[[noreturn]] void throwAlreadyDeleted(const char* call);

// A core's hold on a core it stands on (its parent, and a reader's or writer's topic). While
// the program holds this core, it holds the other one as the program does. Once the program's
// last handle of this core has gone, only the layer's hold is left, which keeps the other
// core's memory, so that a copy a callback kept can still reach it, but lets its entity end
// with the program's own handles of it.
template <typename Core>
class CoreRef {
public:
    // From any hold of the other core, a program's or a callback's; `call` names the creation
    // that is refused when the other entity's end has begun.
    CoreRef(const std::shared_ptr<Core>& any, const char* call)
        : raw_(any.get()), memory_(layerHoldOf(any)), program_(raw_->programHold())
    {
        if (!program_) {
            throwAlreadyDeleted(call);
        }
    }
    CoreRef(const CoreRef&) = delete;
    CoreRef& operator=(const CoreRef&) = delete;

    Core* operator->() const noexcept { return raw_; }
    Core& operator*() const noexcept { return *raw_; }

    // A handle of the other core, as DataReader::topic() and Publisher::participant() give it:
    // one of the program's while the other entity is open, whoever else holds it; once its end
    // has begun, one that keeps only its memory, through which every call throws.
    std::shared_ptr<Core> handle() const
    {
        if (std::shared_ptr<void> program = raw_->programHold()) {
            return std::shared_ptr<Core>(std::move(program), raw_);
        }
        return std::shared_ptr<Core>(memory_, raw_);
    }

    // Lets this core's program hold go; where it was the last, the other entity ends here.
    // Called once, after this core's own end.
    void releaseProgramHold() noexcept { program_.reset(); }

private:
    Core* raw_;
    std::shared_ptr<EntityCore> memory_;
    std::shared_ptr<void> program_;
};

// Deleting the process's last participant tears down the core's global state, which a call
// of another thread then meets (a copy's take, a creation in a parent it gave). So from the
// first participant core on, the layer holds that state up with an entity of its own, and lets
// it go with the last participant core's memory: every core holds its participant's memory,
// and every call through a core holds that core.
class ParticipantCore : public EntityCore {
public:
    ParticipantCore(uint32_t domainId, const core::Qos& qos);
    ~ParticipantCore() override;

    // The writers of the participant, whose sends its deletion ends first (see deleteEntity):
    // from the start of a writer's creation until its core goes.
    void addWriter(WriterCore* writer);
    void removeWriter(WriterCore* writer) noexcept;
    // Interrupts the sends of the writers of `publisher`, or of all its writers for null, that
    // wait in the core (see WriterCore::interruptionDue); while the participant stands.
    void interruptSendsIn(const GroupCore* publisher) noexcept;
    // Runs `use` of what the participant's deletion frees (its domain's state, the sertypes
    // registered in it, the topics' C entities) unless that deletion has begun, which then does
    // what is left itself; else the deletion waits for it. Whether it ran.
    template <typename Use>
    bool whileStanding(Use&& use)
    {
        const LineageWindows window(*this);
        if (window.isAnyClosed()) {
            return false;
        }
        use();
        return true;
    }

private:
    std::string describe() const override { return "participant"; }
    // The domain goes with its last participant, and with it the memory a send's sample is
    // made in. So the deletion first interrupts every send of its writers that waits in the
    // core, then deletes what the participant holds but its topics, and lets each writer's
    // sends end and its sertype go.
    void deleteEntity(dds_entity_t handle) noexcept override;

    std::mutex writersMutex_;
    std::vector<WriterCore*> writers_;

    // Taken before the participant's creation, and let go after its deletion.
    struct GlobalStateHold {
        GlobalStateHold();
        ~GlobalStateHold();
        GlobalStateHold(const GlobalStateHold&) = delete;
        GlobalStateHold& operator=(const GlobalStateHold&) = delete;
    };

    GlobalStateHold globalState_;
};

class TopicCore : public EntityCore, public std::enable_shared_from_this<TopicCore> {
public:
    TopicCore(std::shared_ptr<ParticipantCore> participant, TopicListenerSink* listener);
    ~TopicCore() override;
    // Separate from construction so that the listener can reach this core from the start.
    void open(const dds_topic_descriptor_t* descriptor, const std::string& name, const core::Qos& qos,
              core::status::StatusMask mask);

    const CoreRef<ParticipantCore>& participant() const { return participant_; }
    const std::string& name() const { return name_; }
    const std::string& typeName() const { return typeName_; }
    // The C type's descriptor, a static object; null until open() has run.
    const dds_topic_descriptor_t* descriptor() const { return descriptor_; }
    TopicListenerSink* listener() const { return listener_; }
    // The core's serialised form of the type, which the topic's writers send through; null
    // where the core's own could not be found, and then they send as the core's plain calls do.
    // It stays while the topic's C entity, or a reader or writer of it, does: a writer takes it
    // while its own C entity is certain to stand (see WriterCore::open).
    const ddsi_sertype* sertype() const { return sertype_; }
    // Throws dds::core::Exception (DDS_RETCODE_BAD_PARAMETER), naming the type, the member and
    // the bound or the value, where the core's serialiser would refuse the C sample: it must
    // never see one (see SampleRefusals.hpp). Looks only at the samples of a type that has
    // something to refuse.
    void refuseUnserialisable(const void* sample) const
    {
        if (sampleChecks_ != nullptr) {
            refuseUnserialisableSample(sample);
        }
    }

private:
    std::string describe() const override { return "topic " + name_; }
    void refuseUnserialisableSample(const void* sample) const;
    void releaseProgramHolds() noexcept override { participant_.releaseProgramHold(); }

    CoreRef<ParticipantCore> participant_;
    TopicListenerSink* listener_;
    const dds_topic_descriptor_t* descriptor_ = nullptr;
    std::string name_;
    std::string typeName_;
    const ddsi_sertype* sertype_ = nullptr;
    // Null for a type the serialiser refuses nothing of.
    std::unique_ptr<const SampleChecks> sampleChecks_;
};

// Publisher or subscriber: only a partition-carrying parent of writers or readers.
class GroupCore : public EntityCore {
public:
    enum class Kind { Publisher, Subscriber };
    GroupCore(Kind kind, std::shared_ptr<ParticipantCore> participant, const core::Qos& qos);
    ~GroupCore() override;
    const CoreRef<ParticipantCore>& participant() const { return participant_; }

private:
    std::string describe() const override { return kind_ == Kind::Publisher ? "publisher" : "subscriber"; }
    void releaseProgramHolds() noexcept override { participant_.releaseProgramHold(); }
    // A publisher's deletion deletes its writers, which waits for their sends in the core: it
    // interrupts those first.
    void deleteEntity(dds_entity_t handle) noexcept override;

    Kind kind_;
    CoreRef<ParticipantCore> participant_;
};

class WriterCore : public EntityCore, public std::enable_shared_from_this<WriterCore> {
public:
    WriterCore(std::shared_ptr<GroupCore> publisher, std::shared_ptr<TopicCore> topic, WriterListenerSink* listener);
    ~WriterCore() override;
    void open(const core::Qos& qos, core::status::StatusMask mask);

    // A C sample, its key put in `key`; the caller refuses a write inside a listener first
    // (refuseInListener).
    void write(const void* sample, std::string& key);
    // Nil unless this writer has written the instance and not unregistered it since. The
    // first lookup of an instance registers it, so that its handle stays valid also where
    // the core would otherwise forget the instance (a volatile writer without readers).
    core::InstanceHandle lookupInstance(const void* sample, std::string& key);
    // The same for a value of the type `type` describes, converted to its C sample in the
    // calling thread's scratch memory.
    void writeValue(const topic::TypeSupport& type, const void* value);
    // Disposes, then unregisters, the instance of the value's key, both by the key; false,
    // and nothing sent, when this writer has not written the instance or has unregistered it
    // since.
    bool removeValue(const topic::TypeSupport& type, const void* value);
    void disposeInstance(core::InstanceHandle handle);
    void unregisterInstance(core::InstanceHandle handle);
    core::status::PublicationMatchedStatus publicationMatchedStatus() const;
    // Whether every matched reader has acknowledged all the writer has sent, so that its
    // deletion does not linger; false once its close has begun. Waits for nothing.
    bool isAcknowledged() const noexcept;
    // Throws dds::core::Exception (DDS_RETCODE_ILLEGAL_OPERATION) naming `call` inside a
    // listener callback where the core cannot serve it: one that a write, dispose or
    // unregistration of this writer runs, which holds the writer until the callback returns;
    // this writer's liveliness-lost callback, which the core runs holding the writer, while a
    // write of another thread may wait for it with the writer locked; and for a call that
    // `sends`, one of a reader of this writer's topic, whose listener the sample would run
    // again, which waits for the callback.
    void refuseInListener(const char* call, bool sends) const;

    const CoreRef<GroupCore>& publisher() const { return publisher_; }
    const CoreRef<TopicCore>& topic() const { return topic_; }
    WriterListenerSink* listener() const { return listener_; }
    // What ends every send of this writer that waits in the core for room in the writer's
    // history (for readers slow to acknowledge, stopped, dead or full): each fails, having sent
    // nothing, and the layer reports it as Already Deleted. The core's own deletion of a
    // writer interrupts its sends only once it holds the writer's lock, which a waiting send
    // holds: so the deletions that take the writer (its own, its publisher's, its
    // participant's) interrupt them before they reach the writer, once the entity they delete
    // is closed.
    struct Interruption {
        ddsi_domaingv* domain;
        dds_guid_t guid;
    };
    // The interruption, where one is due: once per writer, and only while a send is in its
    // window.
    std::optional<Interruption> interruptionDue() noexcept;
    // Interrupts; while the writer's participant stands, and with no lock of the layer held.
    static void interrupt(const Interruption& interruption) noexcept;
    // For the participant's deletion: waits for the sends that have begun, then lets the
    // sertype go; once the sends that wait have been interrupted.
    void endSends() noexcept;

private:
    void deleteEntity(dds_entity_t handle) noexcept override;
    // Takes the sertype that the core's write of this writer serialises with (see sertype_),
    // while the writer's C entity stands.
    void holdSertype();
    void releaseSertype() noexcept;
    std::string describe() const override { return "writer of topic " + topic_->name(); }
    bool standsOnAnEnd() const override { return EntityCore::standsOnAnEnd() || topic_->hasEnded(); }
    void releaseProgramHolds() noexcept override;

    CoreRef<GroupCore> publisher_;
    CoreRef<TopicCore> topic_;
    WriterListenerSink* listener_;
    std::optional<InstanceKey> key_;
    // The key of every instance this writer has written and not unregistered since, with the
    // handle a lookup registered it under, or nil. Only a lookup registers: the core keeps a
    // registered instance for good, and counts every registration on it.
    std::mutex heldMutex_;
    std::unordered_map<std::string, dds_instance_handle_t> held_;
    std::unordered_map<dds_instance_handle_t, std::string> registered_;
    // Whether held_ holds any instance; changed under heldMutex_, read without it.
    std::atomic<bool> hasWritten_{false};
    // Where the writer sends through it (see send), the sertype the core's write of this
    // writer serialises with: the topic's, or the one the core derives from it for the data
    // representation of the writer's QoS. Else null. The writer holds it until its sends have
    // ended and lets it go while its participant stands, or the participant's deletion does.
    std::atomic<ddsi_sertype*> sertype_{nullptr};
    // The windows of the sends that use the sertype and the domain's memory: those that began
    // before the writer or its participant began to end.
    mutable TakeWindows sends_;
    // What the interruption of the writer's sends needs: its domain, which stands while the
    // participant does, and its GUID, as dds_get_guid gives it. Set at the creation; null where
    // the topic's sertype is not known, and then the writer's sends are not interrupted.
    ddsi_domaingv* domain_ = nullptr;
    dds_guid_t guid_{};
    std::atomic<bool> isInterrupted_{false};
    // Whether an unregistration disposes the instance as well.
    bool isAutodisposing_ = true;

    enum class Send { Write, Dispose, Unregister };
    // One write, dispose or unregistration of a C sample: the core's return code. Throws for
    // a sample that the serialiser would refuse.
    dds_return_t send(dds_entity_t writer, const void* sample, Send what) const;
    // The same for a sample that has passed that check already.
    dds_return_t sendChecked(dds_entity_t writer, const void* sample, Send what) const;
    // The same by the instance handle, for a dispose or an unregistration.
    dds_return_t sendByHandle(dds_entity_t writer, dds_instance_handle_t instance, Send what) const;
    void writeSample(dds_entity_t writer, const void* sample, std::string& key);
    bool removeSample(const void* sample, std::string& key);
    void forget(const std::string& key);
};

// The memory one send converts its sample and its key in, for the send's life: the calling
// thread's own, reused send after send. A send inside a listener callback that another send
// of this thread runs, whose sample and key are still in use, and a send once the thread's
// memory is gone, get memory of their own. No lock is held: a write may wait in the core for
// a listener, which may send too.
class SendMemory {
public:
    SendMemory();
    ~SendMemory();
    SendMemory(const SendMemory&) = delete;
    SendMemory& operator=(const SendMemory&) = delete;
    topic::SampleScratch& scratch() { return memory_->scratch; }
    std::string& key() { return memory_->key; }

    struct Memory {
        topic::SampleScratch scratch;
        std::string key;
        bool isInUse = false;
    };

private:
    Memory* memory_;
    std::optional<Memory> own_;
};

class ReaderCore : public EntityCore, public std::enable_shared_from_this<ReaderCore> {
public:
    // Receives one taken sample (a C sample of the reader's type) with its info.
    using SampleSink = void (*)(void* target, const void* sample, const dds_sample_info_t& info);
    // Receives the samples of one take with their infos, in the order the core returned them.
    // `isCut`: the take did not get every sample the reader held, and the next take returns the
    // rest, maybe more samples of the last one's life among them.
    using TakeSink = void (*)(void* target, void* const* samples, const dds_sample_info_t* infos, int32_t count,
                              bool isCut);

    ReaderCore(std::shared_ptr<GroupCore> subscriber, std::shared_ptr<TopicCore> topic, ReaderListenerSink* listener);
    ~ReaderCore() override;
    void open(const core::Qos& qos, core::status::StatusMask mask);

    // Takes every sample the reader holds, in any state, in one call of the core, into zeroed C
    // samples of the calling thread, and hands them to the sink in one call; see ReaderTake.cpp
    // for what a take promises. Without room for them all it takes what fits, and returns what
    // kept it from making more room (else null): the sink has had what was taken, and the next
    // take gets the rest. Throws dds::core::Exception for a reader closed before the call, and
    // std::bad_alloc, taking nothing, when not even the room for a small take can be made;
    // takes nothing once the close of the reader or of its participant has begun. What the core
    // put in the samples is freed once the sink has had them, also when it throws: the sink
    // keeps no pointer into them.
    std::exception_ptr takePresent(TakeSink sink, void* target);
    // The same, one sample at a time.
    std::exception_ptr takeAll(SampleSink sink, void* target);
    core::status::SubscriptionMatchedStatus subscriptionMatchedStatus() const;
    // The instance handles of the writers matched to the reader. Throws dds::core::Exception
    // once the reader's end has begun.
    std::vector<dds_instance_handle_t> matchedPublications() const;
    // The keys (GUIDs) of the matched writer `publication` and of its participant, as the
    // core's built-in topics give them; all zero where the core does not know that writer (any
    // more), or once the reader's end has begun. The core walks the reader's matches for them.
    // A writer keeps its key where the core loses it and finds it again (its participant's
    // lease lapsed and came back), and gets a new instance handle.
    struct PublicationKeys {
        std::array<uint8_t, 16> writer{};
        std::array<uint8_t, 16> participant{};
    };
    PublicationKeys publicationKeys(dds_instance_handle_t publication) const;
    std::array<uint8_t, 16> participantOfPublication(dds_instance_handle_t publication) const
    {
        return publicationKeys(publication).participant;
    }

    const CoreRef<GroupCore>& subscriber() const { return subscriber_; }
    const CoreRef<TopicCore>& topic() const { return topic_; }
    ReaderListenerSink* listener() const { return listener_; }

private:
    std::string describe() const override { return "reader of topic " + topic_->name(); }
    bool standsOnAnEnd() const override { return EntityCore::standsOnAnEnd() || topic_->hasEnded(); }
    void releaseProgramHolds() noexcept override;

    CoreRef<GroupCore> subscriber_;
    CoreRef<TopicCore> topic_;
    ReaderListenerSink* listener_;
};

}  // namespace dds::detail
