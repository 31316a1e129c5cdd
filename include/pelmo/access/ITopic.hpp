#pragma once

#include <memory>
#include <string>

namespace pelmo::access {

// A typed topic as the topic pools see it: enough to ask for, unload and close its reader
// and writer without knowing its type.
class ITopic {
public:
    virtual std::string topicName() = 0;
    virtual bool hasReader() = 0;
    virtual void unloadReader() = 0;
    virtual void closeReader() = 0;
    virtual bool hasWriter() = 0;
    virtual void closeWriter() = 0;
    virtual ~ITopic() = default;
};

using ITopicPtr = std::shared_ptr<ITopic>;

}  // namespace pelmo::access
