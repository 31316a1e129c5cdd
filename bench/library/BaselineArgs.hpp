#pragma once

#include "../support/Run.h"

#include <string>
#include <vector>

namespace bench {

// The options of this run, passed on to a baseline program.
inline std::vector<std::string> baselineArgs(const bench_options& options)
{
    std::vector<std::string> args{"--domain", std::to_string(options.domain)};
    if (options.isBrief) {
        args.push_back("--brief");
    }
    if (options.isLong) {
        args.push_back("--long");
    }
    return args;
}

}  // namespace bench
