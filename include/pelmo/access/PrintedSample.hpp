#pragma once

#include <ostream>

namespace pelmo::access {

// A sample of any topic type as a log element: printed by the type's stream output only
// when a sink takes the line, from code that does not know the type.
struct PrintedSample {
    const void* sample;
    void (*print)(std::ostream& os, const void* sample);
};

inline std::ostream& operator<<(std::ostream& os, const PrintedSample& printed)
{
    printed.print(os, printed.sample);
    return os;
}

template <typename T>
void printSample(std::ostream& os, const void* sample)
{
    os << *static_cast<const T*>(sample);
}

template <typename T>
PrintedSample printed(const T& sample)
{
    return PrintedSample{&sample, &printSample<T>};
}

}  // namespace pelmo::access
