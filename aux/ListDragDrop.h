// Direct manipulation on the notes list: a line dragged out as a plain-text file (copied, or moved,
// which deletes the note), and text files dropped on the list as new notes. Window thread only,
// called from the list box's subclass procedure.
#pragma once

#include "platform/drg/DragFile.h"
#include "platform/drg/Drg.h"
#include "platform/win/Win.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

class NoteListWindow;
class NoteRecord;

inline constexpr ULONG WMU_DROPPED = WM_USER + 1007; // a drop, processed after the source's drag call
inline constexpr ULONG IDS_DROP_SKIPPED = 36;        // "These dropped files were not made into notes:"
inline constexpr ULONG IDS_DROP_TITLE = 37;          // title of the two drop messages
inline constexpr ULONG IDS_DROP_TRUNCATED = 38;      // "These files were longer than a note can take..."
inline constexpr std::size_t DropPathLimit = 4095;   // longer names are refused, never cut
inline constexpr ULONG DragFileTimerId = 0x4D44;     // watches the files handed to other programs

class ListDragDrop {
public:
    explicit ListDragDrop(NoteListWindow& list);
    ~ListDragDrop();
    ListDragDrop(const ListDragDrop&) = delete;
    ListDragDrop& operator=(const ListDragDrop&) = delete;

    // WM_BEGINDRAG on the list box: drags the selected line's note out as a file.
    void BeginDrag();
    // DM_ENDCONVERSATION from the target of a drag out. The file stays for the target, which may
    // read or move it later; a move deletes the note once the file has left its directory.
    void EndConversation(MPARAM flags);
    // WM_TIMER with DragFileTimerId: carries out the moves whose files were taken and removes the
    // files whose time is up.
    void WatchOfferedFiles();
    // Note n is gone: a move still waiting for its file must not reach a later note n.
    void NoteRemoved(LONG n);
    // The answer to DM_DRAGOVER.
    MRESULT DragOver(PDRAGINFO info) const;
    // DM_DROP: the drop is taken in and processed at WMU_DROPPED, once the source's drag call
    // has returned.
    void Queue(PDRAGINFO info);
    // WMU_DROPPED: every plain-text item becomes a note, in order. A drag information that did not
    // arrive with a DM_DROP is ignored: any process of the user can post this message.
    void Dropped(PDRAGINFO info);
    // Drops taken in and not yet processed end as failures, so their sources clean up.
    void RefuseQueued();

    PDRAGINFO SourceDragInfo = nullptr; // the drag out, until its conversation ends
    PDRAGINFO DropDragInfo = nullptr;   // the drop being processed
    bool Dragging = false;              // inside DrgDrag
    LONG DragIndex = 0;                 // the note dragged out; 0 once moved, or when none
    std::string DragName;               // its file, relative to the program directory

private:
    // A file handed to another program, kept until it is taken or its time is up.
    struct OfferedFile {
        std::unique_ptr<drg::DragFile> file;
        LONG moveOf; // the note to delete once the file has left; NoNote for a copy
        std::chrono::steady_clock::time_point until;
    };

    void startDrag(NoteRecord& note);
    void dragReturned(HWND target);
    void keepOffered(LONG moveOf);
    void deleteMoved(LONG n);
    void freeSourceInfo();
    void repaintList();
    // One dropped item: whether it became a note. Its name goes to the lists to tell the user.
    bool dropItem(const DRAGITEM& item, USHORT operation);
    NoteRecord* createDroppedNote();
    void tellUser();
    // A drop that will not be processed: its items end as failures.
    void refuse(PDRAGINFO info);

    NoteListWindow& list_;
    std::unique_ptr<drg::DragFile> dragFile_; // the file of the drag out, until its conversation ends
    std::vector<OfferedFile> offered_;
    std::vector<std::string> skipped_, truncated_;
    std::vector<PDRAGINFO> queued_; // taken in at DM_DROP, not yet processed
    bool refused_ = false;          // the note limit refused the drop
};
