#pragma once

#include "pelmo/base/ConfigLoader.hpp"
#include "pelmo/base/ConfigRw.hpp"

#include <memory>
#include <string>

namespace pelmo::access {

class ConfigLoaderDds;
using ConfigLoaderDdsPtr = std::shared_ptr<ConfigLoaderDds>;

// The kit's one configuration per process: the process's JSON file with the kit's keys of
// section "pelmo" registered, offered for reading and for changes in memory.
class ConfigLoaderDds {
public:
    // The process-wide instance, read from PELMO_CFG or ./<process name>.json on the first
    // call; without that file the kit runs on its defaults. A file that cannot be used throws,
    // and the next call tries again.
    static ConfigLoaderDdsPtr instance();

    // Without a file: null document, default terminate handlers installed.
    ConfigLoaderDds();
    // From the file PELMO_CFG names, else configFile; throws what loading throws.
    explicit ConfigLoaderDds(const std::string& configFile);
    ~ConfigLoaderDds();

    ConfigLoaderDds(const ConfigLoaderDds&) = delete;
    ConfigLoaderDds& operator=(const ConfigLoaderDds&) = delete;
    ConfigLoaderDds(ConfigLoaderDds&&) = delete;
    ConfigLoaderDds& operator=(ConfigLoaderDds&&) = delete;

    pelmo::base::IConfig& config();
    pelmo::base::IConfigWrite& configWrite();

    // Registers the key and checks the whole document again, so that unknown keys of the
    // section are reported.
    void registerKnownConfigKey(const std::string& section, const std::string& key);

    // Reads the file anew; values set and sections registered before are gone. On a failure
    // to read, everything stays as it was.
    void reloadConfig(const std::string& configFile);

private:
    void loadDefaultTerminateHandlers();

    std::unique_ptr<pelmo::base::ConfigLoader> m_configLoader;
    pelmo::base::ConfigRw m_configRw;
};

}  // namespace pelmo::access
