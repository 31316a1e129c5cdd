#pragma once

#include "pelmo/access/QosPattern.hpp"

#include <memory>
#include <string>

namespace pelmo::access {

// Chooses the quality of service of a topic from the qualified name of its topic type.
class IQosStrategy {
public:
    virtual QosPattern selectQosPattern(const std::string& typeName) = 0;
    virtual ~IQosStrategy() = default;
};

using IQosStrategyPtr = std::shared_ptr<IQosStrategy>;

}  // namespace pelmo::access
