#pragma once

#include "pelmo/access/IQosStrategy.hpp"

#include <string>
#include <vector>

namespace pelmo::access {

// The system's rule, read from the last component of the type name: "ActorInfo" and the
// Config and Report operations are late join, Notify, Event, Cmd, Request and Response
// fire and forget; any other name is a logic error. Immutable, so any thread may use it.
class QosStrategyRm : public IQosStrategy {
public:
    QosStrategyRm(const std::vector<std::string>& partitions, bool ignoreLocal);

    // Throws std::logic_error (logged at fatal) for a name of no known operation kind.
    QosPattern selectQosPattern(const std::string& typeName) override;

private:
    std::vector<std::string> m_partitions;
    bool m_ignoreLocal;
};

}  // namespace pelmo::access
