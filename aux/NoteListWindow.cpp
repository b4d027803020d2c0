/*
 * Keeps a window with one line per note, narrowed by a filter field above the list box. A line's
 * position in lines_, which holds the note numbers in ascending order, is also its index in the
 * list box and in filter_, so the three are changed together. What filter_ hides is handed to the
 * box as flags by sendHidden. Two subclass procedures see the controls' messages first: drags go
 * to DragState, typed characters to the filter, the rest on to the controls. The pop-up menu's
 * commands are posted to the note remembered in MenuIndex. FillNotesList builds the window when
 * there is none and fills it.
 */
#include "aux/NoteListWindow.h"

#include "aux/ShowAllNotesWindow.h"
#include "core/Globals.h"
#include "core/NoteTable.h"
#include "core/ProfileRoutines.h"
#include "core/Strings.h"
#include "note/AppearanceMenu.h"
#include "note/NoteAppearance.h"
#include "note/NoteIds.h"
#include "note/NoteWindow.h"
#include "platform/Pm.h"
#include "platform/gpi/Gpi.h"
#include "platform/text/Utf8.h"
#include "store/TextStores.h"

#include <algorithm>
#include <utility>

namespace {

constexpr PCSZ ListClass = "NoteListWindow";
constexpr ULONG ListFrameFlags =
    FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_HIDEMAX | FCF_TASKLIST | FCF_ICON | FCF_ACCELTABLE;
constexpr ULONG PopupOptions =
    PU_HCONSTRAIN | PU_VCONSTRAIN | PU_MOUSEBUTTON1 | PU_MOUSEBUTTON2 | PU_KEYBOARD;
constexpr PCSZ PosKey = "NoteListPos";
constexpr PCSZ ShowStateKey = "NotesListShowState";
constexpr PCSZ FontKey = "NoteListFont";
constexpr PCSZ ColorKey = "NoteListColor";

// Set when the controls are subclassed; the replacement procedures end in these for whatever they
// do not consume.
PFNWP OldListBoxProc = nullptr;
PFNWP OldFilterFieldProc = nullptr;
constexpr LONG FilterMargin = 8; // the field's frame and margins around one line of text

// A control's parent is the client, whose QWL_USER pointer leads to its window object. The result
// is null when there is no object or it is of another class, so callers check it.
NoteListWindow* listOfBox(HWND box) {
    auto* object = static_cast<WindowObject*>(WinQueryWindowPtr(WinQueryWindow(box, QW_PARENT), QWL_USER));
    return dynamic_cast<NoteListWindow*>(object);
}

// Mouse positions travel as unsigned 16-bit halves of a message parameter. The cast brings the
// sign back: 0xFFFF is -1, not 65535.
LONG coordinate(USHORT value) {
    return static_cast<SHORT>(value);
}

// QPF_NOINHERIT limits the query to a colour set on the box itself. With none set nothing is
// written, and a colour stored earlier stays in the profile.
void storeListColor(HWND box) {
    RGBColor color{};
    if (WinQueryPresParam(box, PP_BACKGROUNDCOLOR, 0, nullptr, sizeof color, &color, QPF_NOINHERIT) ==
        sizeof color)
        PrfWriteProfileData(Profile, GlobalApp, ColorKey, &color, sizeof color);
}

// A stored value that has not exactly the size of an RGBColor is ignored, and the box keeps the
// colour it has.
void restoreListColor(HWND box) {
    ULONG size = 0;
    RGBColor color{};
    if (!PrfQueryProfileSize(Profile, GlobalApp, ColorKey, &size) || size != sizeof color) return;
    if (PrfQueryProfileData(Profile, GlobalApp, ColorKey, &color, &size) && size == sizeof color)
        WinSetPresParam(box, PP_BACKGROUNDCOLOR, sizeof color, &color);
}

// A font or colour dropped on the list is kept at once, not only when the program ends.
void presParamChanged(HWND box, ULONG id) {
    if (id == PP_FONTNAMESIZE) SaveFontParam(Profile, box, GlobalApp, FontKey);
    if (id == PP_BACKGROUNDCOLOR) storeListColor(box);
}

// The field is a sibling of the list box under the same client, so the same lookup serves both.
NoteListWindow* listOfField(HWND field) {
    return listOfBox(field);
}

// True for the press of a virtual key only: releases and plain characters are refused.
bool keyDown(MPARAM mp1, USHORT vk) {
    const USHORT flags = SHORT1FROMMP(mp1);
    return (flags & KC_VIRTUALKEY) && !(flags & KC_KEYUP) && vk != 0;
}

// One line of the field's font.
LONG filterHeight(HWND field) {
    // "Ag" has both an ascender and a descender, so its box spans the line. A height of 16 gives
    // 24 with the margin; a box left at zeros still gives 10 + 8 = 18.
    const HPS ps = WinGetPS(field);
    POINTL box[TXTBOX_COUNT]{};
    GpiQueryTextBox(ps, 2, "Ag", TXTBOX_COUNT, box);
    WinReleasePS(ps);
    return std::max<LONG>(box[TXTBOX_TOPLEFT].y - box[TXTBOX_BOTTOMLEFT].y, 10) + FilterMargin;
}

} // namespace

