/*
 * Holds a dds_qos_t that each object owns alone: a copy fills a fresh one, a move leaves null
 * behind, and the destructor deletes what is left.
 */
#include <pelmo/dds/core/Qos.hpp>

#include <new>
#include <utility>

namespace dds::core {

namespace {

dds_qos_t* newQos()
{
    dds_qos_t* qos = dds_create_qos();
    if (qos == nullptr) {
        throw std::bad_alloc();
    }
    return qos;
}

}  // namespace

Qos::Qos() : qos_(newQos()) {}

Qos::Qos(const Qos& other) : qos_(newQos())
{
    dds_copy_qos(qos_, other.qos_);
}

Qos::Qos(Qos&& other) noexcept : qos_(std::exchange(other.qos_, nullptr)) {}

Qos& Qos::operator=(const Qos& other)
{
    if (this != &other) {
        // Made before the swap, so that a failed allocation leaves this object unchanged; the copy
        // then deletes the old settings.
        Qos copy(other);
        std::swap(qos_, copy.qos_);
    }
    return *this;
}

Qos& Qos::operator=(Qos&& other) noexcept
{
    std::swap(qos_, other.qos_);
    return *this;
}

Qos::~Qos()
{
    if (qos_ != nullptr) {
        dds_delete_qos(qos_);
    }
}

bool operator==(const Qos& a, const Qos& b)
{
    return dds_qos_equal(a.qos_, b.qos_);
}

}  // namespace dds::core
