#pragma once

namespace dds::core {

// Constructs an entity or condition handle that refers to nothing yet, to be assigned later.
struct null_type {};
inline constexpr null_type null{};

}  // namespace dds::core
