#include "pelmo/utils/log/sinks/OStreamSink.hpp"

#include "pelmo/base/IConfig.hpp"
#include "pelmo/utils/string.hpp"
#include "pelmo/utils/system.hpp"

#include <vector>

namespace pelmo::utils::log::sinks {

namespace {

const std::vector<std::string>& colorTermPrefixes()
{
    static const std::vector<std::string> prefixes = {
        "ansi", "color", "console", "cygwin", "gnome", "konsole", "kterm",
        "linux", "msys", "putty", "rsvt", "screen", "vt100", "xterm",
    };
    return prefixes;
}

bool terminalHasColors()
{
    if (!pelmo::utils::system::getEnv("COLORTERM").empty()) {
        return true;
    }
    const std::string term = pelmo::utils::system::getEnv("TERM");
    if (term.empty()) {
        return false;
    }
    for (const std::string& prefix : colorTermPrefixes()) {
        if (pelmo::utils::string::beginsWith(term, prefix)) {
            return true;
        }
    }
    return false;
}

const char* levelColor(const std::string& levelText)
{
    if (levelText == "FATAL") {
        return "\033[1;37;41m";
    }
    if (levelText == "ERROR") {
        return "\033[1;31m";
    }
    if (levelText == "WARN ") {
        return "\033[1;33m";
    }
    if (levelText == "INFO ") {
        return "\033[1;34m";
    }
    if (levelText == "DEBUG") {
        return "\033[1;87m";
    }
    return nullptr;
}

const char* const kReset = "\033[0m";
const char* const kTimeStampColor = "\033[90m";

// The prefix's fixed positions: "[" level(5) "][" time stamp(23) "](" thread ")".
std::string colorizePrefix(const std::string& prefix)
{
    const std::string levelText = prefix.substr(1, 5);
    std::string colored = prefix.substr(0, 1);
    if (const char* color = levelColor(levelText)) {
        colored += color;
        colored += levelText;
        colored += kReset;
    } else {
        colored += levelText;
    }
    colored += prefix.substr(6, 2);
    colored += kTimeStampColor;
    colored += prefix.substr(8, 23);
    colored += kReset;
    colored += prefix.substr(31);
    return colored;
}

}  // namespace

OStreamSink::OStreamSink(const pelmo::base::IConfig& config, std::ostream& stream)
    : Sink(config), m_stream(stream)
{
    const std::string colorize = config.getStringValue("colorize", "auto");
    if (colorize == "always") {
        m_doColorize = true;
    } else if (colorize == "auto") {
        m_doColorize = terminalHasColors();
    } else {
        // "never", and any other word: a misspelt setting must not fill a log file or a pipe
        // with escape sequences.
        m_doColorize = false;
    }
}

OStreamSink::~OStreamSink() = default;

void OStreamSink::write(Level level, const std::string& prefix, const std::string& line)
{
    if (!accepts(level)) {
        return;
    }
    const std::string shownPrefix = m_doColorize ? colorizePrefix(prefix) : prefix;
    std::lock_guard<std::mutex> lock(m_writeMutex);
    m_stream << shownPrefix << ' ' << line << std::endl;
}

}  // namespace pelmo::utils::log::sinks
