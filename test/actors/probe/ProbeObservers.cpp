#include "ProbeObservers.hpp"

#include "ProbeConversions.hpp"

#include "pelmo/actors/CallbackInfoScope.hpp"
#include "pelmo/actors/SimpleActor.hpp"
#include "pelmo/utils/Logger.hpp"
#include "pelmo/utils/callback/Wrapper.hpp"
#include "pelmo/utils/time.hpp"

#include <algorithm>
#include <memory>
#include <utility>

namespace M_Probe {

namespace {

namespace log = pelmo::utils::log;
using pelmo::actors::SharedCallbacksPtr;
using pelmo::actors::SimpleActor;
using pelmo::utils::callback::Wrapper;
using pelmo_intern_reader::vendor2rmodel;

using CmdSetModeCallback = Wrapper<IService, const ModeType&>;
using RequestEchoCallback = Wrapper<IService, const std::string&>;
using ReportChannelCallback = Wrapper<IClient, int32_t, const ChannelType&, bool>;
using ResponseEchoCallback = Wrapper<IClient, const std::string&>;

bool isListed(const std::vector<std::string>& methods, const char* operationName)
{
    return std::find(methods.begin(), methods.end(), operationName) != methods.end();
}

// Runs `call` as the program's handling of one sample, with the sample's callback
// information current on this thread until it returns or throws.
template <typename Call>
void deliver(SimpleActor& actor, const char* operationName, const std::string& sendingActor, Call&& call)
{
    pelmo::actors::CallbackInfo info = actor.callbackInfoBase();
    info.sendingActor = sendingActor;
    info.operationName = operationName;
    info.timestampInMsSinceEpoch = pelmo::utils::time::getCurrentUnixTimestamp();
    pelmo::actors::CallbackInfoScope scope(actor, std::move(info));
    call();
}

// Calls every callback object listed for the operation; a missing entry throws
// std::out_of_range, an object of another operation's type is skipped with a warning.
template <typename Callback, typename... Args>
void callEach(const SharedCallbacksPtr& callbacks, const std::string& operationName, const Args&... args)
{
    for (pelmo::utils::callback::Base* element : callbacks->callbacks().at(operationName)) {
        auto* callback = dynamic_cast<Callback*>(element);
        if (callback == nullptr) {
            log::warn() << "Callback of another type skipped for: " << operationName;
            continue;
        }
        callback->invoke(args...);
    }
}

SharedCallbacksPtr share(pelmo::actors::CallbackMap callbacks)
{
    return std::make_shared<const pelmo::actors::SharedCallbacks>(std::move(callbacks));
}

void clear(SharedCallbacksPtr& callbacks)
{
    log::debug() << "Clear callbacks";
    callbacks.reset();
}

}  // namespace

ObserverIService::ObserverIService(SimpleActor& actor, pelmo::access::TopicPoolRead& topicPoolRead,
                                   std::vector<std::string> methods, IService* userCallback)
    : m_actor(actor)
{
    PELMO_TRACE();
    subscribe(topicPoolRead, methods, userCallback);
}

ObserverIService::ObserverIService(SimpleActor& actor, pelmo::access::TopicPoolRead& topicPoolRead,
                                   std::vector<std::string> methods, pelmo::actors::CallbackMap callbacks)
    : ObserverIService(actor, topicPoolRead, std::move(methods), share(std::move(callbacks)))
{
}

ObserverIService::ObserverIService(SimpleActor& actor, pelmo::access::TopicPoolRead& topicPoolRead,
                                   std::vector<std::string> methods, SharedCallbacksPtr callbacks)
    : m_actor(actor), m_callbacks(std::move(callbacks))
{
    PELMO_TRACE();
    subscribe(topicPoolRead, methods);
}

void ObserverIService::subscribe(pelmo::access::TopicPoolRead& topicPoolRead, const std::vector<std::string>& methods,
                                 IService* userCallback)
{
    if (userCallback == nullptr) {
        log::warn() << "User callback not valid.";
        return;
    }
    if (methods.empty()) {
        log::warn() << "no single overridden method detected.";
    }
    SimpleActor& actor = m_actor;
    if (isListed(methods, "CmdSetMode")) {
        topicPoolRead.createTopicRead<VendorData::M_Probe::IService::CmdSetMode>(
            [&actor, userCallback](const VendorData::M_Probe::IService::CmdSetMode& sample) {
                deliver(actor, "CmdSetMode", sample.pelmo_sending_actor(),
                        [&] { userCallback->CmdSetMode(vendor2rmodel(sample.Mode())); });
            },
            {});
    }
    if (isListed(methods, "RequestEcho")) {
        topicPoolRead.createTopicRead<VendorData::M_Probe::IService::RequestEcho>(
            [&actor, userCallback](const VendorData::M_Probe::IService::RequestEcho& sample) {
                deliver(actor, "RequestEcho", sample.pelmo_sending_actor(),
                        [&] { userCallback->RequestEcho(sample.Text()); });
            },
            {});
    }
    topicPoolRead.hasReaders();
}

void ObserverIService::subscribe(pelmo::access::TopicPoolRead& topicPoolRead, const std::vector<std::string>& methods)
{
    if (!m_callbacks || m_callbacks->callbacks().empty()) {
        log::warn() << "User callbacks empty.";
        return;
    }
    if (methods.empty()) {
        log::warn() << "no single overridden method detected.";
    }
    SimpleActor& actor = m_actor;
    const SharedCallbacksPtr callbacks = m_callbacks;
    if (isListed(methods, "CmdSetMode")) {
        topicPoolRead.createTopicRead<VendorData::M_Probe::IService::CmdSetMode>(
            [&actor, callbacks](const VendorData::M_Probe::IService::CmdSetMode& sample) {
                deliver(actor, "CmdSetMode", sample.pelmo_sending_actor(), [&] {
                    callEach<CmdSetModeCallback>(callbacks, "CmdSetMode", vendor2rmodel(sample.Mode()));
                });
            },
            {});
    }
    if (isListed(methods, "RequestEcho")) {
        topicPoolRead.createTopicRead<VendorData::M_Probe::IService::RequestEcho>(
            [&actor, callbacks](const VendorData::M_Probe::IService::RequestEcho& sample) {
                deliver(actor, "RequestEcho", sample.pelmo_sending_actor(),
                        [&] { callEach<RequestEchoCallback>(callbacks, "RequestEcho", sample.Text()); });
            },
            {});
    }
    topicPoolRead.hasReaders();
}

void ObserverIService::clearCallbacks()
{
    clear(m_callbacks);
}

ObserverIClient::ObserverIClient(SimpleActor& actor, pelmo::access::TopicPoolRead& topicPoolRead,
                                 std::vector<std::string> methods, IClient* userCallback)
    : m_actor(actor)
{
    PELMO_TRACE();
    subscribe(topicPoolRead, methods, userCallback);
}

ObserverIClient::ObserverIClient(SimpleActor& actor, pelmo::access::TopicPoolRead& topicPoolRead,
                                 std::vector<std::string> methods, pelmo::actors::CallbackMap callbacks)
    : ObserverIClient(actor, topicPoolRead, std::move(methods), share(std::move(callbacks)))
{
}

ObserverIClient::ObserverIClient(SimpleActor& actor, pelmo::access::TopicPoolRead& topicPoolRead,
                                 std::vector<std::string> methods, SharedCallbacksPtr callbacks)
    : m_actor(actor), m_callbacks(std::move(callbacks))
{
    PELMO_TRACE();
    subscribe(topicPoolRead, methods);
}

void ObserverIClient::subscribe(pelmo::access::TopicPoolRead& topicPoolRead, const std::vector<std::string>& methods,
                                IClient* userCallback)
{
    if (userCallback == nullptr) {
        log::warn() << "User callback not valid.";
        return;
    }
    if (methods.empty()) {
        log::warn() << "no single overridden method detected.";
    }
    SimpleActor& actor = m_actor;
    using VendorData::M_Probe::IClient::ReportChannel;
    using VendorData::M_Probe::IClient::ResponseEcho;
    if (isListed(methods, "ReportChannel")) {
        topicPoolRead.createTopicRead<ReportChannel>(
            [&actor, userCallback](const ReportChannel& sample) {
                deliver(actor, "ReportChannel", sample.pelmo_sending_actor(), [&] {
                    userCallback->ReportChannel(sample.KeyChannel(), vendor2rmodel(sample.Channel()), false);
                });
            },
            [&actor, userCallback](const ReportChannel& sample) {
                // A removal carries its key members only.
                deliver(actor, "ReportChannel", sample.pelmo_sending_actor(),
                        [&] { userCallback->ReportChannel(sample.KeyChannel(), ChannelType(), true); });
            });
    }
    if (isListed(methods, "ResponseEcho")) {
        topicPoolRead.createTopicRead<ResponseEcho>(
            [&actor, userCallback](const ResponseEcho& sample) {
                deliver(actor, "ResponseEcho", sample.pelmo_sending_actor(),
                        [&] { userCallback->ResponseEcho(sample.Text()); });
            },
            {});
    }
    topicPoolRead.hasReaders();
}

void ObserverIClient::subscribe(pelmo::access::TopicPoolRead& topicPoolRead, const std::vector<std::string>& methods)
{
    if (!m_callbacks || m_callbacks->callbacks().empty()) {
        log::warn() << "User callbacks empty.";
        return;
    }
    if (methods.empty()) {
        log::warn() << "no single overridden method detected.";
    }
    SimpleActor& actor = m_actor;
    const SharedCallbacksPtr callbacks = m_callbacks;
    using VendorData::M_Probe::IClient::ReportChannel;
    using VendorData::M_Probe::IClient::ResponseEcho;
    if (isListed(methods, "ReportChannel")) {
        topicPoolRead.createTopicRead<ReportChannel>(
            [&actor, callbacks](const ReportChannel& sample) {
                deliver(actor, "ReportChannel", sample.pelmo_sending_actor(), [&] {
                    callEach<ReportChannelCallback>(callbacks, "ReportChannel", sample.KeyChannel(),
                                                    vendor2rmodel(sample.Channel()), false);
                });
            },
            [&actor, callbacks](const ReportChannel& sample) {
                deliver(actor, "ReportChannel", sample.pelmo_sending_actor(), [&] {
                    callEach<ReportChannelCallback>(callbacks, "ReportChannel", sample.KeyChannel(),
                                                    vendor2rmodel(sample.Channel()), true);
                });
            });
    }
    if (isListed(methods, "ResponseEcho")) {
        topicPoolRead.createTopicRead<ResponseEcho>(
            [&actor, callbacks](const ResponseEcho& sample) {
                deliver(actor, "ResponseEcho", sample.pelmo_sending_actor(),
                        [&] { callEach<ResponseEchoCallback>(callbacks, "ResponseEcho", sample.Text()); });
            },
            {});
    }
    topicPoolRead.hasReaders();
}

void ObserverIClient::clearCallbacks()
{
    clear(m_callbacks);
}

}  // namespace M_Probe
