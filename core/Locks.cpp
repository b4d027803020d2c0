#include "core/Locks.h"

#include "control/ControlBlock.h"
#include "core/Framework.h"
#include "platform/dos/Dos.h"
#include "platform/win/Win.h"

namespace {
constexpr ULONG PollInterval = 10;
}

void RequestMutexServingHandOvers(HMTX mutex) {
    while (DosRequestMutexSem(mutex, PollInterval) == ERROR_TIMEOUT) {
        QMSG msg{};
        while (WinPeekMsg(AnchorBlock, &msg, NULLHANDLE, WMU_CREATENOTE, WMU_APPENDTEXT, PM_REMOVE))
            WinDispatchMsg(AnchorBlock, &msg);
    }
}
