#pragma once

// One module of the auxiliary group as the end-to-end test drives it: a peer process serves
// the module, the test program uses it. A module's case lists every operation with values
// once; the lines that the peer and the test program must see are made by running the same
// calls on a local printing implementation, so a value changed on the way shows as a line.

#include "WasPeer.hpp"

#include "pelmo/actors/CallbackInfo.hpp"
#include "pelmo/actors/Session.hpp"
#include "pelmo/actors/SessionFactory.hpp"
#include "pelmo/actors/SessionImpl.hpp"
#include "pelmo/actors/SimpleActor.hpp"
#include "pelmo/utils/containerOutput.hpp"

#include <PeerProcess.hpp>
#include <TestEnv.hpp>

#include <iomanip>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvan::test::aux {

using SessionPtr = std::shared_ptr<pelmo::actors::Session>;

// "<operation> <value> <value> ...": doubles and floats with every digit that tells them
// apart, so that a value that lost bits on the way does not print like the one sent.
template <typename... Args>
std::string say(const std::string& operation, const Args&... args)
{
    using ::pelmo::utils::container::operator<<;
    std::ostringstream os;
    os << std::setprecision(17) << operation;
    ((os << ' ' << args), ...);
    return os.str();
}

// A string that may be empty, so that it still shows in a line.
inline std::string shown(const std::string& text)
{
    return "[" + text + "]";
}

// Where a printing implementation writes its lines. A delivered line ends with the sending
// actor and the operation name of the callback information; a peer's lines go to its stdout.
class Out {
public:
    enum class Kind { Local, Delivered, PeerOutput };
    explicit Out(Kind kind) : m_kind(kind) {}

    void add(const std::string& body)
    {
        std::string line = body;
        if (m_kind != Kind::Local) {
            const auto info = pelmo::actors::CallbackInfo::current();
            line += " from " + info.sendingActor + " op " + info.operationName;
        }
        if (m_kind == Kind::PeerOutput) {
            std::cout << line << std::endl;
        }
        lines.add(line);
    }

    Lines lines;

private:
    Kind m_kind;
};

// The line a local line becomes once it was delivered by `actor`.
inline std::string delivered(const std::string& local, const std::string& actor)
{
    return local + " from " + actor + " op " + local.substr(0, local.find(' '));
}

inline pelmo::actors::SimpleActorPtr actorOf(const SessionPtr& session, const std::string& serviceName,
                                             bool isService, const std::string& module)
{
    return pelmo::actors::SessionImpl::getSessionImpl(*session)->findActor(serviceName, isService, module);
}

template <typename... Topics>
bool waitForReaders(const pelmo::actors::SimpleActorPtr& actor)
{
    return (waitForReader<Topics>(actor) && ...);
}

class AuxCase {
public:
    virtual ~AuxCase() = default;
    virtual std::string module() const = 0;
    // The peer: serves `serviceName`, reports everything, prints "ready <actor id>" and serves
    // until it is killed; the first service operation makes it withdraw its keyed reports.
    virtual void serve(const SessionPtr& session, const std::string& serviceName) = 0;
    // The test program: uses the peer's service, checks every report and every operation.
    virtual void check(const SessionPtr& session, const std::string& serviceName,
                       pelmo::test::PeerProcess& peer, const std::string& serviceActor) = 0;
};

// The case of `module` among `cases`; throws when there is none.
inline std::shared_ptr<AuxCase> caseOf(const std::vector<std::shared_ptr<AuxCase>>& cases, const std::string& module)
{
    for (const auto& c : cases) {
        if (c->module() == module) {
            return c;
        }
    }
    throw std::invalid_argument("no case for module " + module);
}

// The session of this test program's own domain.
inline SessionPtr testSession()
{
    return pelmo::actors::SessionFactory::instance().getSession(pelmo::test::testDomain());
}

// The five modules, in the order the test runs them.
const std::vector<std::shared_ptr<AuxCase>>& auxCases();
std::shared_ptr<AuxCase> auxCase(const std::string& module);

}  // namespace korvan::test::aux
