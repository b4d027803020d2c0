/*
 * Presents what another program drags in as drag information whose items belong to the peer
 * window. The constructor builds the items, DragTarget talks to the windows under the pointer, and
 * drop passes the record and its temporary files to the peer window's conversation. Until that
 * handover the destructor cleans up both; afterwards it leaves them alone. Temporary files
 * therefore have to be set before drop.
 */
#include "platform/drg/IncomingDrag.h"

#include "platform/drg/DrgPrivate.h"

#include <atomic>
#include <cstdio>

namespace drg {
namespace {

// Shared by all incoming drags, because the peer window finds a conversation by item id alone.
std::atomic<ULONG> nextItemId{1};

std::string rendering(const IncomingItem& item) {
    return std::string("<") + DRM_OS2FILE + "," + (item.type == DRT_TEXT ? DRF_TEXT : DRF_UNKNOWN) + ">";
}

void replaceString(HSTR& hstr, const std::string& text) {
    DrgDeleteStrHandle(hstr);
    hstr = DrgAddStrHandle(text.c_str());
}

} // namespace

IncomingDrag::IncomingDrag(const std::vector<IncomingItem>& items)
    : info_(DrgAllocDraginfo(static_cast<ULONG>(items.size()))), target_(info_) {
    for (ULONG i = 0; i < items.size(); ++i) {
        const IncomingItem& item = items[i];
        DRAGITEM record{};
        record.hwndItem = peerWindow();
        record.ulItemID = nextItemId++;
        record.hstrType = DrgAddStrHandle(item.type.c_str());
        record.hstrRMF = DrgAddStrHandle(rendering(item).c_str());
        record.hstrContainerName = DrgAddStrHandle(item.container.c_str());
        record.hstrSourceName = DrgAddStrHandle(item.name.c_str());
        record.hstrTargetName = DrgAddStrHandle(item.name.c_str());
        record.fsSupportedOps = item.temporary ? DO_COPYABLE : DO_COPYABLE | DO_MOVEABLE;
        DrgSetDragitem(info_, &record, sizeof record, i);
    }
}

IncomingDrag::~IncomingDrag() {
    if (handedOver_) return;
    // DM_DRAGLEAVE carries info_, so it goes out before the strings and the record are released.
    target_.leave();
    for (const std::string& file : temporaryFiles_)
        std::remove(file.c_str());
    DrgDeleteDraginfoStrHandles(info_);
    DrgFreeDraginfo(info_);
}

void IncomingDrag::setTemporaryFile(ULONG index, const std::string& container, const std::string& name) {
    PDRAGITEM item = DrgQueryDragitemPtr(info_, index);
    if (!item) return;
    replaceString(item->hstrContainerName, container);
    replaceString(item->hstrSourceName, name);
    replaceString(item->hstrTargetName, name);
    temporaryFiles_.push_back(container + "/" + name);
}

HWND IncomingDrag::drop(USHORT operation) {
    if (!target_.acceptsDrop()) {
        target_.leave();
        return NULLHANDLE;
    }
    info_->usOperation = operation;
    handedOver_ = true;
    // Registered before DM_DROP is sent: a target may end the conversation while still handling
    // the drop, and an id not yet registered would be ignored.
    adoptConversation(info_, std::move(temporaryFiles_));
    return target_.drop();
}

} // namespace drg
