#include "pelmo/access/System.hpp"

#include "pelmo/utils/Logger.hpp"
#include "pelmo/utils/system.hpp"

namespace pelmo::access {

namespace log = pelmo::utils::log;

System& System::instance()
{
    static System system;
    return system;
}

System::System()
{
    // Cyclone reads its configuration from this variable; checking any other name would
    // report a configuration as in force when it is not.
    const std::string uri = pelmo::utils::system::getEnv("CYCLONEDDS_URI");
    if (!uri.empty()) {
        log::info() << "CYCLONEDDS_URI is set to: " << uri;
    } else {
        log::warn() << "The env variable CYCLONEDDS_URI is not set. A wrong network interface may be used.";
    }
}

System::~System()
{
    PELMO_TRACE();
}

}  // namespace pelmo::access
