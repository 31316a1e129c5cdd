#pragma once

#include <exception>
#include <string>

namespace pelmo::base {

class SerializationError : public std::exception {
public:
    explicit SerializationError(const std::string& message) : m_message(message) {}
    const char* what() const noexcept override { return m_message.c_str(); }

private:
    const std::string m_message;
};

}  // namespace pelmo::base
