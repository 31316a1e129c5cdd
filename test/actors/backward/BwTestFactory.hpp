/*
 * Wraps the keeper's templates in short functions for each endpoint kind and supplies handlers
 * that count what they receive. Each wrapper fixes the sender or observer type, the side flag and
 * the method list, so adding and removing an endpoint agree on them. A received sample reaches
 * CmdPing or ReportPong, which both go through Counting::received. Tests change the hook and read
 * the counters from their own thread while callbacks run on the dispatcher thread, hence the mutex
 * and the atomics.
 */
#pragma once

// What the generated factory interface of M_BwTest would pass to the keeper, and program
// objects that count what reaches them.

#include "BackwardTestModule.hpp"

#include "pelmo/actors/BackwardManager.hpp"
#include "pelmo/actors/SessionManager.hpp"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

namespace bw_test {

inline pelmo::actors::BackwardManager& keeper()
{
    // Reaches the session manager before the keeper. Static objects are destroyed in reverse order
    // of construction, so one made first here is still there while the keeper is destroyed.
    pelmo::actors::SessionManager::instance();
    return pelmo::actors::BackwardManager::instance();
}

// IServiceFactory: senders of commands, for client programs.
inline M_BwTest::IService* createCommandSender(const std::string& serviceName, int domain,
                                              const std::string& clientName = "")
{
    // The false stands for the client side: commands are sent by clients. The removal below has to
    // pass the same flag.
    return keeper().createSender<M_BwTest::SenderIService>(serviceName, domain, false, M_BwTest::moduleName,
                                                           M_BwTest::getMethodsAllIService(), clientName);
}
inline void removeCommandSender(M_BwTest::IService* sender)
{
    keeper().removeSenderBySenderUser<M_BwTest::SenderIService>(sender, false, M_BwTest::moduleName);
}

// IClientFactory: senders of reports, for service programs.
inline M_BwTest::IClient* createReportSender(const std::string& serviceName, int domain)
{
    // True, because reports come from the service side. The client name stays empty.
    return keeper().createSender<M_BwTest::SenderIClient>(serviceName, domain, true, M_BwTest::moduleName,
                                                          M_BwTest::getMethodsAllIClient(), "");
}
inline void removeReportSender(M_BwTest::IClient* sender)
{
    keeper().removeSenderBySenderUser<M_BwTest::SenderIClient>(sender, true, M_BwTest::moduleName);
}
inline void shutdownReportSenders()
{
    // Takes no domain, so it reaches the report senders of every domain.
    keeper().shutdownSenders<M_BwTest::SenderIClient>(true, M_BwTest::moduleName);
}

// IServiceObsFactory: the service program's command handler.
inline void addCommandObserver(M_BwTest::IService* observer, const std::string& serviceName, int domain)
{
    // A service receives commands, so its observer sits on the service side, while the sender of
    // the same interface sits on the client side.
    keeper().createObserver<M_BwTest::ObserverIService>(serviceName, domain, true, M_BwTest::moduleName, observer,
                                                        M_BwTest::getMethodsAllIService(), "");
}
inline void removeCommandObserver(M_BwTest::IService* observer)
{
    keeper().removeObserverByObserverUser<M_BwTest::ObserverIService>(observer, true, M_BwTest::moduleName);
}
inline std::string commandSource()
{
    return keeper().getSource<M_BwTest::ObserverIService>(true, M_BwTest::moduleName);
}

// IClientObsFactory: the client program's report handler.
inline void addReportObserver(M_BwTest::IClient* observer, const std::string& serviceName, int domain,
                              const std::string& clientName = "")
{
    // Client side again, so with the same service name and domain and no client name it shares the
    // actor of a command sender.
    keeper().createObserver<M_BwTest::ObserverIClient>(serviceName, domain, false, M_BwTest::moduleName, observer,
                                                       M_BwTest::getMethodsAllIClient(), clientName);
}
inline void removeReportObserver(M_BwTest::IClient* observer)
{
    keeper().removeObserverByObserverUser<M_BwTest::ObserverIClient>(observer, false, M_BwTest::moduleName);
}
inline std::string reportSource()
{
    return keeper().getSource<M_BwTest::ObserverIClient>(false, M_BwTest::moduleName);
}

// A program's object: counts what reaches it, and runs a hook inside each callback.
template <typename Interface>
class Counting : public Interface {
public:
    void setHook(std::function<void()> hook)
    {
        // Guards against received copying the hook at the same moment on the dispatcher thread.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_hook = std::move(hook);
    }

    std::atomic<int> count{0};
    std::atomic<int> lastVal{0};

protected:
    void received(int32_t val)
    {
        std::function<void()> hook;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Copied under the lock and run outside it, so a hook may take its time or call
            // setHook without blocking on this mutex. A copy already taken still runs after the
            // hook has been replaced.
            hook = m_hook;
        }
        lastVal = val;
        if (hook) {
            hook();
        }
        // Raised last, so a test that sees the count go up knows that the value is stored and the
        // hook has finished.
        ++count;
    }

private:
    std::mutex m_mutex;
    std::function<void()> m_hook;
};

// A service program's command handler.
class CommandHandler : public Counting<M_BwTest::IService> {
public:
    void CmdPing(int32_t val) override { received(val); }
};

// A client program's report handler.
class ReportHandler : public Counting<M_BwTest::IClient> {
public:
    // The id is dropped; only the value is recorded, so ReportPong(1, 9) leaves 9 in lastVal.
    void ReportPong(int32_t, int32_t val) override { received(val); }
};

}  // namespace bw_test
