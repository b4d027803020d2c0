// The control server: the second thread of memoleaf, which serves leafctl's requests.
#pragma once

#include "platform/Types.h"

inline constexpr ULONG ControlServerStack = 65536;

// Thread entry; the argument is not used. Ends after the stop request (CommandCode 0).
void ControlServer(ULONG unused);
