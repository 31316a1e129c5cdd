#pragma once

#include <exception>
#include <functional>
#include <mutex>
#include <vector>

namespace pelmo::utils::exceptions {

// The process's terminate handler: reports the exception in flight to every registered
// handler, in registration order, then hands over to the terminate handler installed before.
class GlobalHandler {
public:
    GlobalHandler(const GlobalHandler&) = delete;
    GlobalHandler& operator=(const GlobalHandler&) = delete;

    // The first registration installs the chain.
    static void registerHandler(std::function<void(std::exception_ptr)> handler);

    // Called only for exceptions of type E or derived from it.
    template <typename E>
    static void registerHandler(std::function<void(E&)> handler)
    {
        registerHandler([handler](std::exception_ptr exception) {
            try {
                std::rethrow_exception(exception);
            } catch (E& e) {
                handler(e);
            } catch (...) {
            }
        });
    }

private:
    GlobalHandler();
    ~GlobalHandler() = default;
    static GlobalHandler& instance();
    static void terminateHandler();
    void handleException(const std::exception_ptr& exception);

    std::terminate_handler m_previousHandler = nullptr;
    std::vector<std::function<void(std::exception_ptr)>> m_registeredHandlers;
    std::mutex m_mutex;
};

}  // namespace pelmo::utils::exceptions
