/*
 * Turns samples arriving on the probe topics into calls on the program, for the service side and
 * the client side alike. Each constructor ends in one of two subscribe overloads, which create
 * readers for the listed operations through readIfListed. A sample then passes through deliver,
 * which sets the callback information, into a lambda that unpacks it and calls either the
 * program's object or the callback objects of a shared map. The lambdas hold the actor by
 * reference and the program's object by raw pointer, so both must stay valid while samples can be
 * delivered; a callback map is kept alive by the lambdas themselves.
 */
#include "ProbeObservers.hpp"

#include "ProbeConversions.hpp"

#include "pelmo/actors/CallbackInfoScope.hpp"
#include "pelmo/actors/SimpleActor.hpp"
#include "pelmo/utils/Logger.hpp"
#include "pelmo/utils/callback/Wrapper.hpp"
#include "pelmo/utils/time.hpp"

#include <algorithm>
#include <functional>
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
using ConfigGainCallback = Wrapper<IService, int32_t, double, bool>;
using RequestEchoCallback = Wrapper<IService, const std::string&>;
using ReportChannelCallback = Wrapper<IClient, int32_t, const ChannelType&, bool>;
using ResponseEchoCallback = Wrapper<IClient, const std::string&>;

// Matches whole names, case included: an entry "ConfigGain" is found only by exactly that text,
// and an empty list finds nothing.
bool isListed(const std::vector<std::string>& methods, const char* operationName)
{
    return std::find(methods.begin(), methods.end(), operationName) != methods.end();
}

// Runs `call` as the program's handling of one sample, with the sample's callback
// information current on this thread until it returns or throws; not at all once the actor's
// owner has ended its deliveries.
template <typename Call>
void deliver(SimpleActor& actor, const char* operationName, const std::string& sendingActor, Call&& call)
{
    // Checked once, before any information is built; a call that has passed this point is not
    // stopped by a later end of deliveries.
    if (actor.isDeliveryEnded()) {
        return;
    }
    // A local object, so filling in the fields of this sample does not change what the next sample
    // starts from.
    pelmo::actors::CallbackInfo info = actor.callbackInfoBase();
    info.sendingActor = sendingActor;
    info.operationName = operationName;
    // The time at which the sample is handled here, not the time at which it was sent.
    info.timestampInMsSinceEpoch = pelmo::utils::time::getCurrentUnixTimestamp();
    // The scope needs a name: an unnamed temporary would be destroyed before call() runs. Its
    // destructor also runs when call() throws, and the exception then goes on to whoever called
    // deliver.
    pelmo::actors::CallbackInfoScope scope(actor, std::move(info));
    call();
}

// Calls every callback object listed for the operation; a missing entry throws
// std::out_of_range, an object of another operation's type is skipped with a warning.
template <typename Callback, typename... Args>
void callEach(const SharedCallbacksPtr& callbacks, const std::string& operationName, const Args&... args)
{
    // Objects are called in the order of the list. An exception from one of them ends the loop, so
    // those after it do not get this sample.
    for (pelmo::utils::callback::Base* element : callbacks->callbacks().at(operationName)) {
        // The cast tests for the operation's Wrapper type, so a class derived from it matches as
        // well. A null entry casts to null and is skipped like an object of the wrong type.
        auto* callback = dynamic_cast<Callback*>(element);
        if (callback == nullptr) {
            log::warn() << "Callback of another type skipped for: " << operationName;
            continue;
        }
        callback->invoke(args...);
    }
}

// Subscribes to the operation's topic when `methods` names it; every sample reaches
// `onData`, every removal `onRemoval` (none when empty), with the callback information set.
template <typename Topic>
void readIfListed(pelmo::access::TopicPoolRead& topicPoolRead, const std::vector<std::string>& methods,
                  const char* operationName, SimpleActor& actor, std::function<void(const Topic&)> onData,
                  std::function<void(const Topic&)> onRemoval = {})
{
    if (!isListed(methods, operationName)) {
        return;
    }
    // Wraps a handler so that its samples go through deliver. The handler is captured by value
    // because the wrapper can outlive this function, while operationName is kept as a bare
    // pointer, so callers must pass text that lasts as long as the reader, as string literals do.
    auto delivering = [&actor, operationName](std::function<void(const Topic&)> handle) {
        return [&actor, operationName, handle](const Topic& sample) {
            deliver(actor, operationName, sample.pelmo_sending_actor(), [&] { handle(sample); });
        };
    };
    // Stays empty when there is no removal handler. Wrapping an empty std::function would give one
    // that looks usable and throws std::bad_function_call when it is called.
    std::function<void(const Topic&)> removal;
    if (onRemoval) {
        removal = delivering(std::move(onRemoval));
    }
    topicPoolRead.createTopicRead<Topic>(delivering(std::move(onData)), std::move(removal));
}

