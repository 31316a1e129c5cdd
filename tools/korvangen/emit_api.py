"""The endpoint handles, creation functions, method lists and the deprecated factory interface
of a module: api/<Module>.hpp and api/<Module>.cpp.

Service and Client are one pattern with the sides exchanged, so both come from one template
filled in per side; every module's handles differ only in these names.
"""

import code
import output

# One handle per side: what it receives, what it sends, and its kit types.
HANDLES = (
    dict(Handle="Service", Recv="IService", Send="IClient", isService="true"),
    dict(Handle="Client", Recv="IClient", Send="IService", isService="false"),
)

# Every creation function of a handle makes its actor here, so that the actor and its
# observer and sender are made by one body per handle.
ACTOR_MAKER_DEFINITION = '''\
// The actor of a {Handle} endpoint: an observer for the program's object or for shared callback
// objects (given neither, none), and the sender of the {Send} operations when asked for.
::pelmo::actors::SimpleActorPtr make{Handle}Actor(const ::pelmo::actors::SessionImplPtr& session,
                                                  const std::string& serviceName, {Recv}* program,
                                                  const ::pelmo::actors::SharedCallbacksPtr& shared,
                                                  const std::vector<std::string>& methods, bool withSender)
{{
    return ::korvan::support::createActor(session, serviceName, {isService}, moduleName, [&](::pelmo::actors::SimpleActor& made) {{
        if (program != nullptr) {{
            made.createObserver<Observer{Recv}>(*program, methods);
        }} else if (shared) {{
            made.createObserver<Observer{Recv}>(shared, methods);
        }}
        if (withSender) {{
            made.createSender<Sender{Send}>(methodsAll{Send}());
        }}
    }});
}}
'''

