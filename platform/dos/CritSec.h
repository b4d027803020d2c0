// The gate every platform API function passes at entry, before it takes any lock of its own, so
// that DosEnterCritSec on one thread holds the process's other threads at their next platform call.
#pragma once

// Returns at once unless another thread holds the critical section; then blocks until that thread
// leaves it. The holder itself passes through.
void DosCritSecGate();
