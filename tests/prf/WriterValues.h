// The values the churning writer stores: write n goes to key n % 200 and carries n, so that a
// file holding a consistent state tells which prefix of the writes it holds.
#pragma once

#include "platform/prf/ProfileImage.h"

#include <string>

namespace prftest {

inline constexpr std::uint32_t kWriterKeys = 200;

inline std::string writerKey(std::uint32_t write) {
    return "K" + std::to_string(write % kWriterKeys);
}

// The number, then 2000 bytes that depend on it: a value cut or mixed from two writes differs.
inline prf::Bytes writerValue(std::uint32_t write) {
    prf::Bytes value(2004);
    for (int i = 0; i < 4; ++i)
        value[i] = static_cast<std::uint8_t>(write >> (8 * i));
    for (std::size_t i = 4; i < value.size(); ++i)
        value[i] = static_cast<std::uint8_t>(write * 31 + i);
    return value;
}

inline std::uint32_t writerNumber(const prf::Bytes& value) {
    std::uint32_t write = 0;
    for (int i = 0; i < 4 && i < static_cast<int>(value.size()); ++i)
        write |= std::uint32_t{value[i]} << (8 * i);
    return write;
}

} // namespace prftest