HANDLE_DECLARATION = '''\
// The program's handle of one {Handle} endpoint: holds its actor weakly and the session it was
// made on; operator-> gives the sender of the {Send} operations. Ending the handle (invalidate,
// destruction, move assignment) shuts the actor down and waits for its release.
class {Handle} {{
public:
    {Handle}();
    {Handle}(const {Handle}& other) = default;
    {Handle}({Handle}&& other) noexcept;
    {Handle}& operator=({Handle}&& other);
    // Inside a callback of its own session, where the wait for the release could never end,
    // it shuts the actor down without waiting; invalidate() and move assignment throw
    // std::logic_error there instead. Inside a callback of another session whose dispatcher
    // the handle's session's dispatcher already waits for, and inside a listener callback of
    // the DDS layer, it ends the actor on a thread of its own, and invalidate() and move
    // assignment throw std::logic_error.
    ~{Handle}();

    // The program's object must outlive the endpoint; the observer calls it on the session's
    // dispatcher thread.
    static {Handle} createCustom(std::shared_ptr<::pelmo::actors::Session> session, std::string serviceName,
                                 {Recv}& callbacks, std::vector<std::string> methods = getMethodsAll{Recv}());
    // The endpoint owns the callback objects from then on.
    static {Handle} createCustom(std::shared_ptr<::pelmo::actors::Session> session, std::string serviceName,
                                 ::pelmo::actors::CallbackMap callbacks, std::vector<std::string> methods);
    static {Handle} createWriteOnly(int domain, std::string serviceName);
    static {Handle} createWriteOnly(std::shared_ptr<::pelmo::actors::Session> session, std::string serviceName);
    static {Handle} createCustomReadOnly(std::shared_ptr<::pelmo::actors::MonitorSession> monitorSession,
                                         std::string serviceName, {Recv}& callbacks,
                                         std::vector<std::string> methods = getMethodsAll{Recv}());
    static {Handle} createCustomReadOnly(std::shared_ptr<::pelmo::actors::MonitorSession> monitorSession,
                                         std::string serviceName, ::pelmo::actors::CallbackMap callbacks,
                                         std::vector<std::string> methods);
    static {Handle} createCustomReadOnlyMultiplex(std::shared_ptr<::pelmo::actors::MonitorSession> monitorSession,
                                                  {Recv}& callbacks,
                                                  std::vector<std::string> methods = getMethodsAll{Recv}());
    // The read-only actors of every service name share the callback objects.
    static {Handle} createCustomReadOnlyMultiplex(std::shared_ptr<::pelmo::actors::MonitorSession> monitorSession,
                                                  ::pelmo::actors::CallbackMap callbacks,
                                                  std::vector<std::string> methods);

    // For a generated binding: the caller owns and deletes the handle.
    static {Handle}* _internalSwigCreate(int domain, std::string serviceName, {Recv}& callbacks);
    static {Handle}* _internalSwigCreate(std::shared_ptr<::pelmo::actors::Session> session, std::string serviceName,
                                  {Recv}& callbacks);
    static {Handle}* _internalSwigCreateWriteOnly(int domain, std::string serviceName);
    static {Handle}* _internalSwigCreateWriteOnly(std::shared_ptr<::pelmo::actors::Session> session,
                                           std::string serviceName);
    static {Handle}* _internalSwigCreateMonitor(int domain, std::string serviceName, {Recv}& callbacks);
    static {Handle}* _internalSwigCreateMonitor(std::shared_ptr<::pelmo::actors::MonitorSession> monitorSession,
                                         std::string serviceName, {Recv}& callbacks);
    static {Handle}* _internalSwigCreateMonitor(int domain, {Recv}& callbacks);
    static {Handle}* _internalSwigCreateMonitor(std::shared_ptr<::pelmo::actors::MonitorSession> monitorSession,
                                         {Recv}& callbacks);

    {Send}Ptr operator->();
    void invalidate();
    bool isValid() const;
    std::shared_ptr<::pelmo::actors::Session> getSession() const;
    std::shared_ptr<::pelmo::actors::MonitorSession> getMonitorSession() const;
{ClientOnly}
private:
    {Handle}(::pelmo::actors::ActorPtr actor, bool discardSenderOnDestruction, bool discardObserverOnDestruction,
            std::shared_ptr<::pelmo::actors::Session> session,
            std::shared_ptr<::pelmo::actors::MonitorSession> monitorSession);
    ::pelmo::actors::IActor& actor();
    static bool isCheckMostDerivedClassType(::pelmo::actors::Session& session);
    static bool isCheckMostDerivedClassType(::pelmo::actors::MonitorSession& session);

    ::pelmo::actors::ActorWeakPtr m_actor;
    bool m_discardSenderOnDestruction = false;
    bool m_discardObserverOnDestruction = false;
    std::shared_ptr<::pelmo::actors::Session> m_session;
    std::shared_ptr<::pelmo::actors::MonitorSession> m_monitorSession;
}};
'''

CLIENT_ONLY = '''\
    // The client name the actor announces.
    void setName(std::string clientName);
    // Blocks until a service of this module and service name runs.
    void waitUntilConnected();
'''

