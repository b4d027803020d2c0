/*
 * Provides the window that stands for other programs and cleans up after drops that came from
 * them. adoptConversation files a drop under each of its item ids, and each DM_ENDCONVERSATION
 * that reaches the window strikes one id off. The last one deletes the temporary files, the string
 * handles and the conversation's reference to the record.
 */
#include "platform/drg/DrgPrivate.h"
#include "platform/win/Win.h"
#include "platform/win/WindowClass.h"

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace drg {
namespace {

constexpr PCSZ kPeerClass = "#DragPeer";

struct Conversation {
    PDRAGINFO info;
    std::set<ULONG> openItems;
    std::vector<std::string> temporaryFiles;
};

std::mutex conversationsLock;
// The items of one drop share a single Conversation, so its entries go one by one while the others
// keep it alive.
std::map<ULONG, std::shared_ptr<Conversation>> conversations; // by item id

void close(const Conversation& conversation) {
    for (const std::string& file : conversation.temporaryFiles)
        std::remove(file.c_str());
    // The strings go first, since they are found through the record and the free may be the last
    // one.
    DrgDeleteDraginfoStrHandles(conversation.info);
    DrgFreeDraginfo(conversation.info);
}

// DM_ENDCONVERSATION for one item dropped from another program.
void endConversation(ULONG itemId) {
    std::shared_ptr<Conversation> conversation;
    {
        std::lock_guard lock(conversationsLock);
        const auto it = conversations.find(itemId);
        // An unknown id, or one that has already ended, changes nothing.
        if (it == conversations.end()) return;
        conversation = it->second;
        conversations.erase(it);
        conversation->openItems.erase(itemId);
        // With items 7 and 8 open, the end of 7 leaves {8} and returns here; the end of 8 empties
        // the set and leads to close.
        if (!conversation->openItems.empty()) return;
    }
    // Runs after the lock is dropped, so file removal does not hold up other conversations; the
    // local pointer keeps the data alive without its map entry.
    close(*conversation);
}

MRESULT peerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case DM_ENDCONVERSATION: endConversation(ULONGFROMMP(mp1)); return 0;
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

} // namespace

HWND peerWindow() {
    // Made again when the queue it lived on has gone.
    static HWND peer = NULLHANDLE;
    if (peer && WinIsWindow(NULLHANDLE, peer)) return peer;
    WinRegisterSystemClass(kPeerClass, peerProc, 0, 0);
    peer = WinCreateWindow(HWND_OBJECT, kPeerClass, "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_BOTTOM, 0, nullptr,
                           nullptr);
    return peer;
}

void adoptConversation(PDRAGINFO info, std::vector<std::string> temporaryFiles) {
    auto conversation = std::make_shared<Conversation>(Conversation{info, {}, std::move(temporaryFiles)});
    std::lock_guard lock(conversationsLock);
    for (ULONG i = 0; i < info->cditem; ++i) {
        const ULONG id = DrgQueryDragitemPtr(info, i)->ulItemID;
        conversation->openItems.insert(id);
        conversations[id] = conversation;
    }
}

} // namespace drg
