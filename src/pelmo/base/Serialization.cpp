#include "pelmo/base/Serialization.hpp"

#include "pelmo/utils/Logger.hpp"

#include <cstdlib>

namespace pelmo::base {

namespace {

// Longest string or floating-point text one item may claim, so that a corrupt length
// cannot make the reader allocate without bound.
constexpr int maxItemBytes = 1000;

std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

}  // namespace

Serialization::Serialization() = default;

Serialization::Serialization(const std::string& text) : m_is(text) {}

std::string Serialization::str() const
{
    return m_os.str();
}

bool Serialization::isEnd()
{
    if (m_is.eof()) {
        return true;
    }
    char next = 0;
    if (!(m_is >> next)) {
        return true;
    }
    m_is.putback(next);
    return false;
}

template <typename T>
Serialization& Serialization::writeNumber(T value)
{
    m_os << value << ',';
    return *this;
}

Serialization& Serialization::operator<<(bool value)
{
    PELMO_TRACE();
    m_os << (value ? '1' : '0') << ',';
    return *this;
}

Serialization& Serialization::operator<<(uint8_t value)
{
    PELMO_TRACE();
    return writeNumber(static_cast<char>(value));
}

Serialization& Serialization::operator<<(uint16_t value)
{
    PELMO_TRACE();
    return writeNumber(value);
}

Serialization& Serialization::operator<<(uint32_t value)
{
    PELMO_TRACE();
    return writeNumber(value);
}

Serialization& Serialization::operator<<(uint64_t value)
{
    PELMO_TRACE();
    return writeNumber(value);
}

Serialization& Serialization::operator<<(int8_t value)
{
    PELMO_TRACE();
    return writeNumber(static_cast<char>(value));
}

Serialization& Serialization::operator<<(int16_t value)
{
    PELMO_TRACE();
    return writeNumber(value);
}

Serialization& Serialization::operator<<(int32_t value)
{
    PELMO_TRACE();
    return writeNumber(value);
}

Serialization& Serialization::operator<<(int64_t value)
{
    PELMO_TRACE();
    return writeNumber(value);
}

Serialization& Serialization::operator<<(char value)
{
    PELMO_TRACE();
    return writeNumber(value);
}

Serialization& Serialization::operator<<(double value)
{
    PELMO_TRACE();
    std::ostringstream text;
    text << std::hexfloat << value;
    const std::string digits = text.str();
    m_os << digits.size() << ',' << digits << ',';
    return *this;
}

Serialization& Serialization::operator<<(float value)
{
    PELMO_TRACE();
    return *this << static_cast<double>(value);
}

Serialization& Serialization::operator<<(const std::string& value)
{
    PELMO_TRACE();
    PELMO_TRACE() << "size" << "==" << value.size();
    m_os << value.size() << ',' << value << ',';
    return *this;
}

template <typename T>
Serialization& Serialization::readScalar(T& value)
{
    m_is >> value;
    expectAndSkipComma();
    return *this;
}

template <typename T>
Serialization& Serialization::readByte(T& value)
{
    char byte = 0;
    m_is >> byte;
    if (m_is) {
        value = static_cast<T>(byte);
    }
    expectAndSkipComma();
    return *this;
}

Serialization& Serialization::operator>>(bool& value)
{
    PELMO_TRACE();
    return readScalar(value);
}

Serialization& Serialization::operator>>(uint8_t& value)
{
    PELMO_TRACE();
    return readByte(value);
}

Serialization& Serialization::operator>>(uint16_t& value)
{
    PELMO_TRACE();
    return readScalar(value);
}

Serialization& Serialization::operator>>(uint32_t& value)
{
    PELMO_TRACE();
    return readScalar(value);
}

Serialization& Serialization::operator>>(uint64_t& value)
{
    PELMO_TRACE();
    return readScalar(value);
}

Serialization& Serialization::operator>>(int8_t& value)
{
    PELMO_TRACE();
    return readByte(value);
}

Serialization& Serialization::operator>>(int16_t& value)
{
    PELMO_TRACE();
    return readScalar(value);
}

Serialization& Serialization::operator>>(int32_t& value)
{
    PELMO_TRACE();
    return readScalar(value);
}

Serialization& Serialization::operator>>(int64_t& value)
{
    PELMO_TRACE();
    return readScalar(value);
}

Serialization& Serialization::operator>>(char& value)
{
    PELMO_TRACE();
    return readByte(value);
}

Serialization& Serialization::operator>>(double& value)
{
    PELMO_TRACE();
    const int length = getSize();
    const std::string text = readBytes(length);
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    const auto parsed = static_cast<long>(end - text.c_str());
    if (parsed != length) {
        throw SerializationError("Reported length (" + quoted(std::to_string(length) + " ") +
                                 ") differs from parsed length (" + quoted(std::to_string(parsed)) +
                                 ") for value " + quoted(text));
    }
    expectAndSkipComma();
    return *this;
}

Serialization& Serialization::operator>>(float& value)
{
    PELMO_TRACE();
    double wide = 0.0;
    *this >> wide;
    value = static_cast<float>(wide);
    return *this;
}

Serialization& Serialization::operator>>(std::string& value)
{
    PELMO_TRACE();
    if (m_is.fail()) {
        throw SerializationError("expected string value but stream ended before");
    }
    const int length = getSize();
    value = readBytes(length);
    expectAndSkipComma();
    return *this;
}

std::string Serialization::readBytes(int size)
{
    if (size > maxItemBytes) {
        throw SerializationError("can't read more than 1000 bytes and once, but expected to read " +
                                 quoted(std::to_string(size)) + " bytes");
    }
    if (size < 0) {
        throw SerializationError("data stream exhausted after read operation");
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    m_is.read(bytes.data(), size);
    if (m_is.gcount() != size) {
        throw SerializationError("data stream exhausted after read operation");
    }
    return bytes;
}

void Serialization::expectAndSkipComma()
{
    if (m_is.fail()) {
        throw SerializationError("expected comma but stream ended before");
    }
    char next = 0;
    if (!(m_is >> next)) {
        throw SerializationError("expected comma but stream ended while reading");
    }
    if (next != ',') {
        throw SerializationError("expected comma but saw chr(" +
                                 std::to_string(static_cast<int>(static_cast<signed char>(next))) + ")");
    }
}

int Serialization::getSize()
{
    int size = 0;
    m_is >> size;
    expectAndSkipComma();
    return size;
}

}  // namespace pelmo::base
