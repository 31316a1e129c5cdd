#include "pelmo/base/ConfigRw.hpp"

#include "pelmo/utils/Logger.hpp"
#include "pelmo/utils/string.hpp"

#include <algorithm>
#include <stdexcept>

namespace pelmo::base {

namespace log = pelmo::utils::log;
namespace str = pelmo::utils::string;

namespace {

std::string describe(const std::string& value)
{
    return "\"" + value + "\"";
}

std::string describe(int value)
{
    return std::to_string(value);
}

std::string describe(int64_t value)
{
    return std::to_string(value);
}

std::string describe(bool value)
{
    return value ? "true" : "false";
}

template <typename T>
T lookUp(const ConfigRw& config, const std::string& key)
{
    if constexpr (std::is_same_v<T, std::string>) {
        return config.getStringValue(key);
    } else if constexpr (std::is_same_v<T, int>) {
        return config.getIntValue(key);
    } else if constexpr (std::is_same_v<T, int64_t>) {
        return config.getInt64Value(key);
    } else {
        return config.getBoolValue(key);
    }
}

}  // namespace

ConfigRw::ConfigRw()
{
    PELMO_TRACE();
}

ConfigRw::ConfigRw(Config& config) : m_config(config)
{
    PELMO_TRACE();
}

ConfigRw::ConfigRw(const ConfigRw& other) : ConfigRw()
{
    *this = other;
}

ConfigRw& ConfigRw::operator=(const ConfigRw& other)
{
    PELMO_TRACE();
    m_config = other.m_config;
    m_keys = other.m_keys;
    m_key2stringValue = other.m_key2stringValue;
    m_key2intValue = other.m_key2intValue;
    m_key2int64Value = other.m_key2int64Value;
    m_key2boolValue = other.m_key2boolValue;
    m_knownKeysMap = other.m_knownKeysMap;
    return *this;
}

ConfigRw::~ConfigRw() = default;

bool ConfigRw::hasKey(const std::string& key) const
{
    PELMO_TRACE() << key;
    checkKey(key);
    if (std::find(m_keys.begin(), m_keys.end(), key) != m_keys.end()) {
        return true;
    }
    return m_config.hasKey(key);
}

std::string ConfigRw::getStringValue(const std::string& key) const
{
    PELMO_TRACE() << key;
    checkKey(key);
    auto found = m_key2stringValue.find(key);
    return found != m_key2stringValue.end() ? found->second : m_config.getStringValue(key);
}

int ConfigRw::getIntValue(const std::string& key) const
{
    PELMO_TRACE() << key;
    checkKey(key);
    auto found = m_key2intValue.find(key);
    return found != m_key2intValue.end() ? found->second : m_config.getIntValue(key);
}

int64_t ConfigRw::getInt64Value(const std::string& key) const
{
    PELMO_TRACE() << key;
    checkKey(key);
    auto found = m_key2int64Value.find(key);
    return found != m_key2int64Value.end() ? found->second : m_config.getInt64Value(key);
}

bool ConfigRw::getBoolValue(const std::string& key) const
{
    PELMO_TRACE() << key;
    checkKey(key);
    auto found = m_key2boolValue.find(key);
    return found != m_key2boolValue.end() ? found->second : m_config.getBoolValue(key);
}

template <typename T>
void ConfigRw::setValue(const std::string& key, const T& value, std::map<std::string, T>& values)
{
    checkKey(key);
    // reading the old value may throw (another type); then nothing is stored
    const std::string old = hasKey(key) ? "configured value: " + describe(lookUp<T>(*this, key)) : "<not-defined>";
    if constexpr (std::is_same_v<T, std::string>) {
        log::info() << "changing config: key \"" << key << "\" (" << old << ") set to \"" << value << "\"";
    } else {
        log::info() << "changing config: key \"" << key << "\" (" << old << ") set to " << value;
    }
    values[key] = value;
    m_keys.push_back(key);
}

void ConfigRw::setStringValue(const std::string& key, const std::string& value)
{
    PELMO_TRACE();
    setValue(key, value, m_key2stringValue);
}

void ConfigRw::setIntValue(const std::string& key, int value)
{
    PELMO_TRACE();
    setValue(key, value, m_key2intValue);
}

void ConfigRw::setInt64Value(const std::string& key, int64_t value)
{
    PELMO_TRACE();
    setValue(key, value, m_key2int64Value);
}

void ConfigRw::setBoolValue(const std::string& key, bool value)
{
    PELMO_TRACE();
    setValue(key, value, m_key2boolValue);
}

void ConfigRw::registerKnownConfigKey(const std::string& section, const std::string& key)
{
    PELMO_TRACE();
    m_knownKeysMap[section].push_back(section + "." + key);
    log::trace() << "registered known config" << "key" << "==" << key << "in" << "section" << "==" << section;
}

void ConfigRw::checkConfig() const
{
    PELMO_TRACE();
    for (const std::string& member : m_config.getSubKeys("")) {
        checkConfig(member);
    }
    for (const std::string& key : m_keys) {
        checkKey(key);
    }
}

void ConfigRw::checkConfig(const std::string& section) const
{
    PELMO_TRACE();
    std::vector<std::string> members;
    try {
        members = m_config.getSubKeys(section);
    } catch (const std::invalid_argument&) {
        // a leaf, or a member whose name cannot be spelled as a key
        checkKey(section);
        return;
    }
    for (const std::string& member : members) {
        checkConfig(section + "." + member);
    }
}

void ConfigRw::checkKey(const std::string& key) const
{
    PELMO_TRACE();
    for (const auto& [section, keys] : m_knownKeysMap) {
        if (!str::beginsWith(key, section + ".")) {
            continue;
        }
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
            log::warn() << "Config key" << key << "is unknown. Keys in section" << section << "can be" << keys;
        }
    }
}

}  // namespace pelmo::base