// The filter asks for a line's text by index through this callback. It captures this object, and
// it finds the right note only while lines_ is up to date, so additions reach lines_ before
// filter_ hears of them.
NoteListWindow::NoteListWindow() : filter_([this](std::size_t line) { return searchedText(line); }) {}

NoteListWindow* TheNoteList() {
    return dynamic_cast<NoteListWindow*>(NoteListWindowObject);
}

// The resource fields are set before the base class builds the window. placeFrame comes before
// restoreState, so that a saved position can replace the default one, and the frame is shown last,
// already in its place.
void NoteListWindow::Init() {
    const std::string title = LoadResString(IDS_NOTELIST_TITLE);
    ResourceId = NoteListResourceId;
    ResourceModule = LanguageModule;
    WindowObject::Init(title.c_str(), ListClass, ListFrameFlags);
    MenuIndex = NoNote;
    disableClose();
    placeFrame();
    restoreState();
    if (ShowState) WinShowWindow(FrameWindow, TRUE);
}

void NoteListWindow::Done() {
    if (PopupMenu) WinDestroyWindow(std::exchange(PopupMenu, NULLHANDLE));
    // Drops still queued end as failures: their sources remove their temporary files.
    DragState->RefuseQueued();
    // Goes while the list box still exists, because its destructor may stop a timer on that
    // window. From here on NoteListBoxProc finds no drag state and skips its drag handling.
    DragState.reset();
    // Reads position, visibility, font and colour from the live windows, so it must come before
    // they are destroyed.
    SaveNotesListState();
    WinDestroyWindow(FilterField);
    WinDestroyWindow(ListBox);
    WindowObject::Done();
}

void NoteListWindow::RegisterClass() {
    WinRegisterClass(AnchorBlock, ClassName, CommonWindowProc, CS_SIZEREDRAW | CS_MOVENOTIFY, 4);
}

void NoteListWindow::CreateWindow() {
    DragState = std::make_unique<ListDragDrop>(*this);
    SWP client{};
    WinQueryWindowPos(ClientWindow, &client);
    ListBox = WinCreateWindow(ClientWindow, WC_LISTBOX, "", WS_VISIBLE | LS_NOADJUSTPOS, 0, 0, client.cx,
                              client.cy, ClientWindow, HWND_TOP, NoteListBoxId, nullptr, nullptr);
    // The list box takes the focus whenever the list does (WM_SETFOCUS), not now: built at start
    // the list leaves the focus in the note the user is about to type in.
    OldListBoxProc = WinSubclassWindow(ListBox, NoteListBoxProc);
    createFilterField();
    // Needs both controls: the field's font decides how much height is left for the box.
    fitListBox();
}

void NoteListWindow::createFilterField() {
    FilterField = WinCreateWindow(ClientWindow, WC_ENTRYFIELD, "", WS_VISIBLE | ES_AUTOSCROLL | ES_MARGIN, 0,
                                  0, 0, 0, ClientWindow, HWND_TOP, NoteListFilterId, nullptr, nullptr);
    WinSendMsg(FilterField, EM_SETTEXTLIMIT, MPFROMSHORT(FilterTextLimit), 0);
    OldFilterFieldProc = WinSubclassWindow(FilterField, NoteFilterFieldProc);
}

void NoteListWindow::disableClose() {
    const HWND sysMenu = WinWindowFromID(FrameWindow, FID_SYSMENU);
    // The TRUE makes the search include submenus, since Close sits in the system menu's pull-down.
    WinSendMsg(sysMenu, MM_SETITEMATTR, MPFROM2SHORT(SC_CLOSE, TRUE),
               MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED));
}

