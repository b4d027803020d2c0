#include "aux/ListDragDrop.h"

#include "aux/NoteListWindow.h"
#include "core/Globals.h"
#include "core/Locks.h"
#include "core/NoteTable.h"
#include "core/Strings.h"
#include "note/NoteAppearance.h"
#include "note/NoteCommands.h"
#include "note/NoteIds.h"
#include "note/NoteWindow.h"
#include "platform/Pm.h"
#include "store/NoteStore.h"
#include "store/Settings.h"
#include "store/TextStores.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr USHORT DragItemId = 1;
constexpr PCSZ DragRendering = "<DRM_OS2FILE,DRF_OEMTEXT>";

const MRESULT NoDrop = MRFROM2SHORT(DOR_NODROP, 0);

// How often the files handed to other programs are looked at, and how long they are kept.
constexpr ULONG OfferedWatchMs = 250;
constexpr auto OfferedKeep = std::chrono::minutes(3);

ULONG rgbOf(HWND editor, ULONG presParam, const RGBColor& standard) {
    RGBColor colour = standard;
    WinQueryPresParam(editor, presParam, 0, nullptr, sizeof colour, &colour, 0);
    return (ULONG{colour.red} << 16) | (ULONG{colour.green} << 8) | colour.blue;
}

// The drag image's colours: the note's own.
SIZEL tileColours(const NoteRecord& note) {
    return {static_cast<LONG>(rgbOf(note.EditWindow, PP_BACKGROUNDCOLOR, StandardBack)),
            static_cast<LONG>(rgbOf(note.EditWindow, PP_FOREGROUNDCOLOR, StandardText))};
}

// The whole name behind a string handle; false when it is longer than a path may be here.
bool wholeName(HSTR hstr, std::string& name) {
    const ULONG length = DrgQueryStrNameLen(hstr);
    if (length > DropPathLimit) return false;
    // One byte more than the name for the terminating NUL, which the resize to the returned length
    // drops.
    name.assign(length + 1, '\0');
    name.resize(DrgQueryStrName(hstr, length + 1, name.data()));
    return true;
}

// Container and source name joined; empty when a name is missing or too long, never cut.
std::string droppedPath(const DRAGITEM& item) {
    std::string container, source;
    // The 1 stands for the joining slash: a container of 4000 bytes and a name of 94 make exactly
    // 4095 and pass, a name of 95 is refused. The slash is counted even when the container already
    // ends in one.
    if (!wholeName(item.hstrContainerName, container) || !wholeName(item.hstrSourceName, source) ||
        source.empty() || container.size() + source.size() + 1 > DropPathLimit)
        return {};
    if (container.empty() || container.back() != '/') container.push_back('/');
    return container + source;
}

std::string displayName(const DRAGITEM& item, const std::string& path) {
    if (!path.empty()) return path;
    std::string source;
    // The result can be ignored: a name that is too long leaves source empty, and the item is then
    // listed as "?".
    wholeName(item.hstrSourceName, source);
    return source.empty() ? std::string("?") : source;
}

bool readableFile(const std::string& path) {
    return RegularFileExists(path) && ::access(path.c_str(), R_OK) == 0;
}

void showMessage(ULONG text, ULONG title, const std::vector<std::string>& names, ULONG style) {
    std::string message = LoadResString(text);
    for (const std::string& name : names)
        message += "\n" + name;
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, message.c_str(), LoadResString(title).c_str(), 0, style);
}

} // namespace

ListDragDrop::ListDragDrop(NoteListWindow& list) : list_(list) {
    // What a process that ended during a drag left for its target.
    drg::SweepDragFiles();
}

ListDragDrop::~ListDragDrop() {
    if (!offered_.empty()) WinStopTimer(AnchorBlock, list_.ListBox, DragFileTimerId);
    if (SourceDragInfo) freeSourceInfo();
}

void ListDragDrop::BeginDrag() {
    // One conversation at a time: the target of the last one may still be busy with it.
    if (Dragging || SourceDragInfo) return;
    if (NoteRecord* note = GetNote(list_.SelectedNote())) startDrag(*note);
}

