#include "core/Locks.h"

#include "core/Framework.h"
#include "platform/dos/Dos.h"
#include "platform/win/Win.h"
#include "protocol/ControlBlock.h"

namespace {
// Exactly the hand-overs: WM_USER+1005 among them is the find dialog's message to the notes list.
constexpr MSGRANGE HandOvers[] = {{WMU_CREATENOTE, WMU_EMPTYNOTE}, {WMU_APPENDTEXT, WMU_APPENDTEXT}};
} // namespace

void RequestMutexServingHandOvers(HMTX mutex) {
    QMSG msg{};
    while (WinRequestMutexSemOrMsg(AnchorBlock, mutex, HandOvers, std::size(HandOvers), &msg) ==
           ERROR_INTERRUPT)
        WinDispatchMsg(AnchorBlock, &msg);
}