HANDLE_DEFINITION = '''\
{Handle}::{Handle}() = default;

{Handle}::{Handle}(::pelmo::actors::ActorPtr actor, bool discardSenderOnDestruction, bool discardObserverOnDestruction,
                 std::shared_ptr<::pelmo::actors::Session> session,
                 std::shared_ptr<::pelmo::actors::MonitorSession> monitorSession)
    : m_actor(actor)
    , m_discardSenderOnDestruction(discardSenderOnDestruction)
    , m_discardObserverOnDestruction(discardObserverOnDestruction)
    , m_session(std::move(session))
    , m_monitorSession(std::move(monitorSession))
{{
    PELMO_TRACE();
}}

{Handle}::{Handle}({Handle}&& other) noexcept
    : m_actor(std::move(other.m_actor))
    , m_discardSenderOnDestruction(other.m_discardSenderOnDestruction)
    , m_discardObserverOnDestruction(other.m_discardObserverOnDestruction)
    , m_session(std::move(other.m_session))
    , m_monitorSession(std::move(other.m_monitorSession))
{{
    other.m_actor.reset();
}}

{Handle}& {Handle}::operator=({Handle}&& other)
{{
    PELMO_TRACE();
    if (this == &other) {{
        return *this;
    }}
    invalidate();
    m_actor = std::move(other.m_actor);
    other.m_actor.reset();
    m_discardSenderOnDestruction = other.m_discardSenderOnDestruction;
    m_discardObserverOnDestruction = other.m_discardObserverOnDestruction;
    m_session = std::move(other.m_session);
    m_monitorSession = std::move(other.m_monitorSession);
    return *this;
}}

{Handle}::~{Handle}()
{{
    PELMO_TRACE();
    ::korvan::support::endActor(m_actor, m_session, m_monitorSession, "{Handle}");
}}

{Handle} {Handle}::createCustom(std::shared_ptr<::pelmo::actors::Session> session, std::string serviceName,
                             {Recv}& callbacks, std::vector<std::string> methods)
{{
    PELMO_TRACE();
    const auto impl = ::pelmo::actors::SessionImpl::getSessionImpl(*session);
    auto actor = make{Handle}Actor(impl, serviceName, &callbacks, nullptr, methods, true);
    return {Handle}(actor, true, true, std::move(session), nullptr);
}}

{Handle} {Handle}::createCustom(std::shared_ptr<::pelmo::actors::Session> session, std::string serviceName,
                             ::pelmo::actors::CallbackMap callbacks, std::vector<std::string> methods)
{{
    PELMO_TRACE();
    const auto shared = ::korvan::support::share(std::move(callbacks));
    const auto impl = ::pelmo::actors::SessionImpl::getSessionImpl(*session);
    auto actor = make{Handle}Actor(impl, serviceName, nullptr, shared, methods, true);
    return {Handle}(actor, true, true, std::move(session), nullptr);
}}

{Handle} {Handle}::createWriteOnly(int domain, std::string serviceName)
{{
    PELMO_TRACE();
    return createWriteOnly(::pelmo::actors::SessionFactory::instance().getSession(domain), std::move(serviceName));
}}

{Handle} {Handle}::createWriteOnly(std::shared_ptr<::pelmo::actors::Session> session, std::string serviceName)
{{
    PELMO_TRACE();
    const auto impl = ::pelmo::actors::SessionImpl::getSessionImpl(*session);
    auto actor = make{Handle}Actor(impl, serviceName, nullptr, nullptr, {{}}, true);
    return {Handle}(actor, true, false, std::move(session), nullptr);
}}

{Handle} {Handle}::createCustomReadOnly(std::shared_ptr<::pelmo::actors::MonitorSession> monitorSession,
                                     std::string serviceName, {Recv}& callbacks, std::vector<std::string> methods)
{{
    PELMO_TRACE();
    const auto impl = ::pelmo::actors::SessionImpl::getSessionImpl(*monitorSession);
    auto actor = make{Handle}Actor(impl, serviceName, &callbacks, nullptr, methods, false);
    return {Handle}(actor, false, true, nullptr, std::move(monitorSession));
}}

{Handle} {Handle}::createCustomReadOnly(std::shared_ptr<::pelmo::actors::MonitorSession> monitorSession,
                                     std::string serviceName, ::pelmo::actors::CallbackMap callbacks,
                                     std::vector<std::string> methods)
{{
    PELMO_TRACE();
    const auto shared = ::korvan::support::share(std::move(callbacks));
    const auto impl = ::pelmo::actors::SessionImpl::getSessionImpl(*monitorSession);
    auto actor = make{Handle}Actor(impl, serviceName, nullptr, shared, methods, false);
    return {Handle}(actor, false, true, nullptr, std::move(monitorSession));
}}

{Handle} {Handle}::createCustomReadOnlyMultiplex(std::shared_ptr<::pelmo::actors::MonitorSession> monitorSession,
                                              {Recv}& callbacks, std::vector<std::string> methods)
{{
    PELMO_TRACE();
    {Recv}* const program = &callbacks;
    const auto impl = ::pelmo::actors::SessionImpl::getSessionImpl(*monitorSession);
    auto actor = impl->createActorMultiplex({isService}, moduleName,
        [program, methods](const ::pelmo::actors::SessionImplPtr& session, const std::string& serviceName) {{
            return make{Handle}Actor(session, serviceName, program, nullptr, methods, false);
        }});
    return {Handle}(actor, false, false, nullptr, std::move(monitorSession));
}}

{Handle} {Handle}::createCustomReadOnlyMultiplex(std::shared_ptr<::pelmo::actors::MonitorSession> monitorSession,
                                              ::pelmo::actors::CallbackMap callbacks, std::vector<std::string> methods)
{{
    PELMO_TRACE();
    const auto shared = ::korvan::support::share(std::move(callbacks));
    const auto impl = ::pelmo::actors::SessionImpl::getSessionImpl(*monitorSession);
    auto actor = impl->createActorMultiplex({isService}, moduleName,
        [shared, methods](const ::pelmo::actors::SessionImplPtr& session, const std::string& serviceName) {{
            return make{Handle}Actor(session, serviceName, nullptr, shared, methods, false);
        }});
    return {Handle}(actor, false, false, nullptr, std::move(monitorSession));
}}

{Handle}* {Handle}::_internalSwigCreate(int domain, std::string serviceName, {Recv}& callbacks)
{{
    return _internalSwigCreate(::pelmo::actors::SessionFactory::instance().getSession(domain), std::move(serviceName),
                               callbacks);
}}

{Handle}* {Handle}::_internalSwigCreate(std::shared_ptr<::pelmo::actors::Session> session, std::string serviceName,
                                     {Recv}& callbacks)
{{
    return new {Handle}(createCustom(std::move(session), std::move(serviceName), callbacks, methodsAll{Recv}()));
}}

{Handle}* {Handle}::_internalSwigCreateWriteOnly(int domain, std::string serviceName)
{{
    return new {Handle}(createWriteOnly(domain, std::move(serviceName)));
}}

{Handle}* {Handle}::_internalSwigCreateWriteOnly(std::shared_ptr<::pelmo::actors::Session> session,
                                              std::string serviceName)
{{
    return new {Handle}(createWriteOnly(std::move(session), std::move(serviceName)));
}}

{Handle}* {Handle}::_internalSwigCreateMonitor(int domain, std::string serviceName, {Recv}& callbacks)
{{
    return _internalSwigCreateMonitor(::pelmo::actors::SessionFactory::instance().getMonitorSession(domain),
                                      std::move(serviceName), callbacks);
}}

{Handle}* {Handle}::_internalSwigCreateMonitor(std::shared_ptr<::pelmo::actors::MonitorSession> monitorSession,
                                            std::string serviceName, {Recv}& callbacks)
{{
    return new {Handle}(createCustomReadOnly(std::move(monitorSession), std::move(serviceName), callbacks,
                                         methodsAll{Recv}()));
}}

{Handle}* {Handle}::_internalSwigCreateMonitor(int domain, {Recv}& callbacks)
{{
    return _internalSwigCreateMonitor(::pelmo::actors::SessionFactory::instance().getMonitorSession(domain), callbacks);
}}

{Handle}* {Handle}::_internalSwigCreateMonitor(std::shared_ptr<::pelmo::actors::MonitorSession> monitorSession,
                                            {Recv}& callbacks)
{{
    return new {Handle}(createCustomReadOnlyMultiplex(std::move(monitorSession), callbacks, methodsAll{Recv}()));
}}

{Send}Ptr {Handle}::operator->()
{{
    PELMO_TRACE();
    return ::korvan::support::senderOf<Sender{Send}>(m_actor, "{Handle}");
}}

void {Handle}::invalidate()
{{
    ::korvan::support::releaseActor(m_actor, ::korvan::support::sessionImplOf(m_session, m_monitorSession), "{Handle}");
}}

bool {Handle}::isValid() const
{{
    const ::pelmo::actors::ActorPtr actor = m_actor.lock();
    return actor && actor->isValid();
}}

std::shared_ptr<::pelmo::actors::Session> {Handle}::getSession() const
{{
    return m_session;
}}

std::shared_ptr<::pelmo::actors::MonitorSession> {Handle}::getMonitorSession() const
{{
    return m_monitorSession;
}}

::pelmo::actors::IActor& {Handle}::actor()
{{
    PELMO_TRACE();
    return *::korvan::support::lockActor(m_actor, "{Handle}");
}}

bool {Handle}::isCheckMostDerivedClassType(::pelmo::actors::Session& session)
{{
    return ::pelmo::actors::SessionImpl::getSessionImpl(session)->isCheckMostDerivedClassType();
}}

bool {Handle}::isCheckMostDerivedClassType(::pelmo::actors::MonitorSession& session)
{{
    return ::pelmo::actors::SessionImpl::getSessionImpl(session)->isCheckMostDerivedClassType();
}}
'''

