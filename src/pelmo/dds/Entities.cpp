/*
 * Constructs participants, publishers and subscribers by making the core that owns each one's C
 * entity; the latter two share a core type, told apart by its kind.
 */
#include <pelmo/dds/domain/DomainParticipant.hpp>
#include <pelmo/dds/pub/Publisher.hpp>
#include <pelmo/dds/sub/Subscriber.hpp>

namespace dds {

// No listener can be given, so the status mask has nothing to select and is ignored.
domain::DomainParticipant::DomainParticipant(uint32_t domainId, const qos::DomainParticipantQos& qos, std::nullptr_t,
                                             const dds::core::status::StatusMask&)
    : core_(detail::makeCore<detail::ParticipantCore>(domainId, qos))
{
}

// Throws once the participant has been closed, since its core then has no live handle to create
// in.
pub::Publisher::Publisher(const dds::domain::DomainParticipant& participant, const qos::PublisherQos& qos,
                          std::nullptr_t, const dds::core::status::StatusMask&)
    : GroupHandle(detail::makeCore<detail::GroupCore>(detail::GroupCore::Kind::Publisher, participant.core(), qos))
{
}

sub::Subscriber::Subscriber(const dds::domain::DomainParticipant& participant, const qos::SubscriberQos& qos,
                            std::nullptr_t, const dds::core::status::StatusMask&)
    : GroupHandle(detail::makeCore<detail::GroupCore>(detail::GroupCore::Kind::Subscriber, participant.core(), qos))
{
}

}  // namespace dds
