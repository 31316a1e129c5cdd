#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Text helpers for level words, terminal names, configuration keys and topic names.
// All comparisons are bytewise and case-sensitive.
namespace pelmo::utils::string {

bool beginsWith(const std::string& text, const std::string& prefix);
bool endsWith(const std::string& text, const std::string& suffix);
bool contains(const std::string& container, const std::string& containee);

void removePrefix(std::string& line, const std::string& prefix);
void removePrefixIf(std::string& line, const std::string& prefix);
void removeSuffix(std::string& line, const std::string& suffix);
void removeSuffixIf(std::string& line, const std::string& suffix);

std::vector<std::string> split(const std::string& text, char delim);
std::string join(const std::vector<std::string>& list, const std::string& delimiter);
// Replaces every occurrence of `from`; text inserted by a replacement is never scanned again.
// An empty `from` leaves the text unchanged.
std::string replace(std::string text, const std::string& from, const std::string& to);

// Makes `text` the `length` characters at `value`, copying only where they differ: a reused
// record or value mostly holds them already (one sender's id, sample after sample), and
// comparing costs less than copying.
inline void assignIfChanged(std::string& text, const char* value, std::size_t length)
{
    if (text.size() != length || std::memcmp(text.data(), value, length) != 0) {
        text.assign(value, length);
    }
}

inline void assignIfChanged(std::string& text, const std::string& value)
{
    assignIfChanged(text, value.data(), value.size());
}

std::string toUpper(const std::string& text);
std::string toLower(const std::string& text);
std::string toFirstUpper(const std::string& text);

std::string trimLeft(const std::string& text);
std::string trimRight(const std::string& text);
std::string trim(const std::string& text);

int toInt(const std::string& text);
int64_t toInt64(const std::string& text);
bool isInt(const std::string& text);
bool isInt64(const std::string& text);

}  // namespace pelmo::utils::string
