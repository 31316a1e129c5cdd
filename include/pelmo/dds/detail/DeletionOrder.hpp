#pragma once

// The order in which the layer has the core delete entities. Not for direct use outside the
// layer.
//
// Cyclone 0.10.2 deletes a parent's children one by one before the parent, its topics last
// (delete_children in dds_entity.c). A child it finds being deleted on another thread it waits
// for once, on the parent's condition variable, which the removal of any other child wakes too:
// so it can move past that child, finish, and free the parent while the child's deletion still
// runs, which then locks the freed parent to leave it. So the layer never lets the core delete
// an entity beside the deletion of one it stands on: its publisher or subscriber, its reader
// (for a read condition), its participant.
//
// The rule: the deletion of a child opens a window (TakeWindows) on each of those, and then
// either finds one of them closed, whose deletion takes the child with it and then deletes
// nothing itself, or deletes the child while every one of them waits, from its close on,
// until the window has closed. Where the child's deletion is left to a parent's, the child's
// end waits for that deletion (EntityCore::end). The deletions of entities with no parent in
// the layer (participants, wait sets, guard conditions) meet no other deletion that way: their
// parent in the core is the domain or the core's root, which it deletes only once they have
// all gone.
//
// The same windows keep whatever else a deletion frees from what still uses it: a take's
// window on its reader and the parents above (the reader's cache, see ReaderTake.cpp), a
// creation's on the parents it creates in, a writer's sends' on the writer (WriterCore::send).

#include <pelmo/dds/detail/TakeWindows.hpp>

#include <dds/dds.h>

namespace dds::detail {

class EntityCore;

// Windows open on an entity and on each one whose deletion takes it with it in the core, up to
// its participant, for the scope of the object.
class LineageWindows {
public:
    explicit LineageWindows(EntityCore& entity) noexcept;
    ~LineageWindows();
    LineageWindows(const LineageWindows&) = delete;
    LineageWindows& operator=(const LineageWindows&) = delete;

    // Whether the end of any of them has begun: looked at only once the windows are open, so
    // that either this sees that end, or that end waits for the windows.
    bool isAnyClosed() const noexcept;

private:
    // A read condition's reader, its subscriber and their participant at most.
    static constexpr int kDepth = 3;
    EntityCore* entities_[kDepth] = {};
    int count_ = 0;
};

// Deletes `child`, a C entity whose parent in the core is the entity of `parent`, unless the
// end of `parent` or of one it stands on has begun: that deletion then deletes the child.
// Whether it deleted it.
bool deleteChild(EntityCore& parent, dds_entity_t child) noexcept;

}  // namespace dds::detail
