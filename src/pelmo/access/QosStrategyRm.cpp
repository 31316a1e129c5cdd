#include "pelmo/access/QosStrategyRm.hpp"

#include "pelmo/access/TopicStrategies.hpp"
#include "pelmo/utils/Logger.hpp"
#include "pelmo/utils/string.hpp"

#include <stdexcept>

namespace pelmo::access {

namespace log = pelmo::utils::log;

namespace {

bool beginsWithAny(const std::string& name, std::initializer_list<const char*> prefixes)
{
    for (const char* prefix : prefixes) {
        if (pelmo::utils::string::beginsWith(name, prefix)) {
            return true;
        }
    }
    return false;
}

}  // namespace

QosStrategyRm::QosStrategyRm(const std::vector<std::string>& partitions, bool ignoreLocal)
    : m_partitions(partitions)
    , m_ignoreLocal(ignoreLocal)
{
    PELMO_TRACE();
}

QosPattern QosStrategyRm::selectQosPattern(const std::string& typeName)
{
    PELMO_TRACE() << typeName;
    TopicStrategyRemoveNamespaces removeNamespaces;
    const std::string operation = removeNamespaces.get(typeName);
    if (operation == "ActorInfo" || beginsWithAny(operation, {"Config", "Report"})) {
        return QosPatternRmLateJoin(m_partitions, m_ignoreLocal).get();
    }
    if (beginsWithAny(operation, {"Notify", "Event", "Cmd", "Request", "Response"})) {
        return QosPatternRmFireForget(m_partitions, m_ignoreLocal).get();
    }
    const std::string text = "unexpected TopicName (unknown OperationType) " + operation +
                             " not in Config/Report/Notify/Event/Cmd/Request/Response/ActorInfo";
    log::fatal() << text;
    throw std::logic_error(text);
}

}  // namespace pelmo::access