void ListDragDrop::startDrag(NoteRecord& note) {
    DragIndex = note.NoteNumber;
    DragName = NoteName(note);
    SaveNote(note);
    // The whole text, also beyond what the profile store can hold; an empty note offers nothing.
    const std::string text = ExportEditorText(note.EditWindow, MLFIE_CFTEXT);
    if (!text.empty()) dragFile_ = drg::DragFile::create(DragName, text);
    if (!dragFile_) {
        if (!text.empty())
            std::fprintf(stderr, "memoleaf: no file could be made to drag %s out\n", DragName.c_str());
        DragIndex = NoNote;
        return;
    }
    SourceDragInfo = DrgAllocDraginfo(1);
    DRAGITEM item{};
    item.hwndItem = list_.ListBox;
    item.ulItemID = DragItemId;
    item.hstrType = DrgAddStrHandle(DRT_TEXT);
    item.hstrRMF = DrgAddStrHandle(DragRendering);
    item.hstrContainerName = DrgAddStrHandle((dragFile_->directory() + "/").c_str());
    item.hstrSourceName = DrgAddStrHandle(DragName.c_str());
    item.hstrTargetName = DrgAddStrHandle(DragName.c_str());
    // The layer offers the move only when the user asks for one with the move key.
    item.fsSupportedOps = DO_COPYABLE | DO_MOVEABLE;
    DrgSetDragitem(SourceDragInfo, &item, sizeof item, 0);
    const HSTR headline = DrgAddStrHandle(NoteHeadline(note).c_str());
    const DRAGIMAGE image{sizeof(DRAGIMAGE), 0, headline, tileColours(note), DRG_TEXTTILE, 0, 0};
    Dragging = true;
    const HWND target = DrgDrag(list_.ListBox, SourceDragInfo, &image, 1, VK_ENDDRAG, nullptr);
    Dragging = false;
    DrgDeleteStrHandle(headline);
    dragReturned(target);
}

// A drop on another program ends with its DM_ENDCONVERSATION, which says how it went.
void ListDragDrop::dragReturned(HWND target) {
    if (target || !SourceDragInfo) return;
    dragFile_.reset();
    freeSourceInfo();
    DragIndex = NoNote;
    repaintList();
}

void ListDragDrop::EndConversation(MPARAM flags) {
    if (!SourceDragInfo) return;
    const ULONG result = ULONGFROMMP(flags);
    const bool succeeded = (result & DMFL_TARGETSUCCESSFUL) && !(result & DMFL_TARGETFAIL);
    const bool move = SourceDragInfo->usOperation == DO_MOVE;
    if (dragFile_) keepOffered(succeeded && move ? DragIndex : NoNote);
    DragIndex = NoNote;
    freeSourceInfo();
}

// File managers confirm a drop at once and copy or move the file afterwards, so it stays. A
// move deletes the note only once the file has really left: a target that failed, declined,
// copied instead or never came leaves the note alone.
void ListDragDrop::keepOffered(LONG moveOf) {
    if (moveOf != NoNote && dragFile_->left()) {
        dragFile_.reset();
        deleteMoved(moveOf);
        return;
    }
    if (offered_.empty()) WinStartTimer(AnchorBlock, list_.ListBox, DragFileTimerId, OfferedWatchMs);
    offered_.push_back({std::move(dragFile_), moveOf, std::chrono::steady_clock::now() + OfferedKeep});
}

void ListDragDrop::WatchOfferedFiles() {
    const auto now = std::chrono::steady_clock::now();
    std::vector<LONG> moved;
    std::erase_if(offered_, [&](const OfferedFile& offered) {
        if (offered.moveOf != NoNote && offered.file->left()) {
            moved.push_back(offered.moveOf);
            return true;
        }
        return now >= offered.until;
    });
    if (offered_.empty()) WinStopTimer(AnchorBlock, list_.ListBox, DragFileTimerId);
    for (const LONG n : moved)
        deleteMoved(n);
}

void ListDragDrop::NoteRemoved(LONG n) {
    if (DragIndex == n) DragIndex = NoNote;
    for (OfferedFile& offered : offered_)
        if (offered.moveOf == n) offered.moveOf = NoNote;
}

// Through the note's own Close & Delete, with whatever it asks first.
void ListDragDrop::deleteMoved(LONG n) {
    if (const NoteRecord* note = GetNote(n))
        WinPostMsg(note->FrameWindow, WM_COMMAND, MPFROMSHORT(IDM_CLOSE), 0);
}

// The string handles are found through the drag information, so they have to be deleted before it
// is freed.
void ListDragDrop::freeSourceInfo() {
    DrgDeleteDraginfoStrHandles(SourceDragInfo);
    DrgFreeDraginfo(SourceDragInfo);
    SourceDragInfo = nullptr;
    Dragging = false;
}

void ListDragDrop::repaintList() {
    WinInvalidateRect(list_.ClientWindow, nullptr, TRUE);
    WinUpdateWindow(list_.ClientWindow);
}

MRESULT ListDragDrop::DragOver(PDRAGINFO info) const {
    if (Dragging || !DrgAccessDraginfo(info)) return NoDrop;
    const ULONG count = DrgQueryDragitemCount(info);
    // One plain-text item is enough to accept the drop. Of three items with only the second as
    // text, the drop is taken, and dropItem later lists the other two as skipped.
    for (ULONG i = 0; i < count; ++i)
        if (DrgVerifyTrueType(DrgQueryDragitemPtr(info, i), DRT_TEXT)) return MRFROM2SHORT(DOR_DROP, DO_COPY);
    return NoDrop;
}

void ListDragDrop::Queue(PDRAGINFO info) {
    // Entered before the message is posted, because Dropped accepts only pointers it finds in this
    // list.
    queued_.push_back(info);
    WinPostMsg(list_.ListBox, WMU_DROPPED, MPFROMP(info), 0);
}

