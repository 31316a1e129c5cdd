// The sink types and the default console sink, set up at library load in this order: "cerr",
// "cout", "file", then a "cout" sink at warn, so that warnings are printed from the start.
#include "pelmo/base/IConfig.hpp"
#include "pelmo/utils/log/Logger.hpp"
#include "pelmo/utils/log/sinks/FileSink.hpp"
#include "pelmo/utils/log/sinks/OStreamSink.hpp"

#include <iostream>
#include <stdexcept>

namespace pelmo::utils::log::sinks {

Sink::Registrar<OStreamSink> OStreamSink::s_registrarCerr("cerr", std::cerr);
Sink::Registrar<OStreamSink> OStreamSink::s_registrarCout("cout", std::cout);
Sink::Registrar<FileSink> FileSink::s_registrar("file");

namespace {

// The default sink's whole configuration: {"level": <word>}.
class LevelOnlyConfig : public pelmo::base::IConfig {
public:
    explicit LevelOnlyConfig(std::string level) : m_level(std::move(level)) {}

    bool hasKey(const std::string& key) const override { return key == "level"; }
    std::string getStringValue(const std::string& key) const override
    {
        require(key);
        return m_level;
    }
    int getIntValue(const std::string& key) const override { return fail(key, " is not int"); }
    int64_t getInt64Value(const std::string& key) const override { return fail(key, " is not int"); }
    bool getBoolValue(const std::string& key) const override { return fail(key, " is not boolean"); }

private:
    void require(const std::string& key) const
    {
        if (!hasKey(key)) {
            throw std::invalid_argument("no entry with key \"" + key + "\" found.");
        }
    }
    int fail(const std::string& key, const char* what) const
    {
        require(key);
        throw std::invalid_argument("entry with key " + key + what);
    }

    std::string m_level;
};

struct DefaultSink {
    DefaultSink() { Logger::installSink("cout", LevelOnlyConfig("warn")); }
};

const DefaultSink s_defaultSink;

}  // namespace

}  // namespace pelmo::utils::log::sinks
