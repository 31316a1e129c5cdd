#pragma once

// The turns that the creations and the deletions of readers of a domain take. Not for direct
// use outside the layer.
//
// Cyclone 0.10.2's writer keeps its local readers in an array that its own writes and every new
// reader's match read (local_reader_ary_insert reads the type of the array's last reader). The core
// frees a deleted reader on its garbage collector's thread (gc_delete_reader), which first takes
// the reader out of each writer it matched, local or of another process, by looking that writer up
// by its GUID. A writer whose own deletion has already taken it out of that index, a local one at
// its dds_delete or once its linger ends, one of another process once its end has been discovered,
// keeps the freed reader in its array until its own collection (also one whose creation had found
// the reader before that reader's deletion and took it in after), and a reader's creation that had
// found that writer before its deletion (which its collection waits for) then reads the freed
// reader. With Cyclone's own calls alone: a thread making and deleting readers beside threads
// making and deleting writers of the topic reads freed memory within seconds.
//
// So a reader's creation never runs beside a reader's deletion of the same domain: a reader's
// dds_delete returns only once the collector has freed it, and a creation that begins after
// that finds no writer that still holds it, since each writer that did not let it go was
// already out of the index. Creations run side by side, and so do deletions; a deletion that
// waits lets no new creation begin, so that creations cannot starve it, and creations outlast
// such a wave of deletions, which only end readers that creations have made. The deletions
// that take readers with them, a subscriber's and a participant's, take a deletion's turn too.
//
// A creation inside a listener callback takes its turn without waiting: a deletion may wait for
// that callback (the core's deletion of an entity waits for its callbacks, its collector for
// every thread that was awake before, and the core keeps a callback's thread awake), so waiting
// there could close a cycle. It still holds off the deletions that come after it. A deletion
// whose collector runs while such a creation matches is not ordered against it.

#include <cstdint>

namespace dds::detail {

struct ReaderTurnsOfDomain;

class ReaderTurns {
public:
    // A reader's creation in domain `domainId` for the scope of the object: waits, outside a
    // listener callback, until no reader's deletion of that domain runs or waits.
    class Creation {
    public:
        Creation(uint32_t domainId, bool isInListener) noexcept;
        ~Creation();
        Creation(const Creation&) = delete;
        Creation& operator=(const Creation&) = delete;

    private:
        ReaderTurnsOfDomain& turns_;
    };

    // The deletion of a reader, or of an entity that takes readers with it, in domain
    // `domainId` for the scope of the object: waits until no reader's creation of that domain
    // runs. Never inside a listener callback.
    class Deletion {
    public:
        explicit Deletion(uint32_t domainId) noexcept;
        ~Deletion();
        Deletion(const Deletion&) = delete;
        Deletion& operator=(const Deletion&) = delete;

    private:
        ReaderTurnsOfDomain& turns_;
    };
};

}  // namespace dds::detail
