#include "pelmo/utils/string.hpp"

#include <cctype>
#include <sstream>

namespace pelmo::utils::string {

bool beginsWith(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool endsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool contains(const std::string& container, const std::string& containee)
{
    return container.find(containee) != std::string::npos;
}

void removePrefix(std::string& line, const std::string& prefix)
{
    if (beginsWith(line, prefix)) {
        line.erase(0, prefix.size());
    }
}

void removePrefixIf(std::string& line, const std::string& prefix)
{
    if (beginsWith(line, prefix)) {
        removePrefix(line, prefix);
    }
}

void removeSuffix(std::string& line, const std::string& suffix)
{
    if (endsWith(line, suffix)) {
        line.erase(line.size() - suffix.size());
    }
}

void removeSuffixIf(std::string& line, const std::string& suffix)
{
    if (endsWith(line, suffix)) {
        removeSuffix(line, suffix);
    }
}

std::vector<std::string> split(const std::string& text, char delim)
{
    std::vector<std::string> pieces;
    std::istringstream in(text);
    std::string piece;
    while (std::getline(in, piece, delim)) {
        pieces.push_back(piece);
    }
    return pieces;
}

std::string join(const std::vector<std::string>& list, const std::string& delimiter)
{
    std::string result;
    for (std::size_t i = 0; i < list.size(); ++i) {
        result += list[i];
        if (i + 1 < list.size() && !result.empty()) {
            result += delimiter;
        }
    }
    return result;
}

std::string replace(std::string text, const std::string& from, const std::string& to)
{
    if (from.empty()) {
        // the empty text occurs everywhere; there is nothing sensible to replace
        return text;
    }
    std::size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        pos += to.size();
    }
    return text;
}

std::string toUpper(const std::string& text)
{
    std::string result(text);
    for (char& c : result) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return result;
}

std::string toLower(const std::string& text)
{
    std::string result(text);
    for (char& c : result) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return result;
}

std::string toFirstUpper(const std::string& text)
{
    std::string result = toLower(text);
    if (!result.empty()) {
        result[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(result[0])));
    }
    return result;
}

namespace {

// The space class of the default locale: space, tab, line feed, vertical tab, form feed,
// carriage return.
bool isSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

std::string trimLeft(const std::string& text)
{
    std::size_t start = 0;
    while (start < text.size() && isSpace(text[start])) {
        ++start;
    }
    return text.substr(start);
}

std::string trimRight(const std::string& text)
{
    std::size_t end = text.size();
    while (end > 0 && isSpace(text[end - 1])) {
        --end;
    }
    return text.substr(0, end);
}

std::string trim(const std::string& text)
{
    return trimLeft(trimRight(text));
}

int toInt(const std::string& text)
{
    return std::stoi(text, nullptr, 10);
}

int64_t toInt64(const std::string& text)
{
    return std::stoll(text, nullptr, 10);
}

namespace {

template <typename Parse>
bool consumesWhole(const std::string& text, Parse parse)
{
    if (trim(text) != text) {
        return false;
    }
    try {
        std::size_t used = 0;
        parse(text, &used);
        return used == text.size();
    } catch (...) {
        return false;
    }
}

}  // namespace

bool isInt(const std::string& text)
{
    return consumesWhole(text, [](const std::string& t, std::size_t* used) { return std::stoi(t, used, 10); });
}

bool isInt64(const std::string& text)
{
    return consumesWhole(text, [](const std::string& t, std::size_t* used) { return std::stoll(t, used, 10); });
}

}  // namespace pelmo::utils::string
