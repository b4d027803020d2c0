// A name's hash for places where the name itself cannot go (a file name, a name with ':' or past
// 255 bytes): 32 hex digits from two 64-bit FNV-1a passes with different bases and primes, so that
// two names meet only if both passes collide.
#pragma once

#include <string>
#include <string_view>

namespace dos {

std::string nameHash(std::string_view name);

} // namespace dos
