// Direct manipulation on the notes list: a line dragged out as a plain-text file (copied, or moved,
// which deletes the note), and text files dropped on the list as new notes. Window thread only,
// called from the list box's subclass procedure.
#pragma once

#include "platform/drg/Drg.h"
#include "platform/win/Win.h"

#include <string>
#include <vector>

class NoteListWindow;
class NoteRecord;

inline constexpr ULONG WMU_DROPPED = WM_USER + 1007; // a drop, processed after the source's drag call
inline constexpr ULONG IDS_DROP_SKIPPED = 36;        // "These dropped files were not made into notes:"
inline constexpr ULONG IDS_DROP_TITLE = 37;          // title of the two drop messages
inline constexpr ULONG IDS_DROP_TRUNCATED = 38;      // "These files were longer than a note can take..."
inline constexpr std::size_t DropPathLimit = 4095;   // longer names are refused, never cut

class ListDragDrop {
public:
    explicit ListDragDrop(NoteListWindow& list) : list_(list) {}
    ~ListDragDrop();
    ListDragDrop(const ListDragDrop&) = delete;
    ListDragDrop& operator=(const ListDragDrop&) = delete;

    // WM_BEGINDRAG on the list box: drags the selected line's note out as a file.
    void BeginDrag();
    // DM_ENDCONVERSATION from the target of a drag out.
    void EndConversation(MPARAM flags);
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
    void startDrag(NoteRecord& note);
    void dragReturned(HWND target);
    void endDrag(bool targetSucceeded);
    void removeDragFile();
    void freeSourceInfo();
    void repaintList();
    // One dropped item: whether it became a note. Its name goes to the lists to tell the user.
    bool dropItem(const DRAGITEM& item, USHORT operation);
    NoteRecord* createDroppedNote();
    void tellUser();
    // A drop that will not be processed: its items end as failures.
    void refuse(PDRAGINFO info);

    NoteListWindow& list_;
    bool written_ = false;   // the drag file holds the note's whole text
    bool succeeded_ = false; // the target reported success for the drag out
    std::vector<std::string> skipped_, truncated_;
    std::vector<PDRAGINFO> queued_; // taken in at DM_DROP, not yet processed
    bool refused_ = false;          // the note limit refused the drop
};
