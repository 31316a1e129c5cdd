#include "pelmo/utils/log/sinks/FileSink.hpp"

#include "pelmo/base/IConfig.hpp"
#include "pelmo/utils/system.hpp"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <stdexcept>

namespace pelmo::utils::log::sinks {

namespace sys = pelmo::utils::system;

namespace {

bool isDirectory(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

}  // namespace

FileSink::FileSink(const pelmo::base::IConfig& config) : Sink(config)
{
    if (!config.hasKey("file")) {
        throw std::runtime_error("Invalid Config: file not specified for log.sinks[<file>]");
    }
    m_filename = config.getStringValue("file");
    // Rotation would rename the directory away and put an empty file in its place.
    if (isDirectory(m_filename)) {
        throw std::runtime_error("Invalid Config: log file \"" + m_filename +
                                 "\" of log.sinks[<file>] is a directory, not usable as a log file");
    }
    if (config.hasKey("rotate")) {
        m_rotateOnStartup = config.getBoolValue("rotate.onStartup", true);
        m_rotateOnFileSize = static_cast<uint64_t>(
            config.getInt64Value("rotate.limitFileSize", static_cast<int64_t>(m_rotateOnFileSize)));
        m_rotateOnLineCount = static_cast<uint64_t>(
            config.getInt64Value("rotate.limitLineCount", static_cast<int64_t>(m_rotateOnLineCount)));
        m_rotateKeptFileCount = static_cast<uint64_t>(
            config.getInt64Value("rotate.limitKeptFiles", static_cast<int64_t>(m_rotateKeptFileCount)));
    }

    if (m_rotateOnStartup) {
        std::lock_guard<std::mutex> lock(m_logRotateMutex);
        rotateLog();
        return;
    }
    {
        std::ifstream existing(m_filename, std::ios::binary);
        if (existing) {
            m_currentLinesInFile = static_cast<uint64_t>(
                std::count(std::istreambuf_iterator<char>(existing), std::istreambuf_iterator<char>(), '\n'));
        }
    }
    std::lock_guard<std::mutex> lock(m_writeMutex);
    openFile();
}

FileSink::~FileSink() = default;

void FileSink::write(Level level, const std::string& prefix, const std::string& line)
{
    if (!accepts(level)) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_writeMutex);
        m_fh << prefix << ' ' << line << '\n';
        m_fh.flush();
        ++m_currentLinesInFile;
    }
    // The decision reads the values anew under the rotation mutex, so a thread that waited
    // for another's rotation finds the fresh file and does not rotate again.
    std::lock_guard<std::mutex> lock(m_logRotateMutex);
    if (rotationDue()) {
        rotateLog();
    }
}

bool FileSink::rotationDue()
{
    std::lock_guard<std::mutex> lock(m_writeMutex);
    if (m_rotateOnFileSize != 0) {
        const std::streamoff position = m_fh.is_open() ? static_cast<std::streamoff>(m_fh.tellp()) : -1;
        // An unknown position counts as reached, so a file that failed to open is retried.
        if (position < 0 || static_cast<uint64_t>(position) >= m_rotateOnFileSize) {
            return true;
        }
    }
    return m_rotateOnLineCount != 0 && m_currentLinesInFile >= m_rotateOnLineCount;
}

void FileSink::openFile()
{
    if (m_fh.is_open()) {
        m_fh.close();
        m_currentLinesInFile = 0;
    }
    m_fh.clear();
    // "ate" makes the write position the file's size from the start, before the first line.
    m_fh.open(m_filename, std::ios::out | std::ios::app | std::ios::ate);
}

void FileSink::rotateLog()
{
    if (isDirectory(m_filename)) {
        return;
    }
    incrementFileRecursive(1);
    sys::renameFile(m_filename, m_filename + ".1");
    std::lock_guard<std::mutex> lock(m_writeMutex);
    openFile();
}

void FileSink::incrementFileRecursive(uint64_t n)
{
    const std::string from = m_filename + "." + std::to_string(n);
    const std::string to = m_filename + "." + std::to_string(n + 1);
    if (m_rotateKeptFileCount != 0 && m_rotateKeptFileCount < n + 2) {
        sys::deleteFile(from);
        return;
    }
    // Only the unbroken run from ".1" upward moves: a missing file stops the shift, so files
    // above a gap are not pushed towards deletion for nothing.
    if (!sys::isFileReadable(from) || isDirectory(from)) {
        return;
    }
    if (sys::isFileReadable(to)) {
        incrementFileRecursive(n + 1);
    }
    sys::renameFile(from, to);
}

}  // namespace pelmo::utils::log::sinks
