// The notes list: a sizeable frame whose client is filled by one list box with one line per note,
// in ascending order of note numbers. A line shows its note, runs any note command on it from the
// pop-up menu, drags its text out as a file, and takes dropped text files as new notes.
#pragma once

#include "aux/ListDragDrop.h"
#include "aux/NotesFilter.h"
#include "core/Framework.h"
#include "core/NotesListLink.h"

#include <memory>
#include <string>
#include <vector>

inline constexpr ULONG NoteListResourceId = 12000; // icon and accelerator table of the frame
inline constexpr ULONG NoteListBoxId = 200;
inline constexpr ULONG NoteListFilterId = 201; // the filter field above the list
inline constexpr LONG FilterTextLimit = 250;   // as the find dialog's search text
inline constexpr ULONG MENU_NOTELIST = 10;
inline constexpr ULONG WMU_FINDCLOSED = WM_USER + 1005; // posted by the find dialog when dismissed
inline constexpr LONG NoNote = 0;

class NoteListWindow final : public WindowObject, public NotesListLink {
public:
    NoteListWindow();
    // Builds the frame, places it, restores its stored state and shows it when it was visible.
    void Init();
    // Stores the state, then destroys the list box and the frame.
    void Done() override;
    void RegisterClass() override;
    MRESULT WindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) override;
    void CreateWindow() override;

    void AddNoteLine(LONG n, const std::string& text) override;
    void SetNoteLine(LONG n, const std::string& text) override;
    void RemoveNoteLine(LONG n) override;
    void SaveNotesListState() override;
    void PresentNotesList() override;
    void RefillNotesList() override;

    // The line of note n, -1 when it has none; the note of line i, NoNote when there is no line i.
    LONG LineOfNote(LONG n) const;
    LONG NoteOfLine(LONG i) const;
    // The note of the first selected line, NoNote when no line is selected.
    LONG SelectedNote() const;

    // Shows only the lines whose note holds the text in its headline or its text, case ignored;
    // the empty text shows every line. The filter field shows the text.
    void SetFilter(const std::string& text);
    const std::string& Filter() const { return filter_.Query(); }
    // The notes whose lines show, ascending.
    std::vector<LONG> ShownNotes() const;

    HWND PopupMenu = NULLHANDLE; // the context menu while it is loaded
    HWND ListBox = NULLHANDLE;
    HWND FilterField = NULLHANDLE;
    bool ShowState = false; // the visibility read from the profile at construction
    // The note that the open context menu, and the one command it may send, apply to.
    LONG MenuIndex = NoNote;
    std::unique_ptr<ListDragDrop> DragState;

private:
    void disableClose();
    void placeFrame();
    void restoreState();
    void fitListBox();
    void buttonPressed(MPARAM mp1, MPARAM mp2);
    MRESULT showPopupMenu(MPARAM position);
    void menuEnded(HWND menu);
    void command(MPARAM mp1, MPARAM mp2);
    void showSelectedNote();
    void findClosed(HWND dialog);
    void createFilterField();
    void filterTyped();
    void sendHidden();
    void key(MPARAM mp1, MPARAM mp2);
    std::string searchedText(std::size_t line) const;
    friend MRESULT NoteListBoxProc(HWND, ULONG, MPARAM, MPARAM);
    friend MRESULT NoteFilterFieldProc(HWND, ULONG, MPARAM, MPARAM);
    bool typeIntoFilter(MPARAM mp1, MPARAM mp2);

    // The note number of every line, ascending: lines are found by number, never by a position
    // computed from the note table, which may already hold a note that has no line yet.
    std::vector<LONG> lines_;
    NotesFilter filter_;
    bool settingFilter_ = false; // the field's own change notice is not a second filter
};

// The notes list window, null while the notes list is not in use.
NoteListWindow* TheNoteList();
// Creates the list if it does not exist, fills it with every note and renews the Show All Notes
// launcher.
void FillNotesList();
// Stores the list's state and disposes of it; nothing when there is none.
void DisposeNotesList();
// The procedures the list box and the filter field are subclassed with.
MRESULT NoteListBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT NoteFilterFieldProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
