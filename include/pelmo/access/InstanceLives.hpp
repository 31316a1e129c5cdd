#pragma once

#include <dds/dds.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pelmo::access {

// The lives of the instances a reader delivers, and where their removals fall in a take.
//
// A life of an instance is what the sample infos show: the samples of one instance handle
// with the same disposed and no-writers generation counts. The core raises a count each time
// the instance comes back after a removal, and drops the removal's key-only sample as soon as
// new data arrives, so a removal may show only as a change of counts. Each ended life gets one
// removal, in place:
// - within a take, a later life of the instance ends the earlier one, whose removal follows
//   its last sample;
// - across takes, a sample with data whose counts differ from those of the instance's last
//   delivered sample is preceded by the removal it missed;
// - data of an instance that the take reports no longer alive is followed by its removal;
// - a sample without data is itself the removal, and ends its life.
// A removal carries the instance's key only, as the core's own removal sample does, but for
// the one after data that the take reports no longer alive, which carries that data.
// A take is one state of the reader's cache, in which an instance has one state, that of its
// latest life: data reported no longer alive carries its removal's data only when no later
// life of the instance is in the take.
// A take that did not get every sample the reader held may end inside a life of its last
// instance, and then reports a state that the samples it did not get may have brought. The
// next take gets the rest, and the core returns what a take left of an instance before any
// other instance: if the next take's first sample of the instance is of that life, the life
// goes on and its removal comes with the take that holds its last sample; if it is of another
// life, or the take has none of the instance, the life ended at the cut. When the cut take
// reported the instance no longer alive, that removal then comes first in the next take, with
// the data of the cut take's last sample.
// An instance freed by the core and made again starts at counts 0 again, and keeps its handle
// if another reader or writer of the process holds its key: a sample that the core reports
// new, at generation rank 0, as the first of its instance in a later take than the instance's
// last sample starts a new life.
// The counts of the last delivered sample are kept per instance until its removal, so that
// what is kept grows with the instances alive, not with the samples taken.
class InstanceLives {
public:
    enum Mark : uint8_t {
        None = 0,
        // Deliver the removal of the instance's previous life before this sample, with the
        // instance's key only.
        RemovalBefore = 1,
        // Deliver the removal of this sample's life after it, with the instance's key only.
        RemovalAfter = 2,
        // Deliver the removal of this sample's life after it, with this sample: the take
        // reports the instance no longer alive in this very life.
        RemovalAfterWithData = 4,
    };

    // The marks of one take's samples, in the order given, valid until the next call.
    // `isCut`: the take did not get every sample the reader held, and the next take gets the
    // rest.
    const uint8_t* mark(const dds_sample_info_t* infos, int32_t count, bool isCut);
    // Whether the removal of the life the take before was cut in comes before the samples of
    // the take just marked: that take reported its instance no longer alive, and this one shows
    // that the life ended at the cut. It carries the data of that take's last sample.
    bool removesCutLifeFirst() const { return m_removesCutLifeFirst; }
    // Whether the take just marked was cut inside a life it reported no longer alive, whose end
    // the next take settles: its last sample's data is what that removal carries.
    bool leavesCutLife() const { return m_cutInstance != DDS_HANDLE_NIL; }

private:
    struct Life {
        dds_instance_handle_t instance;
        uint32_t disposedGeneration;
        uint32_t noWritersGeneration;
        int32_t last;
        // Whether a later life of the instance in the take ended this one.
        bool isSucceeded;
    };

    // What is known of one instance: its current life in the take numbered `take`, and the
    // counts of its last sample delivered in an earlier take while `isDelivered`.
    struct Instance {
        dds_instance_handle_t handle;
        uint64_t take;
        int32_t life;
        uint32_t disposedGeneration;
        uint32_t noWritersGeneration;
        bool isDelivered;
    };

    // Open addressing with linear probing over a power-of-two table, at most half full; a free
    // slot has handle nil, which no instance has. Erasing shifts the following run back, so
    // no tombstones pile up when instances come and go.
    std::size_t homeOf(dds_instance_handle_t handle) const;
    std::size_t slotOf(dds_instance_handle_t handle) const;
    std::size_t findOrAdd(dds_instance_handle_t handle);
    void erase(dds_instance_handle_t handle);
    void grow();

    int32_t startLife(const dds_sample_info_t& info, int32_t index);

    std::vector<Instance> m_table;
    std::size_t m_used = 0;
    unsigned m_shift = 64;
    uint64_t m_take = 0;
    std::vector<Life> m_lives;
    std::vector<uint8_t> m_marks;
    // The instance of the life the last take was cut in while it reported the instance no
    // longer alive; its counts are those kept in its entry.
    dds_instance_handle_t m_cutInstance = DDS_HANDLE_NIL;
    bool m_removesCutLifeFirst = false;
};

}  // namespace pelmo::access
