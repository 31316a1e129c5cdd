#include "pelmo/access/Participant.hpp"

#include "pelmo/dds/detail/InListener.hpp"
#include "pelmo/utils/Logger.hpp"

#include <cstdint>
#include <exception>
#include <stdexcept>

namespace pelmo::access {

namespace log = pelmo::utils::log;

namespace {

dds::domain::DomainParticipant createParticipant(int domainId, const dds::domain::qos::DomainParticipantQos& qos)
{
    std::string text;
    try {
        return dds::domain::DomainParticipant(static_cast<uint32_t>(domainId), qos, nullptr,
                                              dds::core::status::StatusMask::none());
    } catch (const std::exception& e) {
        if (dds::detail::isRefusalInListener(e)) {
            // The program's to handle: it learns of it as the layer words it.
            log::debug() << "creating dds-participant refused: " << e.what();
            throw;
        }
        text = std::string("unexpected exception caught while creating dds-participant: ") + e.what();
    } catch (...) {
        text = "unexpected exception caught while creating dds-participant.";
    }
    log::fatal() << text;
    throw std::logic_error(text);
}

}  // namespace

Participant::Participant(int domainId, bool connextExtensibleCompliant)
    : m_connextExtensibleCompliant(connextExtensibleCompliant)
    , m_domainId(domainId)
    , m_domainParticipant(std::make_shared<dds::domain::DomainParticipant>(createParticipant(domainId, getParticipantQos())))
{
    log::info() << "Created Participant on domain " << m_domainId;
}

Participant::~Participant()
{
    // The weak handle the endpoints look at has expired before the close begins, so that a
    // send the close interrupts sees the session ended: a copy of the handle, which shares
    // its entity, closes it.
    dds::domain::DomainParticipant participant = *m_domainParticipant;
    m_domainParticipant.reset();
    try {
        participant.close();
    } catch (const std::exception& e) {
        // Then it ends with its last handle.
        log::error() << "the session's participant was not closed:" << e.what();
    }
}

int Participant::domain() const
{
    return m_domainId;
}

dds::domain::DomainParticipant& Participant::domainParticipant()
{
    return *m_domainParticipant;
}

std::weak_ptr<dds::domain::DomainParticipant> Participant::domainParticipantWeak() const
{
    return m_domainParticipant;
}

dds::domain::qos::DomainParticipantQos Participant::getParticipantQos()
{
    setConnextXTypesSpecCompliant(m_connextExtensibleCompliant);
    return dds::domain::qos::DomainParticipantQos();
}

void Participant::setConnextXTypesSpecCompliant(bool)
{
}

}  // namespace pelmo::access
