// Private to the drag-and-drop service: where each internal function lives.
#pragma once

#include "platform/drg/Drg.h"

#include <string>
#include <vector>

namespace drg {

// DragInfo.cpp
// A target about to receive DM_DROP takes its own reference; it gives it up with DrgFreeDraginfo.
bool addReference(PDRAGINFO info);
bool isLive(PDRAGINFO info);
std::string queryString(HSTR hstr);

// PeerWindow.cpp
// The window that stands for other programs: hwndItem of items dropped from them, and what
// DrgDrag returns after a drop on one of them.
HWND peerWindow();
// Hands a drop from another program to the peer window: when every item's DM_ENDCONVERSATION
// has arrived it deletes the temporary files, the string handles and its reference.
void adoptConversation(PDRAGINFO info, std::vector<std::string> temporaryFiles);

} // namespace drg
