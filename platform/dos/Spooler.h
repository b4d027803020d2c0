// The printer devices: PRN and LPT1 to LPT3 are a pipe into the system spooler's `lp`.
#pragma once

#include "platform/Types.h"
#include "platform/dos/UserObject.h"

#include <sys/types.h>

namespace dos {

// PRN, LPT1, LPT2 or LPT3 in any case, with or without a trailing colon.
bool isSpoolerDevice(PCSZ name);

// Starts `lp` from PATH on a pipe; fails when there is no `lp`.
APIRET startSpooler(Fd& input, pid_t& spooler);

// Waits for the spooler to end; a spooler that failed is a write fault.
APIRET finishSpooler(pid_t spooler);

} // namespace dos
