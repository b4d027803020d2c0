// The control server: the second thread of memoleaf, which serves leafctl's requests.
#pragma once

#include "platform/Types.h"

struct ControlBlock;

inline constexpr ULONG ControlServerStack = 65536;

// Thread entry; the argument is not used. Ends after this process's own stop request.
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
// Carries out a request, writing the block's Result; ServerMutex is held. CMD_STOP, which a client
// may write too, does nothing here: the server stops only on its own process's request.
void ServeControlRequest(const ControlRequest& request);
