#pragma once

// What the layer does about its listener callbacks and the calls made from inside them. Not
// for direct use outside the layer.
//
// The core runs a listener synchronously, on its own threads or inside the call that caused
// the event: a same-process write runs the matched readers' data-available listeners inside
// dds_write, a reader's creation runs the matched writers' publication-matched listeners. The
// core cannot serve some calls there: a deletion, or the creation of a reader or a writer, may
// wait for this callback or for what the call that runs it holds; the write that runs a
// listener holds its writer; a write that would run the listener of a reader already in a
// callback on this thread waits for that callback. The layer refuses those calls inside a
// listener with an exception rather than let them hang, and an entity whose last handle goes
// inside a listener is deleted on a thread of its own, once the callback has returned.
//
// The core lets a data-available listener run on after the deletion of its reader has
// returned, and may even start it then. So the argument the core passes to a callback names a
// link, not the core itself: a link outlives its entity's deletion, its closing waits for the
// callbacks that entered it, and a callback that comes later finds it closed and calls nothing.

#include <dds/dds.h>

#include <cstdint>
#include <exception>
#include <string>

namespace dds::detail {

class EntityCore;
class EndsElsewhere;
class ReaderCore;

// Marks the calling thread as running a listener callback for the scope's life; nests.
class ListenerScope {
public:
    // Whose callback it is: a reader's, a reader's that runs inside the delivery of a sample
    // (of a writer of its topic), a writer's, a writer's that the core runs holding that
    // writer, or another entity's.
    enum class Of { Reader, DeliveringReader, Writer, HeldWriter, Other };
    // `domainId` is the entity's domain; `topicName` is the topic of the reader or writer, else
    // unused.
    ListenerScope(Of of, const EntityCore* entity, const std::string* topicName, uint32_t domainId) noexcept;
    ~ListenerScope();
    ListenerScope(const ListenerScope&) = delete;
    ListenerScope& operator=(const ListenerScope&) = delete;

private:
    Of of_;
    const EntityCore* entity_;
    const std::string* topicName_;
    uint32_t domainId_;
    const ListenerScope* outer_;

    bool isOf(const std::string& topicName, uint32_t domainId) const noexcept;
    bool isReaders() const noexcept { return of_ == Of::Reader || of_ == Of::DeliveringReader; }
    bool isWriters() const noexcept { return of_ == Of::Writer || of_ == Of::HeldWriter; }
    friend bool isInListenerOfReaderOf(const std::string& topicName, uint32_t domainId) noexcept;
    friend void refuseCreationInListener(const char* call, bool isReader, const std::string& topicName,
                                         uint32_t domainId);
    friend bool isInListenerHolding(const EntityCore* writer) noexcept;
    friend uint32_t listenerDomain() noexcept;
    friend void refuseInAnotherDomain(const char* call, uint32_t domainId);
};

// Whether the calling thread runs a listener callback of the layer.
bool isInListener() noexcept;

// Whether the calling thread runs a listener callback of a reader of that topic in that domain:
// a write to the topic may run that reader's listener again, which waits for the callback.
bool isInListenerOfReaderOf(const std::string& topicName, uint32_t domainId) noexcept;

// Throws dds::core::Exception (DDS_RETCODE_ILLEGAL_OPERATION) naming `call` when the calling
// thread runs a listener callback that a new reader (`isReader`) or writer of that topic in
// that domain would wait for: that of an entity it matches, whose listener the match runs
// again, or one that runs inside the delivery of a sample of a writer it matches.
void refuseCreationInListener(const char* call, bool isReader, const std::string& topicName, uint32_t domainId);

// Whether the calling thread runs a callback that the core runs holding `writer`.
bool isInListenerHolding(const EntityCore* writer) noexcept;

// Throws dds::core::Exception (DDS_RETCODE_ILLEGAL_OPERATION) naming `call` and why, when the
// calling thread runs a listener callback.
void refuseInListener(const char* call);

// The domain of the listener callback the calling thread runs; only inside one. Every callback
// a thread runs at once is of one domain: the calls that would run one of another are refused.
uint32_t listenerDomain() noexcept;

// Throws dds::core::Exception (DDS_RETCODE_ILLEGAL_OPERATION) naming `call` and both domains
// when the calling thread runs a listener callback of an entity of another domain than
// `domainId`. The core keeps a thread awake for one domain at a time: its own threads for good,
// a program's thread for the call that runs the callback. A call into another domain there would
// wake the thread for that one and leave it so once it returns, and the callback's own domain
// would then free what the thread still uses without waiting for it.
void refuseInAnotherDomain(const char* call, uint32_t domainId);

// Whether `error` is the layer's refusal of a call inside the listener callback that the calling
// thread runs: the program's to handle, not a fault of what made the call.
bool isRefusalInListener(const std::exception& error) noexcept;

// The argument of an entity's C listener callbacks. Throws dds::core::Exception when no more
// links can be made.
void* openListenerLink(EntityCore* core);
// Lets no callback enter the link any more, without waiting for those inside it.
void shutListenerLink(void* link) noexcept;
// Closes the link once the entity's C deletion has returned: no callback enters it any more,
// and this returns once the callbacks inside it have left. Never call it inside one of them.
void closeListenerLink(void* link) noexcept;

// A callback inside a link: the entity's core, or null when the link is closed.
class ListenerEntry {
public:
    explicit ListenerEntry(void* link) noexcept;
    ~ListenerEntry();
    ListenerEntry(const ListenerEntry&) = delete;
    ListenerEntry& operator=(const ListenerEntry&) = delete;
    EntityCore* core() const { return core_; }

private:
    void* slot_;
    EntityCore* core_;
};

// Ends `core` on the thread that ends entities for listener callbacks, after those callbacks
// have returned: the deletion waits for them, so it cannot run inside one. With an ending
// hold, the entity is deleted and the hold dropped; without one, the core is deleted. From
// the process's end on, nothing more is ended.
void endOutsideListeners(EntityCore* core) noexcept;
// Starts the thread that endOutsideListeners hands the deletions to, so that handing one over
// never fails. Throws std::system_error when no thread can be started.
void startEndsElsewhere();

}  // namespace dds::detail
