#include "pelmo/access/InstanceLives.hpp"

namespace pelmo::access {

namespace {

bool isOfLife(const dds_sample_info_t& info, uint32_t disposedGeneration, uint32_t noWritersGeneration)
{
    return info.disposed_generation_count == disposedGeneration &&
           info.no_writers_generation_count == noWritersGeneration;
}

// Whether the first sample of an instance in a take belongs to an instance made anew since an
// earlier take. The core reports an instance new in the first take that returns its samples,
// and again once it comes back after a removal, when the samples of its earlier life have a
// generation rank above 0; so new at rank 0 is an instance freed and made again, with counts 0
// and maybe its handle.
bool isMadeAgain(const dds_sample_info_t& info)
{
    return info.view_state == DDS_VST_NEW && info.absolute_generation_rank == 0;
}

constexpr std::size_t minSlots = 16;  // a power of two

}  // namespace

const uint8_t* InstanceLives::mark(const dds_sample_info_t* infos, int32_t count, bool isCut)
{
    m_lives.clear();
    m_marks.assign(static_cast<std::size_t>(count), None);
    ++m_take;
    const dds_instance_handle_t cut = m_cutInstance;
    m_cutInstance = DDS_HANDLE_NIL;
    m_removesCutLifeFirst = false;
    // The core returns an instance's samples together, so most samples are of the instance of
    // the one before them and need no look-up.
    std::size_t slot = 0;
    for (int32_t i = 0; i < count; ++i) {
        const dds_sample_info_t& info = infos[i];
        if (i == 0 || info.instance_handle != infos[i - 1].instance_handle) {
            slot = findOrAdd(info.instance_handle);
        }
        Instance& instance = m_table[slot];
        if (instance.take != m_take) {
            instance.take = m_take;
            const auto goesOn = [&] {
                return isOfLife(info, instance.disposedGeneration, instance.noWritersGeneration) && !isMadeAgain(info);
            };
            if (info.instance_handle == cut) {
                // Even a removal sample of another life: the cut one ended before it.
                m_removesCutLifeFirst = !goesOn();
            } else if (instance.isDelivered && info.valid_data && !goesOn()) {
                m_marks[static_cast<std::size_t>(i)] |= RemovalBefore;
            }
            instance.life = startLife(info, i);
            continue;
        }
        // Within a take the cache did not change: a life goes on while its counts do.
        Life& life = m_lives[static_cast<std::size_t>(instance.life)];
        if (!isOfLife(info, life.disposedGeneration, life.noWritersGeneration) || !infos[life.last].valid_data) {
            life.isSucceeded = true;
            instance.life = startLife(info, i);
        } else {
            life.last = i;
        }
    }
    if (cut != DDS_HANDLE_NIL && m_table[slotOf(cut)].take != m_take) {
        // What a take left of an instance comes before any other instance: without the instance,
        // this take shows that nothing of the cut life was left, which ended at the cut, as the
        // cut take reported.
        m_removesCutLifeFirst = true;
        erase(cut);
    }
    for (const Life& life : m_lives) {
        const dds_sample_info_t& last = infos[life.last];
        // The state a take reports is that of the instance's latest samples, which a take cut
        // inside a life may not have reached: the next take settles whether it ended.
        const bool isAtCut = isCut && life.last == count - 1;
        if (isAtCut && last.valid_data && last.instance_state != DDS_IST_ALIVE) {
            m_cutInstance = life.instance;
        }
        const bool isReportedEnded = last.instance_state != DDS_IST_ALIVE && !isAtCut;
        const bool isEnded = !last.valid_data || life.isSucceeded || isReportedEnded;
        if (isEnded && last.valid_data) {
            // The state the take reports is that of the instance's latest life.
            m_marks[static_cast<std::size_t>(life.last)] |=
                isReportedEnded && !life.isSucceeded ? RemovalAfterWithData : RemovalAfter;
        }
        if (life.isSucceeded) {
            continue;
        }
        // The instance's last life in this take: its counts are kept until its removal.
        if (isEnded) {
            erase(life.instance);
        } else {
            Instance& instance = m_table[slotOf(life.instance)];
            instance.isDelivered = true;
            instance.disposedGeneration = life.disposedGeneration;
            instance.noWritersGeneration = life.noWritersGeneration;
        }
    }
    return m_marks.data();
}

int32_t InstanceLives::startLife(const dds_sample_info_t& info, int32_t index)
{
    m_lives.push_back(
        Life{info.instance_handle, info.disposed_generation_count, info.no_writers_generation_count, index, false});
    return static_cast<int32_t>(m_lives.size() - 1);
}

std::size_t InstanceLives::homeOf(dds_instance_handle_t handle) const
{
    // Fibonacci hashing: the top bits of the product pick the slot.
    return static_cast<std::size_t>((handle * 0x9E3779B97F4A7C15ull) >> m_shift);
}

std::size_t InstanceLives::slotOf(dds_instance_handle_t handle) const
{
    const std::size_t mask = m_table.size() - 1;
    std::size_t slot = homeOf(handle);
    while (m_table[slot].handle != DDS_HANDLE_NIL && m_table[slot].handle != handle) {
        slot = (slot + 1) & mask;
    }
    return slot;
}

std::size_t InstanceLives::findOrAdd(dds_instance_handle_t handle)
{
    if ((m_used + 1) * 2 > m_table.size()) {
        grow();
    }
    const std::size_t slot = slotOf(handle);
    if (m_table[slot].handle == DDS_HANDLE_NIL) {
        m_table[slot] = Instance{handle, 0, -1, 0, 0, false};
        ++m_used;
    }
    return slot;
}

void InstanceLives::erase(dds_instance_handle_t handle)
{
    std::size_t hole = slotOf(handle);
    if (m_table[hole].handle == DDS_HANDLE_NIL) {
        return;
    }
    const std::size_t mask = m_table.size() - 1;
    // Moves back every entry of the run after the hole that may live there: one whose first
    // slot does not lie cyclically between the hole and where it stands.
    for (std::size_t next = (hole + 1) & mask; m_table[next].handle != DDS_HANDLE_NIL; next = (next + 1) & mask) {
        const std::size_t home = homeOf(m_table[next].handle);
        const bool staysAhead = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
        if (!staysAhead) {
            m_table[hole] = m_table[next];
            hole = next;
        }
    }
    m_table[hole].handle = DDS_HANDLE_NIL;
    --m_used;
}

void InstanceLives::grow()
{
    std::vector<Instance> previous(m_table.size() < minSlots ? minSlots : m_table.size() * 2);
    previous.swap(m_table);
    m_shift = 64;
    for (std::size_t size = m_table.size(); size > 1; size /= 2) {
        --m_shift;
    }
    for (const Instance& instance : previous) {
        if (instance.handle != DDS_HANDLE_NIL) {
            m_table[slotOf(instance.handle)] = instance;
        }
    }
}

}  // namespace pelmo::access
