#pragma once

#include "pelmo/base/Config.hpp"

#include <string>

namespace pelmo::test {

// A configuration document from JSON text, for configuring sinks in code.
inline pelmo::base::Config jsonConfig(const std::string& text)
{
    return pelmo::base::Config(pelmo::base::Config::Text(text));
}

}  // namespace pelmo::test