// Whether an observer of the program's object subscribes at all; warns why not.
bool acceptsObject(const void* userCallback, const std::vector<std::string>& methods)
{
    // Refused here because the subscribe lambdas use the pointer without testing it again.
    if (userCallback == nullptr) {
        log::warn() << "User callback not valid.";
        return false;
    }
    // An empty list only warns and the result is still true; the caller carries on, and
    // readIfListed then returns early for each operation without creating a reader.
    if (methods.empty()) {
        log::warn() << "no single overridden method detected.";
    }
    return true;
}

// The same for an observer of a callback map.
bool acceptsCallbacks(const SharedCallbacksPtr& callbacks, const std::vector<std::string>& methods)
{
    // The pointer is tested before the map is read through it. Single entries are not checked, so
    // a listed operation that the map lacks shows up only when a sample of it reaches callEach.
    if (!callbacks || callbacks->callbacks().empty()) {
        log::warn() << "User callbacks empty.";
        return false;
    }
    if (methods.empty()) {
        log::warn() << "no single overridden method detected.";
    }
    return true;
}

// Moves the map into one shared const object, which the observer and its reader lambdas then own
// jointly.
SharedCallbacksPtr share(pelmo::actors::CallbackMap callbacks)
{
    return std::make_shared<const pelmo::actors::SharedCallbacks>(std::move(callbacks));
}

// Drops only the pointer passed in. The map lives on while a reader lambda holds its own copy, so
// samples can still reach the callback objects after this.
void clear(SharedCallbacksPtr& callbacks)
{
    log::debug() << "Clear callbacks";
    callbacks.reset();
}

}  // namespace

// m_callbacks stays null in this form, so a later clearCallbacks has nothing to release.
ObserverIService::ObserverIService(SimpleActor& actor, pelmo::access::TopicPoolRead& topicPoolRead,
                                   std::vector<std::string> methods, IService* userCallback)
    : m_actor(actor)
{
    PELMO_TRACE();
    subscribe(topicPoolRead, methods, userCallback);
}

// Delegates to the shared-pointer constructor, so the subscription happens once, in there.
ObserverIService::ObserverIService(SimpleActor& actor, pelmo::access::TopicPoolRead& topicPoolRead,
                                   std::vector<std::string> methods, pelmo::actors::CallbackMap callbacks)
    : ObserverIService(actor, topicPoolRead, std::move(methods), share(std::move(callbacks)))
{
}

// The pointer is stored before the body runs because the two-argument subscribe takes the
// callbacks from m_callbacks and not from a parameter.
ObserverIService::ObserverIService(SimpleActor& actor, pelmo::access::TopicPoolRead& topicPoolRead,
                                   std::vector<std::string> methods, SharedCallbacksPtr callbacks)
    : m_actor(actor), m_callbacks(std::move(callbacks))
{
    PELMO_TRACE();
    subscribe(topicPoolRead, methods);
}

// The lambdas capture the program's object and the actor but not this observer, so a delivery does
// not touch the observer's members.
void ObserverIService::subscribe(pelmo::access::TopicPoolRead& topicPoolRead, const std::vector<std::string>& methods,
                                 IService* userCallback)
{
    if (!acceptsObject(userCallback, methods)) {
        return;
    }
    using namespace VendorData::M_Probe::IService;
    readIfListed<CmdSetMode>(topicPoolRead, methods, "CmdSetMode", m_actor, [userCallback](const CmdSetMode& sample) {
        userCallback->CmdSetMode(vendor2rmodel(sample.Mode()));
    });
    // A sample with KeyChannel 2 and Gain 0.5 arrives as ConfigGain(2, 0.5, false), the removal of
    // channel 2 as ConfigGain(2, 0.0, true). The 0.0 is a filler and not a setting.
    readIfListed<ConfigGain>(
        topicPoolRead, methods, "ConfigGain", m_actor,
        [userCallback](const ConfigGain& sample) {
            userCallback->ConfigGain(sample.KeyChannel(), sample.Gain(), false);
        },
        // A removal carries its key members only.
        [userCallback](const ConfigGain& sample) { userCallback->ConfigGain(sample.KeyChannel(), 0.0, true); });
    readIfListed<RequestEcho>(topicPoolRead, methods, "RequestEcho", m_actor,
                              [userCallback](const RequestEcho& sample) { userCallback->RequestEcho(sample.Text()); });
    topicPoolRead.hasReaders();
}