// At the bottom of the work area, so that no panel covers it; its size is the desktop's share.
void NoteListWindow::placeFrame() {
    // On a desktop of 1920 by 1080 with the work area's left edge at 0, the frame starts at x =
    // 321 and is 640 wide and 180 high. Window coordinates count upwards, so yBottom is the lower
    // edge.
    RECTL free{};
    WinQueryDesktopWorkArea(HWND_DESKTOP, &free);
    WinSetWindowPos(FrameWindow, HWND_TOP, free.xLeft + DesktopWidth / 6 + 1, free.yBottom, DesktopWidth / 3,
                    DesktopHeight / 6, SWP_SIZE | SWP_MOVE | SWP_ZORDER);
}

void NoteListWindow::restoreState() {
    RestoreWindowPos(Profile, FrameWindow, GlobalApp, PosKey);
    ShowState = ReadYesNo(Profile, GlobalApp, ShowStateKey, true);
    RestoreFontParam(Profile, ListBox, GlobalApp, FontKey);
    restoreListColor(ListBox);
}

void NoteListWindow::SaveNotesListState() {
    SaveWindowPos(Profile, FrameWindow, GlobalApp, PosKey);
    // Written from the frame's present visibility, not from ShowState, which keeps what was read
    // at the start.
    WriteYesNo(Profile, GlobalApp, ShowStateKey, WinIsWindowVisible(FrameWindow));
    SaveFontParam(Profile, ListBox, GlobalApp, FontKey);
    storeListColor(ListBox);
}

