#include "pelmo/utils/log/Level.hpp"

#include <cctype>
#include <stdexcept>

namespace pelmo::utils::log {

namespace {

const char* const kInvalidLevel = " is not a valid value for pelmo::utils::log::Level!";

}  // namespace

std::string toString(Level level)
{
    switch (level) {
    case Level::None:
        return "NONE";
    case Level::Fatal:
        return "FATAL";
    case Level::Error:
        return "ERROR";
    case Level::Warn:
        return "WARN ";
    case Level::Info:
        return "INFO ";
    case Level::Debug:
        return "DEBUG";
    case Level::Trace:
        return "TRACE";
    }
    throw std::invalid_argument(std::to_string(static_cast<int32_t>(level)) + kInvalidLevel);
}

Level fromString(const std::string& str)
{
    std::string word;
    word.reserve(str.size());
    for (char c : str) {
        word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (word == "none" || word == "off") {
        return Level::None;
    }
    if (word == "fatal") {
        return Level::Fatal;
    }
    if (word == "error") {
        return Level::Error;
    }
    if (word == "warn") {
        return Level::Warn;
    }
    if (word == "info") {
        return Level::Info;
    }
    if (word == "debug") {
        return Level::Debug;
    }
    if (word == "trace") {
        return Level::Trace;
    }
    throw std::invalid_argument("\"" + word + "\"" + kInvalidLevel);
}

}  // namespace pelmo::utils::log
