#pragma once

// The main of a benchmark that measures in one process: on the loopback configuration, with
// the options that follow the program's name, and any failure said on standard error.

#include "../support/Run.h"

#include <exception>
#include <iostream>

namespace bench {

template <typename Measure>
int measureMain(int argc, char** argv, int defaultDomain, Measure measure)
{
    try {
        bench_use_loopback();
        return measure(bench_parse_options(argc, argv, 1, defaultDomain));
    } catch (const std::exception& e) {
        std::cerr << argv[0] << ": " << e.what() << std::endl;
        return 1;
    }
}

}  // namespace bench
