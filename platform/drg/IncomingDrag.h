// A drag that another program started, over the windows of this process: its items as drag
// information whose items' window is the peer window that stands for that program.
#pragma once

#include "platform/drg/DragTarget.h"

#include <string>
#include <vector>

namespace drg {

struct IncomingItem {
    std::string type;      // DRT_TEXT for text files, DRT_UNKNOWN for anything else
    std::string container; // the file's folder
    std::string name;      // the file's name; for dropped text set at the drop (setTemporaryFile)
    bool temporary;        // text that the layer writes to a file of its own at the drop
};

class IncomingDrag {
public:
    explicit IncomingDrag(const std::vector<IncomingItem>& items);
    ~IncomingDrag();
    IncomingDrag(const IncomingDrag&) = delete;
    IncomingDrag& operator=(const IncomingDrag&) = delete;

    PDRAGINFO info() const { return info_; }
    MRESULT over(HWND target, POINTL position, USHORT operation) {
        return target_.over(target, position, operation);
    }
    void leave() { target_.leave(); }
    bool acceptsDrop() const { return target_.acceptsDrop(); }
    // The file written for a temporary item; deleted when the target has finished with it.
    void setTemporaryFile(ULONG index, const std::string& container, const std::string& name);
    // Drops with `operation` (DO_COPY or DO_MOVE) when the target under the pointer accepted:
    // the target gets DM_DROP and the peer window keeps the conversation until its end.
    HWND drop(USHORT operation);

private:
    PDRAGINFO info_;
    DragTarget target_;
    std::vector<std::string> temporaryFiles_;
    bool handedOver_ = false;
};

} // namespace drg
