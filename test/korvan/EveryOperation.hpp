#pragma once

// The end-to-end test of every module: what the generated tables (every/Tables<N>.cpp, made by
// korvangen --operation-table, a few modules a unit) fill in, and the endpoints made from them.
// Every generated unit includes this header, so it stays light, and what does not depend on a
// module's types is compiled once, in EveryOperation.cpp.

#include "TextOf.hpp"

#include "pelmo/actors/SharedCallbacks.hpp"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pelmo::access {
struct TopicKind;
}

namespace pelmo::actors {
class Session;
class SimpleActor;
}  // namespace pelmo::actors

namespace korvan::test::every {

// How an endpoint's observer reaches the program: its object, or callback objects by name.
enum class Form { Objects, Maps };

// Where a module's recorders put one line per call:
// "<module> <operation>(<value>; <value>) from <sending actor> op <operation as delivered>".
class Arrivals {
public:
    using Out = std::function<void(const std::string& line)>;

    // What arrives: the sender and the operation are those of the sample being handled.
    Arrivals(std::string module, Out out);
    // What must arrive from the actor `sender`.
    Arrivals(std::string module, Out out, std::string sender);

    void add(const char* operation, std::initializer_list<std::string> values);

private:
    std::string m_module;
    Out m_out;
    std::string m_sender;
};

// What a module's table gives for one side: the calls of the side's interface, on the
// recorder that implements it, and the topics of its operations.
template <typename RecorderType>
struct SideTable {
    using Recorder = RecorderType;
    using Interface = typename Recorder::Interface;

    void (*sendEvery)(Interface& to);
    // Keys kept, the rest left at their defaults: only the keys travel with a removal.
    void (*removeEvery)(Interface& to);
    pelmo::actors::CallbackMap (*callbacks)(const std::shared_ptr<Recorder>& recorder);
    std::vector<std::string> (*methods)();
    std::vector<const pelmo::access::TopicKind*> topics;
};

// One endpoint of a module: it records what it receives and sends what its side sends.
class Endpoint {
public:
    // As the handles' own: ending one inside a callback of its session throws.
    virtual ~Endpoint() noexcept(false) = default;
    virtual std::string actorId() const = 0;
    // Whether the writer of every operation this endpoint sends meets its reader in time:
    // commands are volatile, so one written before the match is lost.
    virtual bool waitForReaders() = 0;
    virtual void sendEvery() = 0;
    virtual void removeEvery() = 0;
};

using SessionPtr = std::shared_ptr<pelmo::actors::Session>;

class ModuleTable {
public:
    virtual ~ModuleTable() = default;
    virtual const std::string& name() const = 0;
    virtual std::unique_ptr<Endpoint> serve(const SessionPtr& session, const std::string& serviceName, Form form,
                                            Arrivals::Out out) const = 0;
    virtual std::unique_ptr<Endpoint> use(const SessionPtr& session, const std::string& serviceName, Form form,
                                          Arrivals::Out out) const = 0;
    // The lines a service (expectService) or a client records when every operation sent to
    // it arrives, or every removal, from the sender that `expected` names.
    virtual void expectService(Arrivals& expected, bool removals) const = 0;
    virtual void expectClient(Arrivals& expected, bool removals) const = 0;
};

// The tables of every module with operations, by module name.
std::vector<const ModuleTable*> modules();

// A callback object's function: calls the recorder's implementation of one operation. One type
// per interface and parameter list, not per operation.
template <typename Interface, typename... Args>
struct Forward {
    std::shared_ptr<Interface> recorder;
    void (Interface::*operation)(Args...);

