#pragma once

// The end-to-end case of one module, over a description of its operations with values.

#include "AuxCase.hpp"

#include "pelmo/utils/system.hpp"

#include <gtest/gtest.h>

namespace korvan::test::aux {

// A case over one module M, whose description D lists its operations with values:
//   D::name, D::Service, D::Client, D::Provider (an IService that prints what it receives and
//   withdraws D's keyed reports on its first operation), D::Recorder (an IClient that prints),
//   D::reports, D::commands, D::withdraw (every operation of one side, called on any
//   implementation of it) and D::commandReaders (waits until the client's command writers
//   have met the service).
template <typename D>
class ModuleCase : public AuxCase {
public:
    std::string module() const override { return D::name; }

    void serve(const SessionPtr& session, const std::string& serviceName) override
    {
        Out out(Out::Kind::PeerOutput);
        typename D::Provider provider(out);
        auto service = D::Service::createCustom(session, serviceName, provider);
        provider.reports = service.operator->().get();
        D::reports(*provider.reports);
        std::cout << "ready " << actorOf(session, serviceName, true, D::name)->actorId() << std::endl;
        for (;;) {
            pelmo::utils::system::sleep(1);
        }
    }

    void check(const SessionPtr& session, const std::string& serviceName, pelmo::test::PeerProcess& peer,
               const std::string& serviceActor) override
    {
        Out received(Out::Kind::Delivered);
        typename D::Recorder recorder(received);
        auto client = D::Client::createCustom(session, serviceName, recorder);
        const auto actor = actorOf(session, serviceName, false, D::name);
        ASSERT_TRUE(actor);

        // The reports were written before this client joined.
        for (const auto& line : localLines<typename D::Recorder>(&D::reports)) {
            EXPECT_TRUE(received.lines.waitFor(delivered(line, serviceActor)))
                << delivered(line, serviceActor) << "\n" << ::testing::PrintToString(received.lines.all());
        }

        ASSERT_TRUE(D::commandReaders(actor));
        D::commands(*client.operator->());
        for (const auto& line : localLines<typename D::Provider>(&D::commands)) {
            EXPECT_TRUE(peer.waitForLine(delivered(line, actor->actorId())))
                << delivered(line, actor->actorId()) << "\n" << ::testing::PrintToString(peer.lines());
        }

        // The first command made the service withdraw its keyed reports: key and defaults arrive.
        for (const auto& line : localLines<typename D::Recorder>(&D::withdraw)) {
            EXPECT_TRUE(received.lines.waitFor(delivered(line, serviceActor)))
                << delivered(line, serviceActor) << "\n" << ::testing::PrintToString(received.lines.all());
        }
    }

private:
    // The lines that `calls` makes on a local printing implementation; never none, so that
    // a check over them cannot pass for want of lines.
    template <typename Printer, typename Side>
    static std::vector<std::string> localLines(void (*calls)(Side&))
    {
        Out out(Out::Kind::Local);
        Printer printer(out);
        calls(printer);
        EXPECT_FALSE(out.lines.all().empty());
        return out.lines.all();
    }
};

// A user of the module D on `serviceName`, recording what reaches it.
template <typename D>
struct User {
    User(const SessionPtr& session, const std::string& serviceName)
        : recorder(received),
          client(D::Client::createCustom(session, serviceName, recorder)),
          actor(actorOf(session, serviceName, false, D::name))
    {
    }
    Out received{Out::Kind::Delivered};
    typename D::Recorder recorder;
    typename D::Client client;
    pelmo::actors::SimpleActorPtr actor;
};

}  // namespace korvan::test::aux
