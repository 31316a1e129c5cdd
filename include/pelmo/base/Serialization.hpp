#pragma once

#include "pelmo/base/SerializationError.hpp"

#include <cstdint>
#include <sstream>
#include <string>

namespace pelmo::base {

// One line of comma-separated items without type tags: writer and reader agree on order and
// types. Strings and floating-point values carry a length prefix, so their bytes may hold
// anything. An object made from text reads it; an object made empty is written to.
class Serialization {
public:
    Serialization();
    explicit Serialization(const std::string& text);

    std::string str() const;
    bool isEnd();

    Serialization& operator<<(bool value);
    Serialization& operator<<(uint8_t value);
    Serialization& operator<<(uint16_t value);
    Serialization& operator<<(uint32_t value);
    Serialization& operator<<(uint64_t value);
    Serialization& operator<<(int8_t value);
    Serialization& operator<<(int16_t value);
    Serialization& operator<<(int32_t value);
    Serialization& operator<<(int64_t value);
    Serialization& operator<<(char value);
    Serialization& operator<<(double value);
    Serialization& operator<<(float value);
    Serialization& operator<<(const std::string& value);

    // Each throws SerializationError when the text does not hold the requested item.
    Serialization& operator>>(bool& value);
    Serialization& operator>>(uint8_t& value);
    Serialization& operator>>(uint16_t& value);
    Serialization& operator>>(uint32_t& value);
    Serialization& operator>>(uint64_t& value);
    Serialization& operator>>(int8_t& value);
    Serialization& operator>>(int16_t& value);
    Serialization& operator>>(int32_t& value);
    Serialization& operator>>(int64_t& value);
    Serialization& operator>>(char& value);
    Serialization& operator>>(double& value);
    Serialization& operator>>(float& value);
    Serialization& operator>>(std::string& value);

private:
    template <typename T>
    Serialization& writeNumber(T value);
    template <typename T>
    Serialization& readScalar(T& value);
    template <typename T>
    Serialization& readByte(T& value);

    std::string readBytes(int size);
    void expectAndSkipComma();
    int getSize();

    std::ostringstream m_os;
    std::istringstream m_is;
};

}  // namespace pelmo::base
