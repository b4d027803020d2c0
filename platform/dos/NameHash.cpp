/*
 * Turns a name into fixed-length text by running one XOR-and-multiply loop twice with different
 * constants; the zero padding keeps the length at 32 even for small values, and key's 33rd byte
 * holds the terminator.
 */
#include "platform/dos/NameHash.h"

#include <cstdint>
#include <cstdio>

namespace dos {
namespace {

std::uint64_t fnv(std::string_view text, std::uint64_t basis, std::uint64_t prime) {
    std::uint64_t value = basis;
    for (unsigned char c : text)
        value = (value ^ c) * prime;
    return value;
}

} // namespace

std::string nameHash(std::string_view name) {
    char key[33];
    std::snprintf(key, sizeof key, "%016llx%016llx",
                  static_cast<unsigned long long>(fnv(name, 0xcbf29ce484222325ull, 0x100000001b3ull)),
                  static_cast<unsigned long long>(fnv(name, 0x84222325cbf29ce4ull, 0x9e3779b97f4a7c15ull)));
    return key;
}

} // namespace dos
