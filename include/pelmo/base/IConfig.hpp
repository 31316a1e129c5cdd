#pragma once

#include <cstdint>
#include <string>

namespace pelmo::base {

// Read access to a configuration by dotted keys. Log sinks read their settings through it,
// sessions the kit's keys.
class IConfig {
public:
    virtual ~IConfig() = default;

    virtual bool hasKey(const std::string& key) const = 0;
    virtual std::string getStringValue(const std::string& key) const = 0;
    virtual int getIntValue(const std::string& key) const = 0;
    virtual int64_t getInt64Value(const std::string& key) const = 0;
    virtual bool getBoolValue(const std::string& key) const = 0;

    // The default stands in only for an absent key; a present key of the wrong type still
    // fails as the one-argument getter fails.
    std::string getStringValue(const std::string& key, const std::string& defaultValue) const
    {
        return hasKey(key) ? getStringValue(key) : defaultValue;
    }
    int getIntValue(const std::string& key, int defaultValue) const
    {
        return hasKey(key) ? getIntValue(key) : defaultValue;
    }
    int64_t getInt64Value(const std::string& key, int64_t defaultValue) const
    {
        return hasKey(key) ? getInt64Value(key) : defaultValue;
    }
    bool getBoolValue(const std::string& key, bool defaultValue) const
    {
        return hasKey(key) ? getBoolValue(key) : defaultValue;
    }
};

}  // namespace pelmo::base