void NoteListWindow::PresentNotesList() {
    WinShowWindow(FrameWindow, TRUE);
    // With SWP_ZORDER alone, the zero position and size are ignored.
    WinSetWindowPos(FrameWindow, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
    WinSetFocus(HWND_DESKTOP, ListBox);
}

LONG NoteListWindow::LineOfNote(LONG n) const {
    const auto it = std::lower_bound(lines_.begin(), lines_.end(), n);
    return it != lines_.end() && *it == n ? static_cast<LONG>(it - lines_.begin()) : -1;
}

// Any index outside the list, negative ones included, gives NoNote, so a query that found no line
// can be passed in unchecked.
LONG NoteListWindow::NoteOfLine(LONG i) const {
    return i >= 0 && i < static_cast<LONG>(lines_.size()) ? lines_[static_cast<std::size_t>(i)] : NoNote;
}

LONG NoteListWindow::SelectedNote() const {
    return NoteOfLine(LONGFROMMR(WinSendMsg(ListBox, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0)));
}

// Inserts where the order of numbers is kept: note 4 goes to index 2 among 1, 3, 7. A note already
// listed only gets its new text, so no number is ever in lines_ twice.
void NoteListWindow::AddNoteLine(LONG n, const std::string& text) {
    const auto it = std::lower_bound(lines_.begin(), lines_.end(), n);
    if (it != lines_.end() && *it == n) {
        SetNoteLine(n, text);
        return;
    }
    const LONG index = static_cast<LONG>(it - lines_.begin());
    lines_.insert(it, n);
    WinSendMsg(ListBox, LM_INSERTITEM, MPFROMSHORT(static_cast<SHORT>(index)), MPFROMP(text.c_str()));
    // Sent after the box has the new line, so that the flags meet the same set of items they were
    // worked out for.
    if (filter_.Inserted(static_cast<std::size_t>(index))) sendHidden();
}

void NoteListWindow::SetNoteLine(LONG n, const std::string& text) {
    const LONG index = LineOfNote(n);
    if (index < 0) return; // built but not yet listed: its line comes with its name
    WinSendMsg(ListBox, LM_SETITEMTEXT, MPFROMSHORT(static_cast<SHORT>(index)), MPFROMP(text.c_str()));
    if (filter_.Changed(static_cast<std::size_t>(index))) sendHidden();
}

void NoteListWindow::RemoveNoteLine(LONG n) {
    // A pending menu or drag must not reach a later note that gets the same number.
    if (MenuIndex == n) MenuIndex = NoNote;
    if (DragState) DragState->NoteRemoved(n);
    const LONG index = LineOfNote(n);
    // A note can go before it was ever listed; the menu and the drag state have been told by then.
    if (index < 0) return;
    lines_.erase(lines_.begin() + index);
    filter_.Erased(static_cast<std::size_t>(index));
    WinSendMsg(ListBox, LM_DELETEITEM, MPFROMSHORT(static_cast<SHORT>(index)), 0);
}

std::string NoteListWindow::searchedText(std::size_t line) const {
    const NoteRecord* note = GetNote(NoteOfLine(static_cast<LONG>(line)));
    if (!note) return {};
    // The line break keeps the headline's last word from running into the text's first one.
    return NoteHeadline(*note) + '\n' + ExportEditorText(note->EditWindow, MLFIE_NOTRANS);
}

void NoteListWindow::SetFilter(const std::string& text) {
    // Cut to the same limit the field enforces, so that the query and the field's text agree.
    const std::string kept = text.substr(0, utf8::fitPrefix(text, FilterTextLimit));
    if (filter_.SetQuery(kept)) sendHidden();
    // Setting the field's text makes it report EN_CHANGE like typing does. The flag lets
    // filterTyped ignore that, as the query is already set.
    settingFilter_ = true;
    WinSetWindowText(FilterField, kept.c_str());
    settingFilter_ = false;
}

std::vector<LONG> NoteListWindow::ShownNotes() const {
    std::vector<LONG> shown;
    const std::vector<BYTE>& hidden = filter_.Hidden();
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (i >= hidden.size() || !hidden[i]) shown.push_back(lines_[i]);
    return shown;
}

void NoteListWindow::sendHidden() {
    const std::vector<BYTE>& hidden = filter_.Hidden();
    // The pointer leads into the filter's own vector. WinSendMsg returns only after the box has
    // handled the message, so the vector cannot change meanwhile.
    WinSendMsg(ListBox, LM_SETHIDDENITEMS, MPFROMLONG(static_cast<LONG>(hidden.size())),
               MPFROMP(hidden.data()));
}

// The field's text as the user edits it.
void NoteListWindow::filterTyped() {
    if (settingFilter_) return;
    // One byte more than the text, for the terminating zero; the resize to the returned length
    // drops it again. "abc" is read into 4 bytes and ends as 3.
    std::string text(static_cast<std::size_t>(WinQueryWindowTextLength(FilterField)) + 1, '\0');
    text.resize(static_cast<std::size_t>(
        WinQueryWindowText(FilterField, static_cast<LONG>(text.size()), text.data())));
    if (filter_.SetQuery(text)) sendHidden();
}

// Keys the list box and the field pass on: Escape shows every line again, Enter in the field shows
// the selected note, or the first one listed.
void NoteListWindow::key(MPARAM mp1, MPARAM mp2) {
    const USHORT vk = SHORT2FROMMP(mp2);
    if (!keyDown(mp1, vk)) return;
    if (vk == VK_ESC) {
        SetFilter({});
        WinSetFocus(HWND_DESKTOP, ListBox);
        return;
    }
    // Enter in the list box arrives as LN_ENTER and is served by showSelectedNote, so here it
    // counts only while the field has the focus.
    if ((vk == VK_ENTER || vk == VK_NEWLINE) && WinQueryFocus(HWND_DESKTOP) == FilterField) {
        const std::vector<LONG> shown = ShownNotes();
        const LONG selected = SelectedNote();
        const LONG n = selected != NoNote ? selected : shown.empty() ? NoNote : shown.front();
        if (const NoteRecord* note = GetNote(n)) ShowNote(*note);
    }
}

// A character typed into the list starts or goes on with the filter, in the field.
bool NoteListWindow::typeIntoFilter(MPARAM mp1, MPARAM mp2) {
    const USHORT flags = SHORT1FROMMP(mp1);
    const char32_t c = SHORT1FROMMP(mp2);
    if (!(flags & KC_CHAR) || (flags & (KC_CTRL | KC_ALT | KC_KEYUP))) return false;
    // A space begins no filter and is left to the list box, but it is accepted once a filter is
    // active. Control characters and DEL are never taken.
    if (c < ' ' || c == 0x7F || (c == ' ' && !filter_.Active())) return false;
    // With "ab" as the query, typing c sets "abc". At the length limit SetFilter cuts the new
    // character off again.
    SetFilter(filter_.Query() + utf8::encode(c));
    // Further typing then goes straight into the field and comes back through filterTyped.
    WinSetFocus(HWND_DESKTOP, FilterField);
    return true;
}

MRESULT NoteListWindow::WindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_SIZE: fitListBox(); break;
    case WM_SETFOCUS:
        if (mp2) WinSetFocus(HWND_DESKTOP, ListBox);
        break;
    case WM_BUTTON2DOWN: buttonPressed(mp1, mp2); break;
    case WM_BUTTON2UP: return showPopupMenu(mp1);
    case WM_COMMAND: command(mp1, mp2); break;
    case WM_MENUEND: menuEnded(HWNDFROMMP(mp2)); break;
    case WM_CONTROL:
        if (SHORT1FROMMP(mp1) == NoteListBoxId && SHORT2FROMMP(mp1) == LN_ENTER) showSelectedNote();
        if (SHORT1FROMMP(mp1) == NoteListFilterId && SHORT2FROMMP(mp1) == EN_CHANGE) filterTyped();
        break;
    // Reported as handled even when key has no use for it, so the default procedure never sees it.
    case WM_CHAR: key(mp1, mp2); return MRFROMLONG(TRUE);
    case WM_CLOSE:
        // Close is disabled; a close the window manager asks for only hides the list.
        WinShowWindow(FrameWindow, FALSE);
        return 0;
    case WMU_FINDCLOSED: findClosed(HWNDFROMMP(mp1)); break;
    default: break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// The filter field along the top, the list below it.
void NoteListWindow::fitListBox() {
    SWP client{};
    WinQueryWindowPos(ClientWindow, &client);
    // In a client 200 high, a field of 24 sits at y = 176 and the box gets the 176 below it. A
    // client lower than the field gives it all its height and leaves the box 0, never a negative
    // size.
    const LONG field = std::min(filterHeight(FilterField), client.cy);
    WinSetWindowPos(FilterField, HWND_TOP, 0, client.cy - field, client.cx, field, SWP_SIZE | SWP_MOVE);
    WinSetWindowPos(ListBox, HWND_TOP, 0, 0, client.cx, client.cy - field, SWP_SIZE);
}

// Replays the press as a click of the first button, so that the box selects the line under the
// pointer before that selection is read as the menu's note.
void NoteListWindow::buttonPressed(MPARAM mp1, MPARAM mp2) {
    WinSendMsg(ListBox, WM_BUTTON1DOWN, mp1, mp2);
    WinSendMsg(ListBox, WM_BUTTON1UP, mp1, mp2);
    MenuIndex = SelectedNote();
}

MRESULT NoteListWindow::showPopupMenu(MPARAM position) {
    const NoteRecord* note = GetNote(MenuIndex);
    if (!note) {
        MenuIndex = NoNote;
        return 0;
    }
    // Loaded anew for each opening, because the check marks below belong to one note; a menu still
    // there from before would otherwise be lost undestroyed.
    if (PopupMenu) WinDestroyWindow(PopupMenu);
    PopupMenu = WinLoadMenu(FrameWindow, LanguageModule, MENU_NOTELIST);
    MENUITEM hideAll{};
    if (WinSendMsg(PopupMenu, MM_QUERYITEM, MPFROM2SHORT(IDM_HIDEALLMENU, FALSE), MPFROMP(&hideAll)))
        MakeConditionalCascade(hideAll.hwndSubMenu, IDM_HIDEALL);
    CheckMenuItem(PopupMenu, IDM_WORDWRAP, note->WordWrap());
    CheckMenuItem(PopupMenu, IDM_TITLEBAR, note->HasTitleBar());
    AddAppearanceItems(PopupMenu);
    // The position is the client's; the frame is the menu's parent.
    POINTL at{coordinate(SHORT1FROMMP(position)), coordinate(SHORT2FROMMP(position))};
    WinMapWindowPoints(ClientWindow, FrameWindow, &at, 1);
    WinPopupMenu(FrameWindow, FrameWindow, PopupMenu, at.x, at.y, 0, PopupOptions);
    return 0;
}

void NoteListWindow::menuEnded(HWND menu) {
    // Other menus, such as the system menu, end with the same message and must not clear
    // MenuIndex.
    if (!PopupMenu || menu != PopupMenu) return;
    WinDestroyWindow(PopupMenu);
    PopupMenu = NULLHANDLE;
    // The chosen item's command is already queued; without one the menu was dismissed.
    QMSG queued{};
    // PM_NOREMOVE leaves the command in the queue for command, which still needs MenuIndex to know
    // its note.
    if (!WinPeekMsg(AnchorBlock, &queued, FrameWindow, WM_COMMAND, WM_COMMAND, PM_NOREMOVE))
        MenuIndex = NoNote;
}

void NoteListWindow::command(MPARAM mp1, MPARAM mp2) {
    // Taken and cleared in one step, so that one opening of the menu serves one command and a
    // later one cannot reach the same note by accident.
    const LONG n = std::exchange(MenuIndex, NoNote);
    if (n != NoNote && SHORT1FROMMP(mp2) == CMDSRC_MENU) {
        // The note may have gone while the command was queued; then it is dropped.
        if (const NoteRecord* note = GetNote(n)) WinPostMsg(note->FrameWindow, WM_COMMAND, mp1, mp2);
        return;
    }
    if (SHORT1FROMMP(mp1) == IDM_EXIT) WinPostMsg(FrameWindow, WM_QUIT, 0, 0);
}

void NoteListWindow::showSelectedNote() {
    if (const NoteRecord* note = GetNote(SelectedNote())) ShowNote(*note);
}

// Only the find dialog itself: the message names the window it destroys.
void NoteListWindow::findClosed(HWND dialog) {
    if (!dialog || dialog != FindDialog) return;
    WinDestroyWindow(dialog);
    FindDialog = NULLHANDLE;
}

MRESULT NoteListBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    NoteListWindow* list = listOfBox(hwnd);
    ListDragDrop* drag = list ? list->DragState.get() : nullptr;
    switch (msg) {
    case WM_BUTTON2DOWN:
    // Forwarded with unchanged coordinates: the box lies at the client's origin, so a position in
    // one is the same in the other.
    case WM_BUTTON2UP: return WinSendMsg(WinQueryWindow(hwnd, QW_PARENT), msg, mp1, mp2);
    case WM_BEGINDRAG:
        if (list) list->MenuIndex = NoNote; // a drag, not a click: no menu follows
        if (drag) drag->BeginDrag();
        break;
    case DM_ENDCONVERSATION:
        if (drag) drag->EndConversation(mp2);
        break;
    case DM_DRAGOVER: return drag ? drag->DragOver(static_cast<PDRAGINFO>(PVOIDFROMMP(mp1))) : 0;
    case DM_DROP:
        if (drag) drag->Queue(static_cast<PDRAGINFO>(PVOIDFROMMP(mp1)));
        break;
    case WMU_DROPPED:
        if (drag) drag->Dropped(static_cast<PDRAGINFO>(PVOIDFROMMP(mp1)));
        break;
    case WM_TIMER:
        // Timers with another id may be the list box's own and go on to its procedure.
        if (drag && LONGFROMMP(mp1) == DragFileTimerId) {
            drag->WatchOfferedFiles();
            return 0;
        }
        break;
    case WM_PRESPARAMCHANGED: presParamChanged(hwnd, ULONGFROMMP(mp1)); break;
    case WM_CHAR:
        // Returning here keeps the box from acting on a character the filter has taken.
        if (list && list->typeIntoFilter(mp1, mp2)) return MRFROMLONG(TRUE);
        break;
    default: break;
    }
    return OldListBoxProc(hwnd, msg, mp1, mp2);
}

