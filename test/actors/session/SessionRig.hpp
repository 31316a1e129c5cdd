#pragma once

#include "pelmo/actors/SessionImpl.hpp"
#include "pelmo/actors/SimpleActor.hpp"
#include "pelmo/idls/vendor/ActorInfo.hpp"

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <memory>
#include <string>

namespace pelmo::test {

// Runs `handler` on a session's dispatcher thread for every sample fired: a reader and a
// writer of the actor-information type, both on the partition of one service name (the
// session's own announcements travel on the default partition, so they never reach it).
class CallbackRig {
public:
    using Handler = std::function<void(const pelmo_intern::ActorInfo&)>;

    CallbackRig(pelmo::actors::SessionImpl& session, const std::string& serviceName, Handler handler)
        : receiver(session.createActor(serviceName, true, "M_Rig")),
          sender(session.createActor(serviceName, false, "M_Rig"))
    {
        receiver->topicPoolRead().createTopicRead<pelmo_intern::ActorInfo>(std::move(handler), {});
    }
    // The session keeps the actors: the handler's deliveries end here, before the objects it
    // reaches, made before the rig, go.
    ~CallbackRig()
    {
        try {
            receiver->topicPoolRead().unloadReaders();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "the rig's reader could not be unloaded: " << e.what();
        }
    }
    CallbackRig(const CallbackRig&) = delete;
    CallbackRig& operator=(const CallbackRig&) = delete;

    // The sample is kept for late joiners, so no match needs to be awaited.
    void fire(const std::string& key)
    {
        pelmo_intern::ActorInfo sample;
        sample.actorId(key);
        sender->topicPoolWrite().writeUnconnectedOk(sample);
    }

    std::shared_ptr<pelmo::actors::SimpleActor> receiver;
    std::shared_ptr<pelmo::actors::SimpleActor> sender;
};

}  // namespace pelmo::test
