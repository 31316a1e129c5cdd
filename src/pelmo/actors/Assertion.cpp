/*
 * Builds one text from a failed check's expression, place and optional message, logs it as fatal
 * and throws it as std::logic_error, never returning normally.
 */
#include "pelmo/actors/Assertion.hpp"

#include "pelmo/utils/Logger.hpp"

#include <stdexcept>

namespace pelmo::actors {

void failAssertion(const char* expression, const char* file, int line, const std::string& message)
{
    std::string text = std::string("Assertion \"") + expression + "\" failed in " + file + ":" + std::to_string(line);
    if (!message.empty()) {
        text += " :" + message;
    }
    pelmo::utils::log::fatal() << text;
    throw std::logic_error(text);
}

}  // namespace pelmo::actors
