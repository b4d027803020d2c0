// Direct manipulation: drag information, drag items, string handles, the modal drag and the
// messages a drag sends. Drags leave and enter other programs as the desktop's standard drag and
// drop: an item with the DRM_OS2FILE mechanism is offered as the file container + source name,
// and files dropped from another program arrive as DRM_OS2FILE items, one per file.
#pragma once

#include "platform/Types.h"

// ---------------------------------------------------------------------------------------------
// Messages. DM_DRAGOVER: mp1 = drag information, mp2 = pointer position on the desktop (x low,
// y high); the reply is a drop indicator (low) and the default operation (high). DM_DROP:
// mp1 = drag information, which stays valid until the target frees it. DM_ENDCONVERSATION goes
// from the target to the item's hwndItem: mp1 = ulItemID, mp2 = DMFL_* flags.
inline constexpr ULONG DM_DRAGOVER = 0x0500;
inline constexpr ULONG DM_DRAGLEAVE = 0x0501;
inline constexpr ULONG DM_DROP = 0x0502;
inline constexpr ULONG DM_ENDCONVERSATION = 0x0503;

// Drop indicators (DM_DRAGOVER reply, low 16 bits).
inline constexpr USHORT DOR_NODROP = 0x0000;
inline constexpr USHORT DOR_DROP = 0x0001;
inline constexpr USHORT DOR_NODROPOP = 0x0002;  // not with this operation
inline constexpr USHORT DOR_NEVERDROP = 0x0003; // not at all during this drag

// Operations: the user's choice in DRAGINFO::usOperation, the target's default in the reply.
// DO_DEFAULT: no modifier held; Ctrl gives DO_COPY, Shift DO_MOVE.
inline constexpr USHORT DO_COPY = 0x0001;
inline constexpr USHORT DO_MOVE = 0x0002;
inline constexpr USHORT DO_LINK = 0x0004;
inline constexpr USHORT DO_DEFAULT = 0x0100;

// Operations an item supports (DRAGITEM::fsSupportedOps).
inline constexpr USHORT DO_COPYABLE = 0x0001;
inline constexpr USHORT DO_MOVEABLE = 0x0002;
inline constexpr USHORT DO_LINKABLE = 0x0004;

// DM_ENDCONVERSATION flags.
inline constexpr ULONG DMFL_TARGETSUCCESSFUL = 0x0001;
inline constexpr ULONG DMFL_TARGETFAIL = 0x0002;

// Drag image kinds (DRAGIMAGE::fl).
inline constexpr ULONG DRG_ICON = 0x0001;
inline constexpr ULONG DRG_BITMAP = 0x0002;
// This layer's own kind: a small tile of text. hImage is a string handle of the text,
// sizlStretch.cx the tile's colour and sizlStretch.cy the text's, both 0xRRGGBB.
inline constexpr ULONG DRG_TEXTTILE = 0x0100;

// Type, mechanism and format words. An item's type string lists types separated by commas, the
// first being its true type; its rendering string reads "<mechanism,format>".
inline constexpr PCSZ DRT_TEXT = "Plain Text";
inline constexpr PCSZ DRT_UNKNOWN = "Unknown";
inline constexpr PCSZ DRM_OS2FILE = "DRM_OS2FILE";
inline constexpr PCSZ DRF_TEXT = "DRF_TEXT";
inline constexpr PCSZ DRF_OEMTEXT = "DRF_OEMTEXT";
inline constexpr PCSZ DRF_UNKNOWN = "DRF_UNKNOWN";