    void operator()(Args... args) const { ((*recorder).*operation)(std::forward<Args>(args)...); }
};

template <typename Recorder, typename Interface, typename... Args>
Forward<Interface, Args...> forward(const std::shared_ptr<Recorder>& recorder, void (Interface::*operation)(Args...))
{
    return {recorder, operation};
}

// The actor of an endpoint, held weakly: the end of the endpoint's handle waits for its release.
class ActorOfEndpoint {
public:
    ActorOfEndpoint(const SessionPtr& session, const std::string& serviceName, bool isService,
                    const std::string& module);
    const std::string& id() const { return m_id; }
    // Whether the writers of `topics` in the actor's pool, made when missing, each meet a
    // reader in time.
    bool waitForReaders(const std::vector<const pelmo::access::TopicKind*>& topics) const;

private:
    std::string m_id;
    std::weak_ptr<pelmo::actors::SimpleActor> m_actor;
};

// The endpoint of one side: `Handle` (a Service or a Client) receives the calls of `Received`
// and sends those of `Sent`.
template <typename Handle, typename Received, typename Sent>
class EndpointOf final : public Endpoint {
public:
    EndpointOf(const SessionPtr& session, const std::string& serviceName, bool isService, const std::string& module,
               Form form, Arrivals::Out out, const Received& received, const Sent& sent)
        : m_arrivals(module, std::move(out)), m_sent(sent)
    {
        auto recorder = std::make_shared<typename Received::Recorder>(m_arrivals);
        m_recorder = recorder;
        m_handle = form == Form::Objects
                       ? Handle::createCustom(session, serviceName, *recorder)
                       : Handle::createCustom(session, serviceName, received.callbacks(recorder), received.methods());
        m_actor = std::make_unique<ActorOfEndpoint>(session, serviceName, isService, module);
    }

    std::string actorId() const override { return m_actor->id(); }
    bool waitForReaders() override { return m_actor->waitForReaders(m_sent.topics); }
    void sendEvery() override { m_sent.sendEvery(*m_handle.operator->()); }
    void removeEvery() override { m_sent.removeEvery(*m_handle.operator->()); }

private:
    Arrivals m_arrivals;
    const Sent& m_sent;
    // The program's object of the object form; the callback objects of a map share it.
    std::shared_ptr<void> m_recorder;
    Handle m_handle;
    std::unique_ptr<ActorOfEndpoint> m_actor;
};

// The table of one module, from its generated sides.
template <typename Service, typename Client, typename ServiceRecorder, typename ClientRecorder>
class TableOf final : public ModuleTable {
public:
    using ServiceSide = SideTable<ServiceRecorder>;
    using ClientSide = SideTable<ClientRecorder>;

    TableOf(std::string name, ServiceSide service, ClientSide client)
        : m_name(std::move(name)), m_service(std::move(service)), m_client(std::move(client))
    {
    }

    const std::string& name() const override { return m_name; }

    std::unique_ptr<Endpoint> serve(const SessionPtr& session, const std::string& serviceName, Form form,
                                    Arrivals::Out out) const override
    {
        return std::make_unique<EndpointOf<Service, ServiceSide, ClientSide>>(
            session, serviceName, true, m_name, form, std::move(out), m_service, m_client);
    }
    std::unique_ptr<Endpoint> use(const SessionPtr& session, const std::string& serviceName, Form form,
                                  Arrivals::Out out) const override
    {
        return std::make_unique<EndpointOf<Client, ClientSide, ServiceSide>>(
            session, serviceName, false, m_name, form, std::move(out), m_client, m_service);
    }
    void expectService(Arrivals& expected, bool removals) const override { expect(m_service, expected, removals); }
    void expectClient(Arrivals& expected, bool removals) const override { expect(m_client, expected, removals); }

private:
    // The recorder formats what it is called with as a receiver would.
    template <typename SideType>
    static void expect(const SideType& side, Arrivals& expected, bool removals)
    {
        typename SideType::Recorder recorder(expected);
        (removals ? side.removeEvery : side.sendEvery)(recorder);
    }

    std::string m_name;
    ServiceSide m_service;
    ClientSide m_client;
};

}  // namespace korvan::test::every
