#include "pelmo/access/KeyOnlyValue.hpp"

#include <cstring>

namespace pelmo::access {

namespace {

std::size_t wordsFor(std::size_t bytes)
{
    return (bytes + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
}

}  // namespace

KeyOnlyValue::KeyOnlyValue(const dds::topic::TypeSupport& type)
    : m_type(type),
      m_key(*type.descriptor()),
      m_sample(wordsFor(type.descriptor()->m_size)),
      m_value(type.newValue())
{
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
    m_key.copy(sample, m_sample.data());
    m_type.fromC(m_sample.data(), m_value);
    // The key's strings are the taken sample's: none stays behind once it is freed.
    std::memset(m_sample.data(), 0, m_sample.size() * sizeof(std::max_align_t));
    m_instance = instance;
    return m_value;
}

}  // namespace pelmo::access
