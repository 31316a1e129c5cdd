/*
 * Implements the hand-written test module on both paths. On the way out, a sender stamps its
 * actor's id on a sample and writes it to the pool, and the traits turn it into the C form. On the
 * way in, the traits build the C++ value, and the observer's reader callback hands it to the
 * program's object through deliver. Observers create a reader only for a listed method, so the
 * names returned by the getMethods functions must match those the constructors look for.
 */
#include "BackwardTestModule.hpp"

#include <algorithm>

namespace bw_test {

std::ostream& operator<<(std::ostream& os, const CmdPing& sample)
{
    return os << "[pelmo_sending_actor: " << sample.pelmo_sending_actor << ", val: " << sample.val << "]";
}

std::ostream& operator<<(std::ostream& os, const ReportPong& sample)
{
    return os << "[pelmo_sending_actor: " << sample.pelmo_sending_actor << ", id: " << sample.id
              << ", val: " << sample.val << "]";
}

}  // namespace bw_test

namespace dds::topic {

namespace {

// The writer copies the sample before the value goes, so the C form may point into it.
char* borrow(const std::string& text)
{
    // The C struct wants a char*, hence the cast; the text must not be changed or freed through
    // it. The pointer is good only while the string lives unmodified.
    return const_cast<char*>(text.c_str());
}

std::string copyOut(const char* text)
{
    // A null pointer becomes an empty string, because building a std::string from null is
    // undefined.
    return text == nullptr ? std::string() : std::string(text);
}

}  // namespace

void TopicTraits<bw_test::CmdPing>::toC(const bw_test::CmdPing& value, CType& sample, SampleScratch&)
{
    sample.pelmo_sending_actor = borrow(value.pelmo_sending_actor);
    sample.val = value.val;
}

void TopicTraits<bw_test::CmdPing>::fromC(const CType& sample, bw_test::CmdPing& value)
{
    // The value gets its own copy of the text and does not depend on the C sample afterwards.
    value.pelmo_sending_actor = copyOut(sample.pelmo_sending_actor);
    value.val = sample.val;
}

void TopicTraits<bw_test::ReportPong>::toC(const bw_test::ReportPong& value, CType& sample, SampleScratch&)
{
    sample.pelmo_sending_actor = borrow(value.pelmo_sending_actor);
    sample.id = value.id;
    sample.val = value.val;
}

void TopicTraits<bw_test::ReportPong>::fromC(const CType& sample, bw_test::ReportPong& value)
{
    value.pelmo_sending_actor = copyOut(sample.pelmo_sending_actor);
    value.id = sample.id;
    value.val = sample.val;
}

}  // namespace dds::topic

namespace M_BwTest {

namespace {

bool listed(const std::vector<std::string>& methods, const char* name)
{
    // Compares contents, since each std::string element is matched against the C string, not
    // pointer with pointer.
    return std::find(methods.begin(), methods.end(), name) != methods.end();
}

}  // namespace

std::vector<std::string> getMethodsAllIService()
{
    return {"CmdPing"};
}

std::vector<std::string> getMethodsAllIClient()
{
    return {"ReportPong"};
}

// Keeps references only, so the actor and the pool must outlive the sender.
SenderIService::SenderIService(pelmo::actors::SimpleActor& actor, pelmo::access::TopicPoolWrite& pool)
    : m_actor(actor), m_pool(pool)
{
}

void SenderIService::CmdPing(int32_t val)
{
    // The actor's id travels in the sample and is what the receiving observer reports as the
    // sending actor.
    m_pool.write(bw_test::CmdPing{m_actor.actorId(), val});
}

SenderIClient::SenderIClient(pelmo::actors::SimpleActor& actor, pelmo::access::TopicPoolWrite& pool)
    : m_actor(actor), m_pool(pool)
{
}

void SenderIClient::ReportPong(int32_t id, int32_t val)
{
    m_pool.writeUnconnectedOk(bw_test::ReportPong{m_actor.actorId(), id, val});
}

ObserverIService::ObserverIService(pelmo::actors::SimpleActor& actor, pelmo::access::TopicPoolRead& pool,
                                   std::vector<std::string> methods, IService* userCallback)
    : ObserverOf<IService>(actor, userCallback)
{
    // With a null user object or a list without "CmdPing" no reader is created, and the observer
    // receives nothing.
    if (userCallback != nullptr && listed(methods, "CmdPing")) {
        // The reader callback captures this, so the observer must stay alive for as long as the
        // pool may call it.
        pool.createTopicRead<bw_test::CmdPing>(
            [this](const bw_test::CmdPing& sample) {
                // Capturing the sample by reference is fine here because deliver makes the call
                // before it returns.
                deliver(sample.pelmo_sending_actor, "CmdPing", [&](IService& user) { user.CmdPing(sample.val); });
            },
            {});
    }
}

ObserverIClient::ObserverIClient(pelmo::actors::SimpleActor& actor, pelmo::access::TopicPoolRead& pool,
                                 std::vector<std::string> methods, IClient* userCallback)
    : ObserverOf<IClient>(actor, userCallback)
{
    // Same rule as for commands: both a user object and the listed name are needed for a reader.
    if (userCallback != nullptr && listed(methods, "ReportPong")) {
        pool.createTopicRead<bw_test::ReportPong>(
            [this](const bw_test::ReportPong& sample) {
                deliver(sample.pelmo_sending_actor, "ReportPong",
                        [&](IClient& user) { user.ReportPong(sample.id, sample.val); });
            },
            {});
    }
}

}  // namespace M_BwTest
