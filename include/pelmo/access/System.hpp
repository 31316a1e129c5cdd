#pragma once

namespace pelmo::access {

// Checks once per process whether the DDS configuration variable CYCLONEDDS_URI is set
// (it selects, among other things, the network interface) and says so in the log.
class System {
public:
    // The first call makes the check; later calls only return the object.
    static System& instance();

    System(const System&) = delete;
    System& operator=(const System&) = delete;

private:
    System();
    ~System();
};

}  // namespace pelmo::access
