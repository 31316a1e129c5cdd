// The sink types and the default console sink, set up at library load in this order: "cerr",
// "cout", "file", then a "cout" sink at warn, so that warnings are printed from the start.
#include "pelmo/base/Config.hpp"
#include "pelmo/utils/log/Logger.hpp"
#include "pelmo/utils/log/sinks/FileSink.hpp"
#include "pelmo/utils/log/sinks/OStreamSink.hpp"

#include <iostream>

namespace pelmo::utils::log::sinks {

Sink::Registrar<OStreamSink> OStreamSink::s_registrarCerr("cerr", std::cerr);
Sink::Registrar<OStreamSink> OStreamSink::s_registrarCout("cout", std::cout);
Sink::Registrar<FileSink> FileSink::s_registrar("file");

namespace {

struct DefaultSink {
    DefaultSink()
    {
        Logger::installSink("cout", pelmo::base::Config(pelmo::base::Config::Text(R"({"level":"warn"})")));
    }
};

const DefaultSink s_defaultSink;

}  // namespace

}  // namespace pelmo::utils::log::sinks
