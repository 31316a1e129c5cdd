/*
 * Looks up typed values in a JSON document by key paths. The text is parsed once, in the
 * constructor, which throws if it is malformed. The typed getters reach their value through one
 * path walk, and both a missing entry and a value of the wrong JSON type end in
 * std::invalid_argument.
 */
#include "JsonConfig.hpp"

#include <stdexcept>

namespace pelmo::test {

JsonConfig::JsonConfig(const std::string& text) : m_json(nlohmann::json::parse(text)) {}

// Walks one token per separator. For "sinks[1].level" the '[' steps into sinks, the ']' to element
// 1, the '.' finds no token and stays, and the step after the loop finds level. An empty key gives
// the whole document.
const nlohmann::json* JsonConfig::find(const std::string& key) const
{
    const nlohmann::json* node = &m_json;
    std::string token;
    auto step = [&node, &token]() {
        if (token.empty()) {
            return true;
        }
        // Objects come first, so digits can also name a member; only in an array are they an
        // index.
        if (node->is_object()) {
            const auto member = node->find(token);
            node = member == node->end() ? nullptr : &*member;
        } else if (node->is_array() && token.find_first_not_of("0123456789") == std::string::npos) {
            const size_t index = std::stoul(token);
            node = index < node->size() ? &(*node)[index] : nullptr;
        } else {
            node = nullptr;
        }
        token.clear();
        return node != nullptr;
    };
    for (char c : key) {
        if (c == '.' || c == '[' || c == ']') {
            if (!step()) {
                return nullptr;
            }
        } else {
            token += c;
        }
    }
    return step() ? node : nullptr;
}

const nlohmann::json& JsonConfig::get(const std::string& key) const
{
    const nlohmann::json* node = find(key);
    if (node == nullptr) {
        throw std::invalid_argument("no entry with key \"" + key + "\" found.");
    }
    return *node;
}

bool JsonConfig::hasKey(const std::string& key) const
{
    return find(key) != nullptr;
}

std::string JsonConfig::getStringValue(const std::string& key) const
{
    const nlohmann::json& value = get(key);
    if (!value.is_string()) {
        throw std::invalid_argument("entry with key " + key + " is not string");
    }
    return value.get<std::string>();
}

int JsonConfig::getIntValue(const std::string& key) const
{
    return static_cast<int>(getInt64Value(key));
}

int64_t JsonConfig::getInt64Value(const std::string& key) const
{
    const nlohmann::json& value = get(key);
    // 5 passes; 5.0 and "5" are refused.
    if (!value.is_number_integer()) {
        throw std::invalid_argument("entry with key " + key + " is not int");
    }
    return value.get<int64_t>();
}

bool JsonConfig::getBoolValue(const std::string& key) const
{
    const nlohmann::json& value = get(key);
    if (!value.is_boolean()) {
        throw std::invalid_argument("entry with key " + key + " is not boolean");
    }
    return value.get<bool>();
}

}  // namespace pelmo::test
