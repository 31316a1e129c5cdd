#pragma once

#include <memory>
#include <string>

namespace pelmo::access {

// Turns the qualified name of a topic type into a DDS topic name. The topic pools pass
// every result through TopicStrategyMapChars as well, so a strategy need not make its
// result DDS-safe itself.
class ITopicStrategy {
public:
    virtual std::string get(const std::string& typeName) = 0;
    virtual ~ITopicStrategy() = default;

protected:
    ITopicStrategy() = default;
};

using ITopicStrategyPtr = std::shared_ptr<ITopicStrategy>;

}  // namespace pelmo::access