void ListDragDrop::Dropped(PDRAGINFO info) {
    // Compares pointer values without reading through them, so an unknown pointer is turned away
    // before it is used. Erasing the entry makes a second message with the same pointer do
    // nothing.
    const auto queued = std::find(queued_.begin(), queued_.end(), info);
    if (queued == queued_.end()) return;
    queued_.erase(queued);
    if (!DrgAccessDraginfo(info)) return;
    DropDragInfo = info;
    const USHORT operation = info->usOperation;
    const ULONG count = DrgQueryDragitemCount(info);
    for (ULONG i = 0; i < count; ++i) {
        // The source may release the item's names at its end of the conversation.
        const DRAGITEM item = *DrgQueryDragitemPtr(info, i);
        // Once the note limit has refused an item, the rest fail without being tried, but each
        // still gets its answer. If the third of five items hits the limit, two are reported as
        // successful and three as failed.
        const bool made = !refused_ && dropItem(item, operation);
        DrgSendTransferMsg(item.hwndItem, DM_ENDCONVERSATION, MPFROMULONG(item.ulItemID),
                           MPFROMULONG(made ? DMFL_TARGETSUCCESSFUL : DMFL_TARGETFAIL));
    }
    DrgFreeDraginfo(info);
    DropDragInfo = nullptr;
    tellUser();
}

void ListDragDrop::RefuseQueued() {
    // The list is emptied first, so a WMU_DROPPED still waiting in the message queue no longer
    // finds its entry.
    for (PDRAGINFO info : std::exchange(queued_, {}))
        refuse(info);
}

void ListDragDrop::refuse(PDRAGINFO info) {
    if (!DrgAccessDraginfo(info)) return;
    const ULONG count = DrgQueryDragitemCount(info);
    for (ULONG i = 0; i < count; ++i) {
        const DRAGITEM item = *DrgQueryDragitemPtr(info, i);
        DrgSendTransferMsg(item.hwndItem, DM_ENDCONVERSATION, MPFROMULONG(item.ulItemID),
                           MPFROMULONG(DMFL_TARGETFAIL));
    }
    DrgFreeDraginfo(info);
}

bool ListDragDrop::dropItem(const DRAGITEM& item, USHORT operation) {
    const std::string path = droppedPath(item);
    if (!DrgVerifyTrueType(&item, DRT_TEXT) || path.empty() || !readableFile(path)) {
        skipped_.push_back(displayName(item, path));
        return false;
    }
    RequestMutexServingHandOvers(NotesMutex);
    NoteRecord* note = createDroppedNote();
    if (!note) {
        DosReleaseMutexSem(NotesMutex);
        return false;
    }
    const ImportResult imported = ImportTextFile(*note, path);
    if (imported == ImportResult::Failed) {
        DeleteNote(*note);
        DosReleaseMutexSem(NotesMutex);
        skipped_.push_back(path);
        return false;
    }
    note->markTextChanged();
    SaveNote(*note);
    const bool saved = !note->TextChanged();
    UpdateTitle(*note);
    UpdateListEntry(*note);
    ShowNote(*note);
    if (imported == ImportResult::Truncated) truncated_.push_back(path);
    // The source goes only once its whole text is safely in the note.
    if (operation == DO_MOVE && imported == ImportResult::Imported && saved) std::remove(path.c_str());
    DosReleaseMutexSem(NotesMutex);
    return true;
}

// The note with the lowest free number, listed; null when the limit of notes is reached.
NoteRecord* ListDragDrop::createDroppedNote() {
    if (NoteCount >= NoteNumberLimit) {
        refused_ = true;
        return nullptr;
    }
    const LONG n = Notes.lowestFreeNumber();
    NoteRecord* note = MakeObject<NoteWindow>(n);
    list_.AddNoteLine(n, NoteName(n));
    return note;
}

// Once per drop, after the conversation has ended: the source is not kept waiting by a box.
void ListDragDrop::tellUser() {
    // The results are taken out of the members before any box appears, because a message box
    // dispatches messages and another drop may be processed meanwhile, filling the same members
    // again.
    const bool refused = std::exchange(refused_, false);
    const std::vector<std::string> skipped = std::move(skipped_), truncated = std::move(truncated_);
    skipped_.clear();
    truncated_.clear();
    if (refused) showMessage(IDS_TOO_MANY, IDS_TOO_MANY_TITLE, {}, MB_OK | MB_WARNING | MB_MOVEABLE);
    if (!skipped.empty())
        showMessage(IDS_DROP_SKIPPED, IDS_DROP_TITLE, skipped, MB_OK | MB_WARNING | MB_MOVEABLE);
    if (!truncated.empty())
        showMessage(IDS_DROP_TRUNCATED, IDS_DROP_TITLE, truncated, MB_OK | MB_INFORMATION | MB_MOVEABLE);
}
