// Logs through the console and a rotating file as a configuration file says, then shows the
// log files it left behind. PELMO_CFG names the configuration file.
#include "pelmo/base/ConfigLoader.hpp"
#include "pelmo/utils/Logger.hpp"

#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace log = pelmo::utils::log;

void measure(int count)
{
    PELMO_TRACE() << "count" << "==" << count;
    std::map<std::string, int> seen;
    for (int i = 1; i <= count; ++i) {
        log::debug() << "measurement" << i << "of" << count;
        seen[i % 2 == 0 ? "even" : "odd"] += 1;
        if (i % 25 == 0) {
            log::info() << "progress:" << i << "measurements, by parity" << seen;
        }
    }
    log::warn() << "sensor" << std::vector<std::string>{"azimuth", "elevation"} << "drifted";
}

void showFile(const std::string& name)
{
    std::ifstream in(name);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    std::cout << "  " << name << ": " << lines.size() << " lines";
    if (!lines.empty()) {
        std::cout << ", from \"" << lines.front() << "\"";
    }
    std::cout << "\n";
}

}  // namespace

int main()
{
    try {
        pelmo::base::ConfigLoader loader("log-example.json");
        measure(70);
        log::error() << "done, see the files below";
    } catch (const std::exception& e) {
        std::cerr << "log example failed: " << e.what() << "\n";
        return 1;
    }

    std::cout << "log files in " << std::filesystem::current_path().string() << ":\n";
    showFile("example.log");
    for (int n = 1; std::filesystem::exists("example.log." + std::to_string(n)); ++n) {
        showFile("example.log." + std::to_string(n));
    }
    return 0;
}