CLIENT_ONLY_DEFINITION = '''
void Client::setName(std::string clientName)
{{
    const ::pelmo::actors::ActorPtr actor = ::korvan::support::lockActor(m_actor, "Client");
    dynamic_cast<::pelmo::actors::SimpleActor&>(*actor).setClientName(clientName);
}}

void Client::waitUntilConnected()
{{
    const ::pelmo::actors::ActorPtr actor = ::korvan::support::lockActor(m_actor, "Client");
    dynamic_cast<::pelmo::actors::SimpleActor&>(*actor).waitUntilConnected();
}}
'''

FACTORY_DECLARATIONS = '''\
// The deprecated factory interface: senders and observers by service name and domain, as
// plain pointers the kit keeps until they are removed. Every call warns that it is deprecated;
// forms without a domain use domain 1.
class IServiceFactory {{
public:
    static IService* create(const std::string& serviceName, int domain);
    static IService* create(const std::string& serviceName);
    static IService* create(const std::string& serviceName, int domain, const std::string& clientName);
    static void remove(IService* senderUser);
    static void shutdown();
}};

class IClientFactory {{
public:
    static IClient* create(const std::string& serviceName, int domain);
    static IClient* create(const std::string& serviceName);
    static void remove(IClient* senderUser);
    static void shutdown();
}};

class IServiceObsFactory {{
public:
    using StringSet = std::vector<std::string>;
    IServiceObsFactory() = default;
    // Observes every IService operation but those in the comma-separated ignoredOps.
    static void addFiltered(const std::string& serviceName, IService* observer, const std::string& ignoredOps,
                            int domain);
    static void addFiltered(const std::string& serviceName, IService* observer, const std::string& ignoredOps);
    // Detaches the observer at once: the program may delete it when this returns.
    static void removeObs(IService* observerUser);
    static void remove(const std::string& serviceName, IService* observerUser);
    static void shutdown();
    // Inside a callback: the client name of the sending client, else the service name.
    static std::string getSource();

private:
    static void addCustom(IService* obs, StringSet custom, std::string serviceName, int domain);
    static void addCustom(IService* obs, StringSet custom, std::string serviceName, int domain, std::string clientName);
}};

class IClientObsFactory {{
public:
    using StringSet = std::vector<std::string>;
    IClientObsFactory() = default;
    static void addFiltered(const std::string& serviceName, IClient* observer, const std::string& ignoredOps,
                            int domain);
    static void addFiltered(const std::string& serviceName, IClient* observer, const std::string& ignoredOps);
    static void addFiltered(const std::string& serviceName, IClient* obs, const std::string& ignoredOps, int domain,
                            const std::string& clientName);
    static void removeObs(IClient* observerUser);
    static void remove(const std::string& serviceName, IClient* observerUser);
    static void shutdown();
    static std::string getSource();

private:
    static void addCustom(IClient* obs, StringSet custom, std::string serviceName, int domain);
    static void addCustom(IClient* obs, StringSet custom, std::string serviceName, int domain, std::string clientName);
}};
'''

