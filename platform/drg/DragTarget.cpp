/*
 * Remembers the window under the drag and its last DM_DRAGOVER reply, and decides from them who
 * gets DM_DRAGLEAVE or DM_DROP. Calls to over come first, then leave or drop; both forget the
 * target, so a later leave sends nothing.
 */
#include "platform/drg/DragTarget.h"

#include "platform/drg/DrgPrivate.h"
#include "platform/win/Win.h"

namespace drg {

MRESULT DragTarget::over(HWND target, POINTL position, USHORT operation) {
    if (target != target_) leave();
    target_ = target;
    info_->usOperation = operation;
    info_->xDrop = static_cast<SHORT>(position.x);
    info_->yDrop = static_cast<SHORT>(position.y);
    if (target_ == NULLHANDLE) return reply_ = MRFROM2SHORT(DOR_NODROP, 0);
    const MPARAM where = MPFROM2SHORT(static_cast<USHORT>(position.x), static_cast<USHORT>(position.y));
    reply_ = WinSendMsg(target_, DM_DRAGOVER, MPFROMP(info_), where);
    return reply_;
}

void DragTarget::leave() {
    if (target_ != NULLHANDLE) WinSendMsg(target_, DM_DRAGLEAVE, MPFROMP(info_), 0);
    target_ = NULLHANDLE;
    reply_ = MRFROM2SHORT(DOR_NODROP, 0);
}

bool DragTarget::acceptsDrop() const {
    return target_ != NULLHANDLE && SHORT1FROMMR(reply_) == DOR_DROP;
}

HWND DragTarget::drop() {
    if (!acceptsDrop()) {
        leave();
        return NULLHANDLE;
    }
    // A reply of DOR_DROP with DO_COPY turns DO_DEFAULT into DO_COPY; an operation the user chose
    // stays.
    if (info_->usOperation == DO_DEFAULT && SHORT2FROMMR(reply_) != 0)
        info_->usOperation = SHORT2FROMMR(reply_);
    const HWND target = target_;
    target_ = NULLHANDLE;
    // Taken before the send because the target may free its reference while handling DM_DROP.
    addReference(info_);
    WinSendMsg(target, DM_DROP, MPFROMP(info_), 0);
    return target;
}

} // namespace drg
