#include "pelmo/base/Config.hpp"

#include "pelmo/utils/Logger.hpp"
#include "pelmo/utils/string.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>

namespace pelmo::base {

namespace {

using Json = nlohmann::json;
namespace str = pelmo::utils::string;

// The library's text after its "[json.exception.<kind>.<id>] " tag, so that a rethrown error
// can say where it happened without repeating the tag.
std::string withoutTag(const std::exception& error)
{
    const std::string text = error.what();
    const std::size_t end = text.find("] ");
    return end == std::string::npos ? text : text.substr(end + 2);
}

// Where byte `byte` (1-based, as the parser counts) lies in `text`, as the parser reports it.
nlohmann::detail::position_t positionOf(const std::string& text, std::size_t byte)
{
    nlohmann::detail::position_t position;
    position.chars_read_total = byte;
    const std::size_t read = std::min(byte, text.size());
    for (std::size_t i = 0; i < read; ++i) {
        ++position.chars_read_current_line;
        if (text[i] == '\n') {
            ++position.lines_read;
            position.chars_read_current_line = 0;
        }
    }
    if (byte > text.size()) {
        position.chars_read_current_line += byte - text.size();
    }
    return position;
}

// The library's message after its position ("parse error at line 1, column 2: "), kept whole
// when there is no position.
std::string parseDetail(const Json::parse_error& error)
{
    const std::string text = withoutTag(error);
    const std::size_t colon = text.find(": ");
    return colon == std::string::npos ? text : text.substr(colon + 2);
}

// Deeper documents are refused: copying and walking a document recurse once per level.
constexpr std::size_t kMaxNesting = 512;

// Offset of the bracket that opens a level beyond kMaxNesting, or npos. Strings and comments
// are skipped; a text the parser would refuse anyway may be misjudged.
std::size_t tooDeepAt(const std::string& text)
{
    std::size_t depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                if (text[i] == '\\') {
                    ++i;
                }
            }
        } else if (c == '/' && next == '/') {
            i = text.find('\n', i);
            if (i == std::string::npos) {
                return std::string::npos;
            }
        } else if (c == '/' && next == '*') {
            i = text.find("*/", i + 2);
            if (i == std::string::npos) {
                return std::string::npos;
            }
            ++i;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxNesting) {
                return i;
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return std::string::npos;
}

[[noreturn]] void refuseText(const std::string& text, std::size_t offset, const std::string& origin,
                             const std::string& reason)
{
    throw Json::parse_error::create(101, positionOf(text, offset + 1), (origin.empty() ? "" : origin + ": ") + reason,
                                    nullptr);
}

Json parseText(const std::string& text, const std::string& origin)
{
    // The parser would stop at a zero byte and take what comes after it for nothing.
    if (const std::size_t zero = text.find('\0'); zero != std::string::npos) {
        refuseText(text, zero, origin, "a zero byte is not allowed in a configuration");
    }
    if (const std::size_t deep = tooDeepAt(text); deep != std::string::npos) {
        refuseText(text, deep, origin, "nesting deeper than " + std::to_string(kMaxNesting) + " levels is refused");
    }
    try {
        return Json::parse(text, nullptr, true, true);
    } catch (const Json::parse_error& error) {
        if (origin.empty()) {
            throw;
        }
        throw Json::parse_error::create(error.id, positionOf(text, error.byte),
                                        origin + ": " + parseDetail(error), nullptr);
    }
}

std::string fileContents(const std::string& filename)
{
    std::error_code error;
    if (std::filesystem::is_directory(filename, error)) {
        throw std::runtime_error("could not read configuration file \"" + filename + "\": it is a directory");
    }
    std::ifstream file(filename, std::ios::binary);
    if (!file.is_open()) {
        throw Config::FileNotFound(filename);
    }
    try {
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    } catch (const std::exception& e) {
        throw std::runtime_error("could not read configuration file \"" + filename + "\": " + e.what());
    }
}

std::string keyOrigin(const std::string& key)
{
    return "configuration key \"" + key + "\"";
}

uint64_t integerBits(const Json& value)
{
    return value.is_number_unsigned() ? value.get<uint64_t>()
                                      : static_cast<uint64_t>(value.get<int64_t>());
}

}  // namespace

Config::FileNotFound::FileNotFound(const std::string& filename)
    : std::runtime_error("could not open file \"" + filename + "\"")
{
}

Config::Config() = default;

Config::Config(const nlohmann::json& json) : m_json(json) {}

Config::Config(const Text& text) : m_json(parseText(text.m_text, std::string())) {}

