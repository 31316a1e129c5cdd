#pragma once

#include "pelmo/access/Dispatcher.hpp"
#include "pelmo/access/Participant.hpp"
#include "pelmo/actors/ActorInfoDb.hpp"
#include "pelmo/actors/ActorInfoDbCaretaker.hpp"
#include "pelmo/actors/ActorInfoWriter.hpp"

#include "FakeLocalServices.hpp"

#include <memory>
#include <string>
#include <vector>

namespace pelmo::test {

// What a session holds of the actor information, built in the session's order: participant,
// writer, registry, caretaker on a running dispatcher.
class RegistryNode {
public:
    explicit RegistryNode(int domain)
        : participant(domain, true),
          writer(participant),
          db(localServices),
          caretaker(db),
          dispatcher(std::make_shared<pelmo::access::Dispatcher>("pelmo.dsp" + std::to_string(domain)))
    {
        caretaker.init(participant, dispatcher);
        dispatcher->start();
    }

    ~RegistryNode()
    {
        caretaker.close();
        dispatcher->stopAndJoin();
    }

    bool has(const std::string& actorId) { return !db.findActorInfo(actorId).empty(); }

    // The client name of a registered actor, or "<absent>".
    std::string clientNameOf(const std::string& actorId)
    {
        const std::vector<pelmo::actors::ActorInfo> found = db.findActorInfo(actorId);
        return found.empty() ? "<absent>" : found.front().clientName;
    }

    pelmo::access::Participant participant;
    pelmo::actors::ActorInfoWriter writer;
    FakeLocalServices localServices;
    pelmo::actors::ActorInfoDb db;
    pelmo::actors::ActorInfoDbCaretaker caretaker;
    std::shared_ptr<pelmo::access::Dispatcher> dispatcher;
};

}  // namespace pelmo::test
