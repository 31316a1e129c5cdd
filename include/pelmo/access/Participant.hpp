#pragma once

#include "pelmo/dds/domain/DomainParticipant.hpp"

#include <memory>

namespace pelmo::access {

// The kit's handle on one DDS domain: owns the domain participant for the life of its owner
// (a session, or the model monitor). Never copied.
class Participant {
public:
    // Throws std::logic_error when DDS refuses the participant (the fatal line names why).
    Participant(int domainId, bool connextExtensibleCompliant);

    Participant(const Participant&) = delete;
    Participant& operator=(const Participant&) = delete;
    // Closes the participant, and with it what the session's endpoints made in it, also those
    // the program still holds: a send of theirs that waits for a peer ends here, refused as the
    // ended session's every later one is.
    ~Participant();

    int domain() const;
    dds::domain::DomainParticipant& domainParticipant();
    // Empty once this object is gone: endpoints that outlive their session find out here.
    std::weak_ptr<dds::domain::DomainParticipant> domainParticipantWeak() const;

private:
    dds::domain::qos::DomainParticipantQos getParticipantQos();
    // Kept for the other binding this kit once ran on; has no effect here.
    void setConnextXTypesSpecCompliant(bool connextExtensibleCompliant);

    bool m_connextExtensibleCompliant;
    int m_domainId;
    std::shared_ptr<dds::domain::DomainParticipant> m_domainParticipant;
};

}  // namespace pelmo::access
