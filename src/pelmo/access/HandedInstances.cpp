#include "pelmo/access/HandedInstances.hpp"

#include "pelmo/access/KeyOnlyValue.hpp"

namespace pelmo::access {

HandedInstances::~HandedInstances()
{
    const Release release{m_type, m_kept};
}

HandedInstances::Release::~Release()
{
    for (const Kept& instance : kept) {
        if (instance.value != nullptr) {
            type.deleteValue(instance.value);
        }
    }
    kept.clear();
}

void HandedInstances::handed(dds_instance_handle_t instance, const void* sample, KeyOnlyValue& keyOnly)
{
    if (instance == m_last) {
        return;
    }
    if (m_positions.count(instance) == 0) {
        void* value = keyOnly.newOf(sample);
        try {
            m_kept.push_back(Kept{instance, value});
        } catch (...) {
            m_type.deleteValue(value);
            throw;
        }
        m_positions.emplace(instance, m_kept.size() - 1);
    }
    m_last = instance;
}

bool HandedInstances::removed(dds_instance_handle_t instance)
{
    if (instance == m_last) {
        m_last = DDS_HANDLE_NIL;
    }
    const auto position = m_positions.find(instance);
    if (position == m_positions.end()) {
        return false;
    }
    Kept& kept = m_kept[position->second];
    m_type.deleteValue(kept.value);
    kept.value = nullptr;
    m_positions.erase(position);
    compact();
    return true;
}

void HandedInstances::compact()
{
    if (m_positions.size() * 2 >= m_kept.size()) {
        return;
    }
    std::size_t next = 0;
    for (const Kept& instance : m_kept) {
        if (instance.value != nullptr) {
            m_positions[instance.instance] = next;
            m_kept[next++] = instance;
        }
    }
    m_kept.resize(next);
}

}  // namespace pelmo::access
