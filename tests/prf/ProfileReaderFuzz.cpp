// Arbitrary bytes through the profile reader; whatever it accepts must write out and read back
// to the same content, and the written form must be stable.
#include "platform/prf/ProfileFormat.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    prf::ParseResult parsed = prf::parseProfile({data, size});
    if (!parsed.ok()) return 0;
    prf::Bytes written = prf::serializeProfile(parsed.image);
    prf::ParseResult again = prf::parseProfile(written);
    if (!again.ok() || !(again.image == parsed.image) || prf::serializeProfile(again.image) != written)
        std::abort();
    return 0;
}