Config::Config(const Filename& filename)
    : m_json(parseText(fileContents(filename.m_filename),
                       "configuration file \"" + filename.m_filename + "\""))
{
}

Config::Config(const Config& other) = default;

Config& Config::operator=(const Config& other)
{
    Json copy(other.m_json);
    m_json.swap(copy);
    return *this;
}

Config::~Config() = default;

nlohmann::json::json_pointer Config::keyToJsonPointer(const std::string& key)
{
    std::string path = "/" + key;
    path = str::replace(path, ".", "/");
    path = str::replace(path, "[", "/");
    path = str::replace(path, "]", "/");
    path = str::replace(path, "//", "/");
    str::removeSuffix(path, "/");
    try {
        return Json::json_pointer(path);
    } catch (const Json::parse_error& error) {
        throw Json::parse_error::create(error.id, error.byte, keyOrigin(key) + ": " + parseDetail(error),
                                        nullptr);
    }
}

bool Config::hasKey(const nlohmann::json& json, const std::string& key)
{
    PELMO_TRACE() << key;
    const auto pointer = keyToJsonPointer(key);
    try {
        return hasKey(json, pointer);
    } catch (const Json::out_of_range& error) {
        throw Json::out_of_range::create(error.id, keyOrigin(key) + ": " + withoutTag(error), nullptr);
    }
}

bool Config::hasKey(const nlohmann::json& json, const nlohmann::json::json_pointer& pointer)
{
    PELMO_TRACE() << pointer.to_string();
    return json.contains(pointer);
}

bool Config::hasKey(const std::string& key) const
{
    PELMO_TRACE() << key;
    return hasKey(m_json, key);
}

nlohmann::json Config::getValue(const std::string& key) const
{
    PELMO_TRACE() << key;
    const auto pointer = keyToJsonPointer(key);
    if (!hasKey(m_json, key)) {
        throw std::invalid_argument("no entry with key \"" + key + "\" found. json_pointer is \"" +
                                    pointer.to_string() + "\"");
    }
    return m_json.at(pointer);
}

namespace {

[[noreturn]] void wrongType(const std::string& key, const char* suffix)
{
    throw std::invalid_argument("entry with key " + key + suffix);
}

}  // namespace

std::string Config::getStringValue(const std::string& key) const
{
    PELMO_TRACE() << key;
    const Json value = getValue(key);
    if (!value.is_string()) {
        wrongType(key, " is not string");
    }
    return value.get<std::string>();
}

bool Config::getBoolValue(const std::string& key) const
{
    PELMO_TRACE() << key;
    const Json value = getValue(key);
    if (!value.is_boolean()) {
        wrongType(key, " is not boolean");
    }
    return value.get<bool>();
}

int Config::getIntValue(const std::string& key) const
{
    PELMO_TRACE() << key;
    const Json value = getValue(key);
    if (!value.is_number_integer()) {
        wrongType(key, " is not int");
    }
    return static_cast<int>(static_cast<uint32_t>(integerBits(value)));
}

int64_t Config::getInt64Value(const std::string& key) const
{
    PELMO_TRACE() << key;
    const Json value = getValue(key);
    if (!value.is_number_integer()) {
        wrongType(key, " is not int");
    }
    return static_cast<int64_t>(integerBits(value));
}

int Config::getArraySize(const std::string& key) const
{
    PELMO_TRACE() << key;
    const Json value = getValue(key);
    if (!value.is_array()) {
        wrongType(key, " is not array");
    }
    return static_cast<int>(value.size());
}

bool Config::isInt64Value(const std::string& key) const
{
    return getValue(key).is_number_integer();
}

bool Config::isBoolValue(const std::string& key) const
{
    return getValue(key).is_boolean();
}

bool Config::isStringValue(const std::string& key) const
{
    return getValue(key).is_string();
}

bool Config::isArrayValue(const std::string& key) const
{
    return getValue(key).is_array();
}

bool Config::isListValue(const std::string& key) const
{
    return getValue(key).is_object();
}

std::vector<std::string> Config::getSubKeys(const std::string& key) const
{
    PELMO_TRACE() << key;
    const Json value = getValue(key);
    if (!value.is_object()) {
        wrongType(key, " is not object");
    }
    std::vector<std::string> names;
    names.reserve(value.size());
    for (const auto& member : value.items()) {
        names.push_back(member.key());
    }
    return names;
}

Config Config::getSubConfig(const std::string& key) const
{
    PELMO_TRACE() << key;
    Json value = getValue(key);
    if (!value.is_object()) {
        wrongType(key, " is not object");
    }
    return Config(value);
}

Config::operator std::string() const
{
    return m_json.dump();
}

}  // namespace pelmo::base
