#pragma once

#include <cstdint>
#include <string>

namespace pelmo::base {

// Changes made in memory to a configuration; later reads of the same key see them.
class IConfigWrite {
public:
    virtual void setStringValue(const std::string& key, const std::string& value) = 0;
    virtual void setIntValue(const std::string& key, int value) = 0;
    virtual void setInt64Value(const std::string& key, int64_t value) = 0;
    virtual void setBoolValue(const std::string& key, bool value) = 0;
    virtual ~IConfigWrite() = default;
};

}  // namespace pelmo::base
