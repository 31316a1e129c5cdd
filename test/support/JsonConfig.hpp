#pragma once

#include "pelmo/base/IConfig.hpp"

#include <nlohmann/json.hpp>

#include <string>

namespace pelmo::test {

// A configuration read from JSON text by dotted keys with [i] indices, for configuring sinks
// in tests without a configuration file.
class JsonConfig : public pelmo::base::IConfig {
public:
    explicit JsonConfig(const std::string& text);

    bool hasKey(const std::string& key) const override;
    std::string getStringValue(const std::string& key) const override;
    int getIntValue(const std::string& key) const override;
    int64_t getInt64Value(const std::string& key) const override;
    bool getBoolValue(const std::string& key) const override;
    using pelmo::base::IConfig::getBoolValue;
    using pelmo::base::IConfig::getInt64Value;
    using pelmo::base::IConfig::getIntValue;
    using pelmo::base::IConfig::getStringValue;

private:
    const nlohmann::json* find(const std::string& key) const;
    const nlohmann::json& get(const std::string& key) const;

    nlohmann::json m_json;
};

}  // namespace pelmo::test
