// Fuzz entry for the resource image reader: any input is either rejected or read into a set that
// writes back to an image which reads as the same set.
#include <cstdlib>

#include "platform/res/ResourceSet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto set = ResReadImage(std::span<const BYTE>(data, size));
    if (!set) return 0;
    auto again = ResReadImage(ResWriteImage(*set));
    if (!again || !(*again == *set)) std::abort();
    return 0;
}
