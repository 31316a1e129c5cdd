#pragma once

#include <string>

namespace pelmo::actors {

// Logs at level fatal and throws std::logic_error with the text
// Assertion "<expression>" failed in <file>:<line>, followed by " :" and the message when
// there is one.
[[noreturn]] void failAssertion(const char* expression, const char* file, int line, const std::string& message);

}  // namespace pelmo::actors

#define PELMO_ASSERT(expression) \
    ((expression) ? static_cast<void>(0) : ::pelmo::actors::failAssertion(#expression, __FILE__, __LINE__, std::string()))

#define PELMO_ASSERT_MSG(expression, message) \
    ((expression) ? static_cast<void>(0) : ::pelmo::actors::failAssertion(#expression, __FILE__, __LINE__, (message)))
