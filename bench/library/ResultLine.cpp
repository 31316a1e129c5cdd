/*
 * Starts a program through the shell, reads its standard output piece by piece and keeps the last
 * RESULT line that yields a number. The runner hands each piece to the parser, whose empty map
 * means "not a result", and echoes such pieces indented. The numbers are returned only after the
 * program has ended with status zero.
 */
#include "ResultLine.hpp"

#include <cstdio>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>

namespace bench {

Result parseResult(const std::string& line)
{
    Result result;
    std::istringstream words(line);
    std::string word;
    if (!(words >> word) || word != "RESULT") {
        return result;
    }
    while (words >> word) {
        const auto equals = word.find('=');
        if (equals != std::string::npos) {
            // The text up to the first '=' is the key; std::stod throws when what follows does not
            // begin with a number.
            result[word.substr(0, equals)] = std::stod(word.substr(equals + 1));
        }
    }
    return result;
}

Result runBaseline(const std::string& program, const std::vector<std::string>& args)
{
    // Arguments are our own option words and numbers, so single quotes suffice.
    std::string command = "'" + program + "'";
    for (const auto& arg : args) {
        command += " '" + arg + "'";
    }
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        throw std::runtime_error("cannot start " + program);
    }
    Result result;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        std::string line(buffer);
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
        }
        Result parsed = parseResult(line);
        if (parsed.empty()) {
            std::cout << "  " << line << '\n';
        } else {
            result = std::move(parsed);
        }
    }
    // Waits for the program to end. The value is a wait status, so on Linux an exit code of 1
    // appears as 256.
    const int status = pclose(pipe);
    if (status != 0 || result.empty()) {
        throw std::runtime_error(program + " failed (status " + std::to_string(status) + ")");
    }
    return result;
}

}  // namespace bench
