#pragma once

// The "RESULT key=value ..." line a benchmark program ends with, and the run of a baseline
// program that prints one.

#include <map>
#include <string>
#include <vector>

namespace bench {

using Result = std::map<std::string, double>;

// Parses "RESULT a=1 b=2.5"; any other line gives an empty result.
Result parseResult(const std::string& line);

// Runs `program` with `args`, passes its other lines through to standard output and returns
// its RESULT line. Throws std::runtime_error when the program fails or prints none.
Result runBaseline(const std::string& program, const std::vector<std::string>& args);

}  // namespace bench
