#pragma once

#include "pelmo/utils/log/Sink.hpp"

#include <cstdint>
#include <fstream>
#include <mutex>
#include <string>

namespace pelmo::utils::log::sinks {

// Appends lines to a file and rotates it into numbered history files (".1" the newest) by
// size, by line count, and optionally once at creation.
class FileSink : public Sink {
public:
    // Throws std::runtime_error when "file" is missing.
    explicit FileSink(const pelmo::base::IConfig& config);
    ~FileSink() override;

    void write(Level level, const std::string& prefix, const std::string& line) override;

    static Registrar<FileSink> s_registrar;

private:
    void openFile();
    void rotateLog();
    void incrementFileRecursive(uint64_t n);
    bool rotationDue();

    bool m_rotateOnStartup = false;
    uint64_t m_rotateOnFileSize = 10000000;
    uint64_t m_rotateOnLineCount = 10000;
    uint64_t m_rotateKeptFileCount = 50;
    uint64_t m_currentLinesInFile = 0;
    // Guards the stream and the line count. Always taken after m_logRotateMutex.
    std::mutex m_writeMutex;
    // Serialises rotation decisions and rotations.
    std::mutex m_logRotateMutex;
    std::string m_filename;
    std::ofstream m_fh;
};

}  // namespace pelmo::utils::log::sinks
