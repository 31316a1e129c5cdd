#pragma once

#include <array>
#include <cstdint>

namespace pelmo::access {

// The key (GUID) of a DDS participant, in the byte order the core's built-in topics give it:
// every reader and writer of one participant names the same key. All zero where it is unknown.
using ParticipantKey = std::array<uint8_t, 16>;

inline bool isKnown(const ParticipantKey& key)
{
    for (const uint8_t byte : key) {
        if (byte != 0) {
            return true;
        }
    }
    return false;
}

}  // namespace pelmo::access
