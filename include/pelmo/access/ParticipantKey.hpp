#pragma once

#include <array>
#include <cstdint>

namespace pelmo::access {

// The key (GUID) of a DDS participant, in the byte order the core's built-in topics give it:
// every reader and writer of one participant names the same key. All zero where it is unknown.
using ParticipantKey = std::array<uint8_t, 16>;
// The key (GUID) of a DDS writer, as its matched publication gives it. Unlike the instance
// handle a reader's core gives a writer, it stays the same where the core loses the writer
// and finds it again (its participant's lease lapsed and came back). All zero where unknown.
using WriterKey = std::array<uint8_t, 16>;

// For a writer's key too.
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