// Down leaves the field for the list.
MRESULT NoteFilterFieldProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CHAR && keyDown(mp1, SHORT2FROMMP(mp2)) && SHORT2FROMMP(mp2) == VK_DOWN) {
        if (NoteListWindow* list = listOfField(hwnd)) WinSetFocus(HWND_DESKTOP, list->ListBox);
        return MRFROMLONG(TRUE);
    }
    return OldFilterFieldProc(hwnd, msg, mp1, mp2);
}

// The filter stays and is matched once against the full list.
void NoteListWindow::RefillNotesList() {
    const std::string filter = filter_.Query();
    // An empty query while the lines are added spares matching each note against the filter as it
    // comes in.
    filter_.SetQuery({});
    filter_.Cleared();
    lines_.clear();
    WinSendMsg(ListBox, LM_DELETEALL, 0, 0);
    // Rising numbers put each line at the end; numbers without a note are skipped.
    for (LONG n = 1; n <= MaxNoteNumber; ++n) {
        if (const NoteRecord* note = GetNote(n)) {
            AddNoteLine(n, NoteName(n));
            UpdateListEntry(*note);
        }
    }
    if (filter_.SetQuery(filter)) sendHidden();
    RecreateShowAllNotesWindow();
}

// May be called again at any time: a list that exists is only refilled, which is what
// openNotesList relies on before it presents the list.
void FillNotesList() {
    if (!NoteListWindowObject) NoteListWindowObject = MakeObject<NoteListWindow>();
    TheNoteList()->RefillNotesList();
}

void DisposeNotesList() {
    DisposeObject(NoteListWindowObject);
    // Cleared so that TheNoteList gives null and the next FillNotesList builds a new window.
    NoteListWindowObject = nullptr;
}
