/*
 * Runs a drag that starts in this process and settles its result. DrgDrag checks its arguments,
 * admits one drag at a time and hands a session to the installed backend, which reports moves and
 * the drop to it. A drop on a window of ours gives that window as the result; a drop on another
 * program is recorded and completed in finish, which tells the items' windows how it ended.
 */
#include "platform/drg/DragBackend.h"
#include "platform/drg/DrgPrivate.h"
#include "platform/win/Win.h"

#include <atomic>
#include <utility>

namespace drg {
namespace {

std::atomic<DragBackend*> installedBackend{nullptr};
std::atomic<bool> dragging{false};

bool offersFile(const DRAGITEM& item) {
    // A substring test, so the mechanism counts wherever it stands in the rendering string.
    return queryString(item.hstrRMF).find(DRM_OS2FILE) != std::string::npos;
}

std::string joinPath(std::string container, const std::string& name) {
    // "/a" and "/a/" with "b" both give "/a/b"; an empty container gives the name alone.
    if (!container.empty() && container.back() != '/') container.push_back('/');
    return container + name;
}

} // namespace

void setDragBackend(DragBackend* backend) {
    installedBackend.store(backend);
}

DragSession::DragSession(HWND source, PDRAGINFO info, const DRAGIMAGE* images, ULONG imageCount)
    : source_(source), info_(info), target_(info) {
    // Stops at the first text tile; a null image array leaves the tile unset.
    for (ULONG i = 0; images && i < imageCount && !tile_; ++i) {
        const DRAGIMAGE& image = images[i];
        if (image.fl & DRG_TEXTTILE)
            tile_ = DragTile{queryString(static_cast<HSTR>(image.hImage)),
                             static_cast<ULONG>(image.sizlStretch.cx) & 0xFFFFFF,
                             static_cast<ULONG>(image.sizlStretch.cy) & 0xFFFFFF};
    }
}

std::vector<std::string> DragSession::offeredFiles() const {
    std::vector<std::string> files;
    for (ULONG i = 0; i < info_->cditem; ++i) {
        const DRAGITEM& item = *DrgQueryDragitemPtr(info_, i);
        if (offersFile(item))
            files.push_back(joinPath(queryString(item.hstrContainerName), queryString(item.hstrSourceName)));
    }
    return files;
}

USHORT DragSession::supportedOperations() const {
    // Starts at 7 and keeps the bits all items share: items with 3 and 1 give 1. With no items it
    // stays 7.
    USHORT operations = DO_COPYABLE | DO_MOVEABLE | DO_LINKABLE;
    for (ULONG i = 0; i < info_->cditem; ++i)
        operations &= DrgQueryDragitemPtr(info_, i)->fsSupportedOps;
    return operations;
}

void DragSession::droppedOutside(USHORT operation, bool succeeded) {
    // Ends the conversation with any window of ours still under the pointer before the outside
    // drop is recorded.
    target_.leave();
    info_->usOperation = operation;
    outside_ = true;
    succeeded_ = succeeded;
}

HWND DragSession::finish() {
    if (!outside_) return result_;
    // The source may free the drag information at its first DM_ENDCONVERSATION.
    std::vector<std::pair<HWND, ULONG>> ends;
    for (ULONG i = 0; i < info_->cditem; ++i) {
        const DRAGITEM& item = *DrgQueryDragitemPtr(info_, i);
        ends.emplace_back(item.hwndItem, item.ulItemID);
    }
    const HWND peer = peerWindow();
    const ULONG flags = succeeded_ ? DMFL_TARGETSUCCESSFUL : DMFL_TARGETFAIL;
    for (const auto& [hwnd, id] : ends) {
        WinSendMsg(hwnd, DM_ENDCONVERSATION, MPFROMULONG(id), MPFROMULONG(flags));
    }
    return peer;
}

} // namespace drg

HWND DrgDrag(HWND source, PDRAGINFO info, const DRAGIMAGE* images, ULONG imageCount, LONG, PVOID) {
    if (!drg::isLive(info) || !WinIsWindow(NULLHANDLE, source)) return NULLHANDLE;
    // exchange tests and sets in one step, so two threads cannot both get in; every path past this
    // point must clear the flag.
    if (drg::dragging.exchange(true)) return NULLHANDLE; // one drag at a time, as the pointer is one
    info->hwndSource = source;
    info->usOperation = DO_DEFAULT;
    drg::DragSession session(source, info, images, imageCount);
    if (drg::DragBackend* backend = drg::installedBackend.load())
        backend->run(session);
    else
        session.cancelled();
    // Cleared before finish sends its messages, so a window handling DM_ENDCONVERSATION is not
    // refused a new drag by this flag.
    drg::dragging.store(false);
    return session.finish();
}

MRESULT DrgSendTransferMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return WinSendMsg(hwnd, msg, mp1, mp2);
}