void ObserverIService::subscribe(pelmo::access::TopicPoolRead& topicPoolRead, const std::vector<std::string>& methods)
{
    if (!acceptsCallbacks(m_callbacks, methods)) {
        return;
    }
    using namespace VendorData::M_Probe::IService;
    // The lambdas capture this copy instead of the observer, so clearCallbacks can reset
    // m_callbacks without taking the map away from a callback that is running.
    const SharedCallbacksPtr callbacks = m_callbacks;
    // The name and the template argument must belong to the same operation: the name picks the map
    // entry, the type decides which of its objects are called.
    readIfListed<CmdSetMode>(topicPoolRead, methods, "CmdSetMode", m_actor, [callbacks](const CmdSetMode& sample) {
        callEach<CmdSetModeCallback>(callbacks, "CmdSetMode", vendor2rmodel(sample.Mode()));
    });
    readIfListed<ConfigGain>(
        topicPoolRead, methods, "ConfigGain", m_actor,
        [callbacks](const ConfigGain& sample) {
            callEach<ConfigGainCallback>(callbacks, "ConfigGain", sample.KeyChannel(), sample.Gain(), false);
        },
        [callbacks](const ConfigGain& sample) {
            callEach<ConfigGainCallback>(callbacks, "ConfigGain", sample.KeyChannel(), sample.Gain(), true);
        });
    readIfListed<RequestEcho>(topicPoolRead, methods, "RequestEcho", m_actor, [callbacks](const RequestEcho& sample) {
        callEach<RequestEchoCallback>(callbacks, "RequestEcho", sample.Text());
    });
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
    if (!acceptsObject(userCallback, methods)) {
        return;
    }
    using namespace VendorData::M_Probe::IClient;
    // Channel 3, enabled with gain 1.5, arrives with those values and IsRemoved false. Its removal
    // arrives with a default-constructed ChannelType, so the program must look at IsRemoved before
    // it uses the channel values.
    readIfListed<ReportChannel>(
        topicPoolRead, methods, "ReportChannel", m_actor,
        [userCallback](const ReportChannel& sample) {
            userCallback->ReportChannel(sample.KeyChannel(), vendor2rmodel(sample.Channel()), false);
        },
        // A removal carries its key members only.
        [userCallback](const ReportChannel& sample) {
            userCallback->ReportChannel(sample.KeyChannel(), ChannelType(), true);
        });
    readIfListed<ResponseEcho>(topicPoolRead, methods, "ResponseEcho", m_actor,
                               [userCallback](const ResponseEcho& sample) { userCallback->ResponseEcho(sample.Text()); });
    topicPoolRead.hasReaders();
}

void ObserverIClient::subscribe(pelmo::access::TopicPoolRead& topicPoolRead, const std::vector<std::string>& methods)
{
    if (!acceptsCallbacks(m_callbacks, methods)) {
        return;
    }
    using namespace VendorData::M_Probe::IClient;
    // Captured by value in the three lambdas below, so each of them shares ownership of the map.
    const SharedCallbacksPtr callbacks = m_callbacks;
    readIfListed<ReportChannel>(
        topicPoolRead, methods, "ReportChannel", m_actor,
        [callbacks](const ReportChannel& sample) {
            callEach<ReportChannelCallback>(callbacks, "ReportChannel", sample.KeyChannel(),
                                            vendor2rmodel(sample.Channel()), false);
        },
        [callbacks](const ReportChannel& sample) {
            callEach<ReportChannelCallback>(callbacks, "ReportChannel", sample.KeyChannel(),
                                            vendor2rmodel(sample.Channel()), true);
        });
    readIfListed<ResponseEcho>(topicPoolRead, methods, "ResponseEcho", m_actor, [callbacks](const ResponseEcho& sample) {
        callEach<ResponseEchoCallback>(callbacks, "ResponseEcho", sample.Text());
    });
    topicPoolRead.hasReaders();
}

void ObserverIClient::clearCallbacks()
{
    clear(m_callbacks);
}

}  // namespace M_Probe
