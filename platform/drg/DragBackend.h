// The seam through which the toolkit adapter runs the modal drag of DrgDrag, and the session it
// reports the drag's course to.
#pragma once

#include "platform/drg/DragTarget.h"

#include <optional>
#include <string>
#include <vector>

namespace drg {

// What a DRG_TEXTTILE image shows.
struct DragTile {
    std::string text;
    ULONG background; // 0xRRGGBB
    ULONG foreground;
};

// One drag out of a window of this process, from DrgDrag until it returns.
class DragSession {
public:
    DragSession(HWND source, PDRAGINFO info, const DRAGIMAGE* images = nullptr, ULONG imageCount = 0);

    HWND source() const { return source_; }
    // The first text tile among the drag's images, if it has one.
    const std::optional<DragTile>& tile() const { return tile_; }
    // The files the items offer to other programs: container + source name of each DRM_OS2FILE item.
    std::vector<std::string> offeredFiles() const;
    // DO_COPYABLE / DO_MOVEABLE / DO_LINKABLE that every item supports.
    USHORT supportedOperations() const;

    // The course of the drag over the windows of this process (see DragTarget).
    MRESULT over(HWND target, POINTL position, USHORT operation) {
        return target_.over(target, position, operation);
    }
    void leave() { target_.leave(); }
    // Released over a window of ours.
    void dropped() { result_ = target_.drop(); }
    // Another program took the drop with `operation` (DO_COPY or DO_MOVE) and finished with it,
    // reporting whether it succeeded (a program that never finished did not).
    void droppedOutside(USHORT operation, bool succeeded);
    void cancelled() { target_.leave(); }

    // What DrgDrag returns; sends the items' DM_ENDCONVERSATION for a drop on another program.
    HWND finish();

private:
    HWND source_;
    PDRAGINFO info_;
    DragTarget target_;
    std::optional<DragTile> tile_;
    HWND result_ = NULLHANDLE;
    bool outside_ = false;
    bool succeeded_ = false;
};

class DragBackend {
public:
    virtual ~DragBackend() = default;
    // Runs the toolkit's modal drag, reporting to the session; returns when the drag has ended.
    virtual void run(DragSession& session) = 0;
};

// Installed by the toolkit adapter; without one every drag is cancelled at once.
void setDragBackend(DragBackend* backend);

} // namespace drg
