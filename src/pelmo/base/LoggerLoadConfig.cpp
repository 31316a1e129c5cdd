#include "pelmo/utils/Logger.hpp"

#include "pelmo/base/Config.hpp"

#include <stdexcept>
#include <string>

namespace pelmo::utils::log {

// Lives with the configuration code: the logger itself knows only the read interface.
void Logger::loadConfig(const pelmo::base::Config& config)
{
    if (!config.hasKey("sinks") || !config.isArrayValue("sinks")) {
        throw std::runtime_error("Invalid Log-Config: has no value \"sinks\" or is not array type!");
    }
    uninstallAllSinks();
    const int count = config.getArraySize("sinks");
    for (int i = 0; i < count; ++i) {
        const pelmo::base::Config sink = config.getSubConfig("sinks[" + std::to_string(i) + "]");
        if (!sink.hasKey("type")) {
            throw std::runtime_error("Invalid Config: sink[" + std::to_string(i) + "] has no value \"type\"");
        }
        installSink(sink.getStringValue("type"), sink);
    }
}

}  // namespace pelmo::utils::log