// ---------------------------------------------------------------------------------------------
// Records. Handles are 32 bits, so an item is 36 bytes and an image 24.
struct DRAGITEM {
    HWND hwndItem;          // the window that gets DM_ENDCONVERSATION for this item
    ULONG ulItemID;         // the source's own id, passed back in DM_ENDCONVERSATION
    HSTR hstrType;          // "type[,type...]"; the first is the true type
    HSTR hstrRMF;           // "<mechanism,format>"
    HSTR hstrContainerName; // a directory for DRM_OS2FILE, with or without a trailing '/'
    HSTR hstrSourceName;    // the file name inside the container
    HSTR hstrTargetName;    // the name suggested to the target
    SHORT cxOffset;         // of the item's image from the pointer, pels
    SHORT cyOffset;
    USHORT fsControl;
    USHORT fsSupportedOps; // DO_COPYABLE, DO_MOVEABLE, DO_LINKABLE
};
static_assert(sizeof(DRAGITEM) == 36, "drag items are 36 bytes");
using PDRAGITEM = DRAGITEM*;

struct SIZEL {
    LONG cx;
    LONG cy;
};

struct DRAGIMAGE {
    USHORT cb;         // 24
    USHORT cptl;       // points of a polygon image; 0 for an icon or bitmap
    LHANDLE hImage;    // pointer (DRG_ICON) or bitmap
    SIZEL sizlStretch; // 0, 0: no stretching
    ULONG fl;          // DRG_*
    SHORT cxOffset;    // of the image from the pointer, pels
    SHORT cyOffset;
};
static_assert(sizeof(DRAGIMAGE) == 24, "drag images are 24 bytes");
using PDRAGIMAGE = DRAGIMAGE*;

// The items follow the record; reach them with DrgQueryDragitemPtr.
struct DRAGINFO {
    ULONG cbDraginfo;   // bytes of the record and its items
    USHORT cbDragitem;  // sizeof(DRAGITEM)
    USHORT usOperation; // DO_DEFAULT, DO_COPY, DO_MOVE or DO_LINK; after a drop: what it did
    HWND hwndSource;    // the window the drag started from (0 for a drag from another program)
    SHORT xDrop;        // pointer position on the desktop at the last drag-over or the drop
    SHORT yDrop;
    USHORT cditem; // number of items
    USHORT usReserved;
};
using PDRAGINFO = DRAGINFO*;

// ---------------------------------------------------------------------------------------------
// String handles: 0 for a null string. Names are copied; a buffer gets at most cb - 1 bytes and
// a NUL; the result is the length copied.
HSTR DrgAddStrHandle(PCSZ string);
BOOL DrgDeleteStrHandle(HSTR hstr);
ULONG DrgQueryStrName(HSTR hstr, ULONG cb, PSZ buffer);
ULONG DrgQueryStrNameLen(HSTR hstr);

// Drag information lives until the source and, after a drop, the target have both freed it.
// Every item starts zeroed.
PDRAGINFO DrgAllocDraginfo(ULONG items);
BOOL DrgFreeDraginfo(PDRAGINFO info);
// Makes the record readable in the target; FALSE for a record that does not exist.
BOOL DrgAccessDraginfo(PDRAGINFO info);
// Deletes the string handles of every item.
BOOL DrgDeleteDraginfoStrHandles(PDRAGINFO info);
// Copies cb bytes (at most one item) of *item into item `index`.
BOOL DrgSetDragitem(PDRAGINFO info, const DRAGITEM* item, ULONG cb, ULONG index);
PDRAGITEM DrgQueryDragitemPtr(PDRAGINFO info, ULONG index);
ULONG DrgQueryDragitemCount(PDRAGINFO info);
// Whether the item's true type (the first of its type string) is `type`.
BOOL DrgVerifyTrueType(const DRAGITEM* item, PCSZ type);

// Runs the drag until the drag button (VK_ENDDRAG) or button 1 is released, or Esc cancels.
// Returns the window that accepted the drop, or NULLHANDLE when cancelled or dropped where
// nothing accepted; usOperation then holds the operation. A drop on another program counts as
// accepted once it has finished: the items' DM_ENDCONVERSATION is sent before DrgDrag returns.
HWND DrgDrag(HWND source, PDRAGINFO info, const DRAGIMAGE* images, ULONG imageCount, LONG vkTerminate,
             PVOID reserved);

// Sends a conversation message (DM_ENDCONVERSATION) to an item's window, also when that window
// stands for another program.
MRESULT DrgSendTransferMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
