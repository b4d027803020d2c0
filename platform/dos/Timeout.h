// Semaphore time-outs in milliseconds, measured on the monotonic clock.
#pragma once

#include "platform/Types.h"

#include <time.h>

#include <optional>

namespace dos {

class Deadline {
public:
    // SEM_INDEFINITE_WAIT never expires.
    explicit Deadline(ULONG milliseconds);
    bool indefinite() const { return indefinite_; }
    // The absolute monotonic time of expiry.
    const timespec& absolute() const { return at_; }
    // The time left, or nothing once expired.
    std::optional<timespec> remaining() const;

private:
    bool indefinite_;
    timespec at_{};
};

} // namespace dos
