#include "pelmo/utils/log/Level.hpp"

#include <cctype>
#include <stdexcept>

namespace pelmo::utils::log {

namespace {

const char* const kInvalidLevel = " is not a valid value for pelmo::utils::log::Level!";

struct LevelName {
    Level level;
    const char* text;
    const char* word;
};

// "off" is the second word for None.
const LevelName kNames[] = {
    {Level::None, "NONE", "none"},    {Level::None, "NONE", "off"},     {Level::Fatal, "FATAL", "fatal"},
    {Level::Error, "ERROR", "error"}, {Level::Warn, "WARN ", "warn"},   {Level::Info, "INFO ", "info"},
    {Level::Debug, "DEBUG", "debug"}, {Level::Trace, "TRACE", "trace"},
};

}  // namespace

std::string toString(Level level)
{
    for (const LevelName& name : kNames) {
        if (name.level == level) {
            return name.text;
        }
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
    for (const LevelName& name : kNames) {
        if (word == name.word) {
            return name.level;
        }
    }
    throw std::invalid_argument("\"" + word + "\"" + kInvalidLevel);
}

}  // namespace pelmo::utils::log
