#pragma once

#include "pelmo/base/Config.hpp"

#include <string>

namespace pelmo::base {

// Reads the process's configuration file (PELMO_CFG when set, else the name given) and hands
// its log section "pelmo.log" to the logger, which replaces the installed sinks by it.
class ConfigLoader {
public:
    // Throws Config::FileNotFound, the JSON library's parse error, std::invalid_argument for a
    // "pelmo.log" that is not an object, and the errors of Logger::loadConfig.
    explicit ConfigLoader(const std::string& configFile);
    ~ConfigLoader();

    ConfigLoader(const ConfigLoader&) = delete;
    ConfigLoader& operator=(const ConfigLoader&) = delete;
    ConfigLoader(ConfigLoader&&) = delete;
    ConfigLoader& operator=(ConfigLoader&&) = delete;

    Config& config();

private:
    Config m_config;
};

}  // namespace pelmo::base