SENDER_FACTORY_DEFINITION = '''
{Recv}* {Recv}Factory::create(const std::string& serviceName, int domain)
{{
    PELMO_TRACE();
    ::pelmo::actors::SessionManager::instance();
    return ::pelmo::actors::BackwardManager::instance().createSender<Sender{Recv}>(
        serviceName, domain, {senderSide}, moduleName, methodsAll{Recv}(), "");
}}

{Recv}* {Recv}Factory::create(const std::string& serviceName)
{{
    ::pelmo::utils::log::warn() << "deprecated function create(without domain), do not use any more!"
                                << " - if still needed, please contact pelmo-Team for solution";
    return create(serviceName, 1);
}}
{ExtraCreate}
void {Recv}Factory::remove({Recv}* senderUser)
{{
    PELMO_TRACE() << "senderUser" << "==" << static_cast<const void*>(senderUser);
    ::pelmo::actors::SessionManager::instance();
    ::pelmo::actors::BackwardManager::instance().removeSenderBySenderUser<Sender{Recv}>(senderUser, {senderSide},
                                                                                       moduleName);
}}

void {Recv}Factory::shutdown()
{{
    PELMO_TRACE();
    ::pelmo::actors::SessionManager::instance();
    ::pelmo::actors::BackwardManager::instance().shutdownSenders<Sender{Recv}>({senderSide}, moduleName);
}}
'''

