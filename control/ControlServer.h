// The control server: the second thread of memoleaf, which serves leafctl's requests.
#pragma once

#include "platform/Types.h"

struct ControlBlock;

inline constexpr ULONG ControlServerStack = 65536;

// Thread entry; the argument is not used. Ends after the stop request (CommandCode 0).
void ControlServer(ULONG unused);

// One request as the server takes it from the block: the code (one the protocol does not have
// becomes CMD_NOOP), the note number as given (the note table refuses numbers outside it) and the
// numbers within what the command can mean.
struct ControlRequest {
    LONG code;
    LONG note;
    LONG number1;
    LONG number2;
};
ControlRequest ReadControlRequest(const ControlBlock& shared);
// Carries out a request (any code but CMD_STOP), writing the block's Result; ServerMutex is held.
void ServeControlRequest(const ControlRequest& request);
