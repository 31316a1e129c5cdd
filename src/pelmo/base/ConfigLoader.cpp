#include "pelmo/base/ConfigLoader.hpp"

#include "pelmo/utils/Logger.hpp"
#include "pelmo/utils/system.hpp"

namespace pelmo::base {

namespace log = pelmo::utils::log;

namespace {

Config readConfigFile(const std::string& configFile)
{
    const std::string filename = pelmo::utils::system::getEnv("PELMO_CFG", configFile);
    return Config(Config::Filename(filename));
}

}  // namespace

ConfigLoader::ConfigLoader(const std::string& configFile) : m_config(readConfigFile(configFile))
{
    if (m_config.hasKey("pelmo.log")) {
        log::Logger::loadConfig(m_config.getSubConfig("pelmo.log"));
    }
    log::info() << "ConfigLoader(" << configFile << ") is set up.";
    log::info() << "PELMO_CFG is set to:" << pelmo::utils::system::getEnv("PELMO_CFG");
}

ConfigLoader::~ConfigLoader()
{
    PELMO_TRACE();
    log::info() << "ConfigLoader stopping.";
}

Config& ConfigLoader::config()
{
    return m_config;
}

}  // namespace pelmo::base
