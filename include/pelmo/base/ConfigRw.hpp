#pragma once

#include "pelmo/base/Config.hpp"
#include "pelmo/base/IConfig.hpp"
#include "pelmo/base/IConfigWrite.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pelmo::base {

// A configuration document with values set in memory, which win over the document, and a
// registry of known keys per section. Every key read, set or found in the document under a
// registered section that is not registered there is reported by a warning, never an error.
class ConfigRw : public IConfig, public IConfigWrite {
public:
    ConfigRw();
    explicit ConfigRw(Config& config);
    ConfigRw(const ConfigRw& other);
    ConfigRw& operator=(const ConfigRw& other);
    ~ConfigRw() override;

    bool hasKey(const std::string& key) const override;
    std::string getStringValue(const std::string& key) const override;
    int getIntValue(const std::string& key) const override;
    int64_t getInt64Value(const std::string& key) const override;
    bool getBoolValue(const std::string& key) const override;
    using IConfig::getBoolValue;
    using IConfig::getInt64Value;
    using IConfig::getIntValue;
    using IConfig::getStringValue;

    void setStringValue(const std::string& key, const std::string& value) override;
    void setIntValue(const std::string& key, int value) override;
    void setInt64Value(const std::string& key, int64_t value) override;
    void setBoolValue(const std::string& key, bool value) override;

    void registerKnownConfigKey(const std::string& section, const std::string& key);
    // Throws std::invalid_argument when the document's top level is not an object.
    void checkConfig() const;

private:
    void checkKey(const std::string& key) const;
    void checkConfig(const std::string& section) const;
    template <typename T>
    void setValue(const std::string& key, const T& value, std::map<std::string, T>& values);

    Config m_config;
    std::vector<std::string> m_keys;
    std::map<std::string, std::string> m_key2stringValue;
    std::map<std::string, int> m_key2intValue;
    std::map<std::string, int64_t> m_key2int64Value;
    std::map<std::string, bool> m_key2boolValue;
    std::map<std::string, std::vector<std::string>> m_knownKeysMap;
};

}  // namespace pelmo::base
