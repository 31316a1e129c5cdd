/*
 * Declares the samples, their traits, the two interfaces and the senders and observers built on
 * them. A sender and the program's handler implement the same interface, so a call on the sender
 * at one end becomes the same call on the handler at the other. CmdPing travels from client to
 * service and ReportPong the other way. ObserverOf holds the delivery step shared by both
 * observers, and its user pointer can be cleared to stop further calls.
 */
#pragma once

// A hand-written module "M_BwTest" in the shape of the generated ones: one command to the
// service, one report to the client, with the senders and observers that the factory
// interface's keeper installs on its actors.

#include "pelmo/access/TopicPoolRead.hpp"
#include "pelmo/access/TopicPoolWrite.hpp"
#include "pelmo/actors/CallbackInfoScope.hpp"
#include "pelmo/actors/IObserver.hpp"
#include "pelmo/actors/ISender.hpp"
#include "pelmo/actors/SimpleActor.hpp"
#include "pelmo/dds/topic/TopicTraits.hpp"

#include "idl/BackwardTestTypes.h"

#include <atomic>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace bw_test {

// The senders fill this by position, actor id first and then the value, so the order of the fields
// must match those initialisers.
struct CmdPing {
    std::string pelmo_sending_actor;
    int32_t val = 0;
};

// Filled by position as well; id and val have the same type, so swapping them would still compile.
struct ReportPong {
    std::string pelmo_sending_actor;
    int32_t id = 0;
    int32_t val = 0;
};

std::ostream& operator<<(std::ostream& os, const CmdPing& sample);
std::ostream& operator<<(std::ostream& os, const ReportPong& sample);

}  // namespace bw_test

namespace dds::topic {

// Ties the C++ sample to its C struct, its descriptor and its type name. The three must describe
// the same topic type, because toC and fromC copy field by field between the two forms.
template <>
struct TopicTraits<bw_test::CmdPing> {
    using CType = VendorData_M_BwTest_IService_CmdPing;
    // Hands out the address of a global object, so the caller has nothing to free.
    static const dds_topic_descriptor_t* descriptor() { return &VendorData_M_BwTest_IService_CmdPing_desc; }
    static constexpr const char* typeName = "VendorData::M_BwTest::IService::CmdPing";
    static void toC(const bw_test::CmdPing& value, CType& sample, SampleScratch& scratch);
    static void fromC(const CType& sample, bw_test::CmdPing& value);
};

template <>
struct TopicTraits<bw_test::ReportPong> {
    using CType = VendorData_M_BwTest_IClient_ReportPong;
    static const dds_topic_descriptor_t* descriptor() { return &VendorData_M_BwTest_IClient_ReportPong_desc; }
    static constexpr const char* typeName = "VendorData::M_BwTest::IClient::ReportPong";
    static void toC(const bw_test::ReportPong& value, CType& sample, SampleScratch& scratch);
    static void fromC(const CType& sample, bw_test::ReportPong& value);
};

}  // namespace dds::topic

namespace M_BwTest {

inline const char* const moduleName = "M_BwTest";

// Implemented by the sender, which writes a sample, and by the program's handler, which receives
// the call.
class IService {
public:
    virtual ~IService() = default;
    virtual void CmdPing(int32_t val) = 0;
};

class IClient {
public:
    virtual ~IClient() = default;
    virtual void ReportPong(int32_t id, int32_t val) = 0;
};

std::vector<std::string> getMethodsAllIService();
std::vector<std::string> getMethodsAllIClient();

class SenderIService : public IService, public pelmo::actors::ISender {
public:
    using TypeUser = IService;
    SenderIService(pelmo::actors::SimpleActor& actor, pelmo::access::TopicPoolWrite& pool);
    void CmdPing(int32_t val) override;
    std::string module() override { return "BwTest"; }
    // Tells the side of the sending actor, not of the interface: commands to a service are sent by
    // a client, so this is false.
    bool isService() override { return false; }

private:
    pelmo::actors::SimpleActor& m_actor;
    pelmo::access::TopicPoolWrite& m_pool;
};

class SenderIClient : public IClient, public pelmo::actors::ISender {
public:
    using TypeUser = IClient;
    SenderIClient(pelmo::actors::SimpleActor& actor, pelmo::access::TopicPoolWrite& pool);
    void ReportPong(int32_t id, int32_t val) override;
    std::string module() override { return "BwTest"; }
    // Reports are sent by the service, so this is true although the interface is IClient.
    bool isService() override { return true; }

private:
    pelmo::actors::SimpleActor& m_actor;
    pelmo::access::TopicPoolWrite& m_pool;
};

// Delivers every sample to the program's object inside the sample's callback information.
template <class User>
class ObserverOf : public pelmo::actors::IObserver {
public:
    using TypeUser = User;
    // Samples that arrive later are dropped. A delivery that has already read the pointer still
    // finishes its call, so clearing alone does not make the user object ready for deletion.
    void clearCallbacks() override { m_user = nullptr; }

protected:
    ObserverOf(pelmo::actors::SimpleActor& actor, User* user) : m_actor(actor), m_user(user) {}

    template <typename Call>
    void deliver(const std::string& sendingActor, const char* operation, Call call)
    {
        // Read once, so the null check and the call use the same pointer even if clearCallbacks
        // runs in between.
        User* user = m_user;
        if (user == nullptr) {
            return;
        }
        // Starts from the actor's base information and adds what is particular to this sample.
        pelmo::actors::CallbackInfo info = m_actor.callbackInfoBase();
        info.sendingActor = sendingActor;
        info.operationName = operation;
        // Must stay alive until the call returns, so that a question about the source from inside
        // the callback finds this sample's information.
        pelmo::actors::CallbackInfoScope scope(m_actor, info);
        call(*user);
    }

    pelmo::actors::SimpleActor& m_actor;
    // Atomic because the pointer may be cleared on one thread while a delivery reads it on
    // another.
    std::atomic<User*> m_user;
};

class ObserverIService : public ObserverOf<IService> {
public:
    ObserverIService(pelmo::actors::SimpleActor& actor, pelmo::access::TopicPoolRead& pool,
                     std::vector<std::string> methods, IService* userCallback);
    std::string module() override { return "BwTest"; }
    // Commands are received on the service side, the opposite of what SenderIService answers.
    bool isService() override { return true; }
};

class ObserverIClient : public ObserverOf<IClient> {
public:
    ObserverIClient(pelmo::actors::SimpleActor& actor, pelmo::access::TopicPoolRead& pool,
                    std::vector<std::string> methods, IClient* userCallback);
    std::string module() override { return "BwTest"; }
    bool isService() override { return false; }
};

}  // namespace M_BwTest
