#include "pelmo/utils/exceptions/GlobalHandler.hpp"

namespace pelmo::utils::exceptions {

GlobalHandler::GlobalHandler() : m_previousHandler(std::set_terminate(&GlobalHandler::terminateHandler)) {}

GlobalHandler& GlobalHandler::instance()
{
    static GlobalHandler handler;
    return handler;
}

void GlobalHandler::registerHandler(std::function<void(std::exception_ptr)> handler)
{
    GlobalHandler& self = instance();
    std::lock_guard<std::mutex> lock(self.m_mutex);
    self.m_registeredHandlers.push_back(std::move(handler));
}

void GlobalHandler::terminateHandler()
{
    instance().handleException(std::current_exception());
}

void GlobalHandler::handleException(const std::exception_ptr& exception)
{
    std::vector<std::function<void(std::exception_ptr)>> handlers;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        handlers = m_registeredHandlers;
    }
    if (exception) {
        for (const auto& handler : handlers) {
            handler(exception);
        }
    }
    if (m_previousHandler) {
        m_previousHandler();
    }
}

}  // namespace pelmo::utils::exceptions
