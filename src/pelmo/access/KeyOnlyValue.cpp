#include "pelmo/access/KeyOnlyValue.hpp"

#include <cstdlib>
#include <cstring>
#include <new>

namespace pelmo::access {

void KeyOnlyValue::Free::operator()(void* memory) const
{
    std::free(memory);
}

KeyOnlyValue::KeyOnlyValue(const dds::topic::TypeSupport& type)
    : m_type(type),
      m_key(*type.descriptor()),
      m_size(type.descriptor()->m_size),
      // zeroed, bytes between members included, and aligned for any member
      m_sample(std::calloc(1, m_size != 0 ? m_size : 1))
{
    if (!m_sample) {
        throw std::bad_alloc();
    }
    m_value = type.newValue();
}

KeyOnlyValue::~KeyOnlyValue()
{
    m_type.deleteValue(m_value);
}

const void* KeyOnlyValue::of(const void* sample, dds_instance_handle_t instance)
{
    if (instance == m_instance) {
        return m_value;
    }
    m_instance = DDS_HANDLE_NIL;
    convert(sample, m_value);
    m_instance = instance;
    return m_value;
}

void* KeyOnlyValue::newOf(const void* sample)
{
    void* value = m_type.newValue();
    try {
        convert(sample, value);
    } catch (...) {
        m_type.deleteValue(value);
        throw;
    }
    return value;
}

void KeyOnlyValue::convert(const void* sample, void* value)
{
    m_key.copy(sample, m_sample.get());
    // The key's strings are the taken sample's: none stays behind once it is freed.
    try {
        m_type.fromC(m_sample.get(), value);
    } catch (...) {
        std::memset(m_sample.get(), 0, m_size);
        throw;
    }
    std::memset(m_sample.get(), 0, m_size);
}

}  // namespace pelmo::access
