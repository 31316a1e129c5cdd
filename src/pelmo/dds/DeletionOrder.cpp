/*
 * Deletes a child entity only while its parent and every further ancestor stand, by holding open a
 * window on each that their own deletions wait for.
 */
#include <pelmo/dds/detail/DeletionOrder.hpp>

#include <pelmo/dds/detail/EntityCores.hpp>

#include <cassert>

namespace dds::detail {

LineageWindows::LineageWindows(EntityCore& entity) noexcept
{
    for (EntityCore* e = &entity; e != nullptr; e = e->parent_) {
        assert(count_ < kDepth);
        e->takeWindows().open();
        entities_[count_++] = e;
    }
}

LineageWindows::~LineageWindows()
{
    for (int i = 0; i < count_; ++i) {
        entities_[i]->takeWindows().close();
    }
}

bool LineageWindows::isAnyClosed() const noexcept
{
    for (int i = 0; i < count_; ++i) {
        if (entities_[i]->closed()) {
            return true;
        }
    }
    return false;
}

bool deleteChild(EntityCore& parent, dds_entity_t child) noexcept
{
    const LineageWindows windows(parent);
    // Checked only with the windows open: an end begun earlier shows here, a later one waits until
    // they close.
    if (windows.isAnyClosed()) {
        return false;
    }
    (void)dds_delete(child);
    return true;
}

}  // namespace dds::detail