EXTRA_CREATE = '''
IService* IServiceFactory::create(const std::string& serviceName, int domain, const std::string& clientName)
{
    PELMO_TRACE() << "clientName" << "==" << clientName;
    ::pelmo::actors::SessionManager::instance();
    return ::pelmo::actors::BackwardManager::instance().createSender<SenderIService>(
        serviceName, domain, false, moduleName, methodsAllIService(), clientName);
}
'''

OBSERVER_FACTORY_DEFINITION = '''
void {Recv}ObsFactory::addFiltered(const std::string& serviceName, {Recv}* observer, const std::string& ignoredOps,
                                  int domain)
{{
    PELMO_TRACE();
    addCustom(observer, ::korvan::support::filtered(methodsAll{Recv}(), ignoredOps), serviceName, domain);
}}

void {Recv}ObsFactory::addFiltered(const std::string& serviceName, {Recv}* observer, const std::string& ignoredOps)
{{
    PELMO_TRACE();
    addFiltered(serviceName, observer, ignoredOps, 1);
}}
{ExtraAdd}
void {Recv}ObsFactory::addCustom({Recv}* obs, StringSet custom, std::string serviceName, int domain)
{{
    PELMO_TRACE();
    addCustom(obs, std::move(custom), std::move(serviceName), domain, "");
}}

void {Recv}ObsFactory::addCustom({Recv}* obs, StringSet custom, std::string serviceName, int domain,
                                std::string clientName)
{{
    PELMO_TRACE();
    ::pelmo::actors::SessionManager::instance();
    ::pelmo::actors::BackwardManager::instance().createObserver<Observer{Recv}>(serviceName, domain, {observerSide}, moduleName,
                                                                               obs, custom, clientName);
}}

void {Recv}ObsFactory::removeObs({Recv}* observerUser)
{{
    PELMO_TRACE() << "observerUser" << "==" << static_cast<const void*>(observerUser);
    ::pelmo::actors::SessionManager::instance();
    ::pelmo::actors::BackwardManager::instance().removeObserverByObserverUser<Observer{Recv}>(observerUser, {observerSide},
                                                                                             moduleName);
}}

void {Recv}ObsFactory::remove(const std::string& serviceName, {Recv}* observerUser)
{{
    PELMO_TRACE() << "serviceName" << "==" << serviceName << "(ignored), " << "observerUser" << "=="
                  << static_cast<const void*>(observerUser);
    removeObs(observerUser);
}}

void {Recv}ObsFactory::shutdown()
{{
    ::pelmo::actors::SessionManager::instance();
    ::pelmo::actors::BackwardManager::instance().shutdownObservers<Observer{Recv}>({observerSide}, moduleName);
}}

std::string {Recv}ObsFactory::getSource()
{{
    PELMO_TRACE();
    ::pelmo::actors::SessionManager::instance();
    return ::pelmo::actors::BackwardManager::instance().getSource<Observer{Recv}>({observerSide}, moduleName);
}}
'''

