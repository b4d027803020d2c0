// The conversation with the windows of this process under the pointer during a drag, whether the
// drag started here or in another program.
#pragma once

#include "platform/drg/Drg.h"

namespace drg {

class DragTarget {
public:
    explicit DragTarget(PDRAGINFO info) : info_(info) {}

    // The pointer is over `target` (NULLHANDLE: over no window of ours) at a desktop position,
    // the user choosing `operation`. A change of target sends DM_DRAGLEAVE to the previous one;
    // then the target gets DM_DRAGOVER. Returns its reply (DOR_NODROP over none).
    MRESULT over(HWND target, POINTL position, USHORT operation);
    // The pointer left our windows or the drag was cancelled.
    void leave();
    bool acceptsDrop() const;
    // Sends DM_DROP to the target when its last reply accepted; the target then holds its own
    // reference to the drag information. DO_DEFAULT becomes the target's default operation.
    // Returns the target, or NULLHANDLE when nothing accepted (the target gets DM_DRAGLEAVE).
    HWND drop();

private:
    PDRAGINFO info_;
    HWND target_ = NULLHANDLE;
    MRESULT reply_ = 0;
};

} // namespace drg
