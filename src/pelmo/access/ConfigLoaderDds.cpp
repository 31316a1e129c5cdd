#include "pelmo/access/ConfigLoaderDds.hpp"

#include "pelmo/access/System.hpp"
#include "pelmo/base/Config.hpp"
#include "pelmo/utils/exceptions/GlobalHandler.hpp"
#include "pelmo/utils/Logger.hpp"
#include "pelmo/utils/system.hpp"

#include <exception>
#include <mutex>
#include <typeinfo>

namespace pelmo::access {

namespace log = pelmo::utils::log;

namespace {

const char* const kSection = "pelmo";
const char* const kKnownKeys[] = {
    "log",
    "log.sinks",
    "log.sinks.type",
    "log.sinks.level",
    "log.sinks.file",
    "isCheckMostDerivedClassType",
    "timeoutSecsWaitUntilConnected",
    "defaultTerminateHandlers",
};

}  // namespace

ConfigLoaderDdsPtr ConfigLoaderDds::instance()
{
    static std::mutex mutex;
    static ConfigLoaderDdsPtr instance;
    std::lock_guard<std::mutex> lock(mutex);
    if (!instance) {
        const std::string defaultFile =
            "./" + pelmo::utils::system::getProcessName() + ".json";
        try {
            instance = std::make_shared<ConfigLoaderDds>(defaultFile);
        } catch (const pelmo::base::Config::FileNotFound& e) {
            log::debug() << e.what();
            instance = std::make_shared<ConfigLoaderDds>();
        }
    }
    return instance;
}

ConfigLoaderDds::ConfigLoaderDds()
{
    PELMO_TRACE();
    System::instance();
    loadDefaultTerminateHandlers();
}

ConfigLoaderDds::ConfigLoaderDds(const std::string& configFile)
{
    PELMO_TRACE();
    reloadConfig(configFile);
    pelmo::base::Config& document = m_configLoader->config();
    const std::string key = "pelmo.defaultTerminateHandlers";
    if (document.hasKey(key) && document.isBoolValue(key) && document.getBoolValue(key)) {
        loadDefaultTerminateHandlers();
    }
}

ConfigLoaderDds::~ConfigLoaderDds()
{
    PELMO_TRACE();
}

pelmo::base::IConfig& ConfigLoaderDds::config()
{
    return m_configRw;
}

pelmo::base::IConfigWrite& ConfigLoaderDds::configWrite()
{
    return m_configRw;
}

void ConfigLoaderDds::registerKnownConfigKey(const std::string& section, const std::string& key)
{
    PELMO_TRACE();
    m_configRw.registerKnownConfigKey(section, key);
    // Without a configuration file there is no document, so nothing to check.
    if (m_configLoader) {
        m_configRw.checkConfig();
    }
}

void ConfigLoaderDds::reloadConfig(const std::string& configFile)
{
    PELMO_TRACE();
    auto loader = std::make_unique<pelmo::base::ConfigLoader>(configFile);
    m_configLoader = std::move(loader);
    m_configRw = pelmo::base::ConfigRw(m_configLoader->config());
    for (const char* key : kKnownKeys) {
        m_configRw.registerKnownConfigKey(kSection, key);
    }
    m_configRw.checkConfig();
    System::instance();
}

void ConfigLoaderDds::loadDefaultTerminateHandlers()
{
    PELMO_TRACE();
    using pelmo::utils::exceptions::GlobalHandler;
    GlobalHandler::registerHandler([](std::exception_ptr) {
        log::error() << "std::terminate triggered, uncaught exception occured!";
    });
    GlobalHandler::registerHandler<std::exception>([](std::exception& e) {
        log::error() << "Uncaught exception" << typeid(e).name()
                     << "derived from std::exception:" << e.what();
    });
}

}  // namespace pelmo::access