EXTRA_ADD = '''
void IClientObsFactory::addFiltered(const std::string& serviceName, IClient* obs, const std::string& ignoredOps,
                                    int domain, const std::string& clientName)
{
    PELMO_TRACE() << "clientName" << "==" << clientName;
    addCustom(obs, ::korvan::support::filtered(methodsAllIClient(), ignoredOps), serviceName, domain, clientName);
}
'''


def emit_api_header(module):
    lines = code.banner(module, "Endpoints, creation functions and factory interface")
    lines += ["#pragma once", ""]
    lines += code.includes(["memory", "string", "vector"], [
        output.include(output.msg_header(module)), "pelmo/actors/IActor.hpp", "pelmo/actors/MonitorSession.hpp",
        "pelmo/actors/Session.hpp", "pelmo/actors/SessionFactory.hpp", "pelmo/actors/SharedCallbacks.hpp"])
    lines += [""] + code.namespace_open(module.name)
    lines += ["// The operation names of each side, inherited ones first: every operation an endpoint can",
              "// receive or send.",
              "std::vector<std::string> getMethodsAllIService();",
              "std::vector<std::string> getMethodsAllIClient();", ""]
    for h in HANDLES:
        lines += [HANDLE_DECLARATION.format(ClientOnly=CLIENT_ONLY if h["Handle"] == "Client" else "", **h)]
    lines += [FACTORY_DECLARATIONS.format()]
    lines += code.namespace_close(module.name)
    return code.text(lines)


def emit_api_source(module):
    lines = code.banner(module, "Endpoints, creation functions and factory interface")
    lines += code.includes(["exception", "stdexcept", "utility"], [
        output.include(output.api_header(module)), output.include(output.impl_header(module)),
        "korvan/support/Delivery.hpp", "korvan/support/EndpointActor.hpp", "korvan/support/MethodFilter.hpp",
        "pelmo/actors/BackwardManager.hpp",
        "pelmo/actors/MultiplexActor.hpp", "pelmo/actors/SessionFactory.hpp", "pelmo/actors/SessionImpl.hpp",
        "pelmo/actors/SessionManager.hpp", "pelmo/utils/Logger.hpp"])
    lines += [""] + code.namespace_open(module.name)
    lines += ["namespace {", "", f'const std::string moduleName = "{module.name}";', ""]
    for side in ("IService", "IClient"):
        names = ", ".join(f'"{n}"' for n in module.methods_all(side))
        lines += [f"// The full list without the trace line of getMethodsAll{side}.",
                  f"std::vector<std::string> methodsAll{side}()", "{", f"    return {{{names}}};", "}", ""]
    for h in HANDLES:
        lines += [ACTOR_MAKER_DEFINITION.format(**h)]
    lines += ["}  // namespace", ""]
    for side in ("IService", "IClient"):
        lines += [f"std::vector<std::string> getMethodsAll{side}()", "{", "    PELMO_TRACE();",
                  f"    return methodsAll{side}();", "}", ""]
    for h in HANDLES:
        lines += [HANDLE_DEFINITION.format(**h)]
    lines += [CLIENT_ONLY_DEFINITION.format()]
    lines += [SENDER_FACTORY_DEFINITION.format(Recv="IService", senderSide="false", ExtraCreate=EXTRA_CREATE)]
    lines += [SENDER_FACTORY_DEFINITION.format(Recv="IClient", senderSide="true", ExtraCreate="")]
    lines += [OBSERVER_FACTORY_DEFINITION.format(Recv="IService", observerSide="true", ExtraAdd="")]
    lines += [OBSERVER_FACTORY_DEFINITION.format(Recv="IClient", observerSide="false", ExtraAdd=EXTRA_ADD)]
    lines += code.namespace_close(module.name)
    return code.text(lines)
