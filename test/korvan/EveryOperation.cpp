/*
 * Builds the one-line texts that the test compares, gathers the modules' generated tables, and
 * finds an endpoint's actor to wait on its writers. The module list is expanded twice, first to
 * declare the table functions and then to call them, so both name the same modules. Expected and
 * arrived lines share one formatter and differ only in where the sender and operation come from.
 */
#include "EveryOperation.hpp"

#include "EndpointPeer.hpp"

#include "pelmo/access/TopicKind.hpp"
#include "pelmo/access/WriterBase.hpp"
#include "pelmo/actors/CallbackInfo.hpp"
#include "pelmo/actors/Session.hpp"
#include "pelmo/actors/SimpleActor.hpp"

#include <WaitUntil.hpp>

#include <chrono>

namespace korvan::test::every {

// Every module of the definitions folder, one EVERY_MODULE(<module>) a line, written by CMake.
#define EVERY_MODULE(module) const ModuleTable* tableOf##module();
#include "every/Modules.inc"
#undef EVERY_MODULE

Arrivals::Arrivals(std::string module, Out out) : m_module(std::move(module)), m_out(std::move(out)) {}

Arrivals::Arrivals(std::string module, Out out, std::string sender)
    : m_module(std::move(module)), m_out(std::move(out)), m_sender(std::move(sender))
{
}

void Arrivals::add(const char* operation, std::initializer_list<std::string> values)
{
    std::string line = m_module + " " + operation + "(";
    const char* separator = "";
    for (const auto& value : values) {
        line += separator + value;
        separator = "; ";
    }
    // Without a sender the line describes the sample now being handled, so the call must come from
    // within its callback; an expected sender must therefore not be empty.
    if (m_sender.empty()) {
        const auto info = pelmo::actors::CallbackInfo::current();
        line += ") from " + info.sendingActor + " op " + info.operationName;
    } else {
        line += ") from " + m_sender + " op " + operation;
    }
    m_out(line);
}

std::vector<const ModuleTable*> modules()
{
    std::vector<const ModuleTable*> tables;
    for (const ModuleTable* table : {
#define EVERY_MODULE(module) tableOf##module(),
#include "every/Modules.inc"
#undef EVERY_MODULE
         }) {
        // A module's function may give null, and such a module is left out.
        if (table != nullptr) {
            tables.push_back(table);
        }
    }
    return tables;
}

ActorOfEndpoint::ActorOfEndpoint(const SessionPtr& session, const std::string& serviceName, bool isService,
                                 const std::string& module)
{
    // The endpoint's handle must already exist, since its actor is looked up and used at once.
    const auto actor = actorOf(session, serviceName, isService, module);
    m_id = actor->actorId();
    m_actor = actor;
}

bool ActorOfEndpoint::waitForReaders(const std::vector<const pelmo::access::TopicKind*>& topics) const
{
    const auto actor = m_actor.lock();
    if (!actor) {
        return false;
    }
    // The 60 seconds start anew for each topic, and the first topic left without a reader ends the
    // wait.
    for (const auto* topic : topics) {
        const bool met = pelmo::test::waitUntil([&] {
            const auto writer = actor->topicPoolWrite().writerOf(*topic);
            return writer && writer->connectState().isConnected();
        }, std::chrono::seconds(60));
        if (!met) {
            return false;
        }
    }
    return true;
}

}  // namespace korvan::test::every
