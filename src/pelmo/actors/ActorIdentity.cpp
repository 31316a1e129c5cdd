#include "pelmo/actors/ActorIdentity.hpp"

#include <functional>

namespace pelmo::actors {

std::size_t ActorIdentityHash::operator()(const ActorIdentity& identity) const noexcept
{
    const std::hash<std::string_view> hashText;
    std::size_t hash = hashText(identity.serviceName);
    const auto mix = [&hash](std::size_t value) { hash ^= value + 0x9e3779b97f4a7c15u + (hash << 6) + (hash >> 2); };
    mix(hashText(identity.module));
    mix(static_cast<std::size_t>(identity.domain) * 2u + (identity.isService ? 1u : 0u));
    return hash;
}

}  // namespace pelmo::actors
