#pragma once

#include "pelmo/utils/log/Sink.hpp"

#include <mutex>
#include <ostream>
#include <string>

namespace pelmo::utils::log::sinks {

// Writes lines to a standard stream ("cout", "cerr"), optionally with ANSI colours for the
// level and the time stamp. The stream is not owned.
class OStreamSink : public Sink {
public:
    // "colorize": "always", "never" or "auto" (the default: COLORTERM, then TERM decide).
    OStreamSink(const pelmo::base::IConfig& config, std::ostream& stream);
    ~OStreamSink() override;

    void write(Level level, const std::string& prefix, const std::string& line) override;

    static Registrar<OStreamSink> s_registrarCerr;
    static Registrar<OStreamSink> s_registrarCout;

private:
    std::mutex m_writeMutex;
    bool m_doColorize = false;
    std::ostream& m_stream;
};

}  // namespace pelmo::utils::log::sinks
