#pragma once

#include "pelmo/base/IConfig.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace pelmo::base {

// One JSON document, read by dotted keys with bracketed indices ("sinks[2].type"), which are
// turned into JSON pointers. Never changed after construction except by assignment.
class Config : public IConfig {
public:
    struct Text {
        explicit Text(const std::string& text) : m_text(text) {}
        std::string m_text;
    };

    struct Filename {
        explicit Filename(const std::string& filename) : m_filename(filename) {}
        std::string m_filename;
    };

    class FileNotFound : public std::runtime_error {
    public:
        explicit FileNotFound(const std::string& filename);
    };

    Config();
    Config(const nlohmann::json& json);
    // Both parse with comments allowed; a syntax error throws the JSON library's parse error.
    explicit Config(const Text& text);
    explicit Config(const Filename& filename);
    Config(const Config& other);
    Config& operator=(const Config& other);
    ~Config() override;

    bool hasKey(const std::string& key) const override;
    std::string getStringValue(const std::string& key) const override;
    int getIntValue(const std::string& key) const override;
    int64_t getInt64Value(const std::string& key) const override;
    bool getBoolValue(const std::string& key) const override;
    using IConfig::getBoolValue;
    using IConfig::getInt64Value;
    using IConfig::getIntValue;
    using IConfig::getStringValue;

    int getArraySize(const std::string& key) const;
    bool isInt64Value(const std::string& key) const;
    bool isBoolValue(const std::string& key) const;
    bool isStringValue(const std::string& key) const;
    bool isArrayValue(const std::string& key) const;
    bool isListValue(const std::string& key) const;
    // Member names of an object, in ascending byte order.
    std::vector<std::string> getSubKeys(const std::string& key) const;
    Config getSubConfig(const std::string& key) const;

    // Compact JSON text, members ordered by name.
    operator std::string() const;

private:
    static nlohmann::json::json_pointer keyToJsonPointer(const std::string& key);
    static bool hasKey(const nlohmann::json& json, const std::string& key);
    static bool hasKey(const nlohmann::json& json, const nlohmann::json::json_pointer& pointer);
    nlohmann::json getValue(const std::string& key) const;

    nlohmann::json m_json;
};

}  // namespace pelmo::base
