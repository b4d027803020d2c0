#include "aux/NoteListWindow.h"

#include "aux/ShowAllNotesWindow.h"
#include "core/Globals.h"
#include "core/NoteTable.h"
#include "core/ProfileRoutines.h"
#include "core/Strings.h"
#include "note/NoteAppearance.h"
#include "note/NoteIds.h"
#include "note/NoteWindow.h"
#include "platform/Pm.h"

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

PFNWP OldListBoxProc = nullptr;

NoteListWindow* listOfBox(HWND box) {
    auto* object = static_cast<WindowObject*>(WinQueryWindowPtr(WinQueryWindow(box, QW_PARENT), QWL_USER));
    return dynamic_cast<NoteListWindow*>(object);
}

LONG coordinate(USHORT value) {
    return static_cast<SHORT>(value);
}

void storeListColor(HWND box) {
    RGBColor color{};
    if (WinQueryPresParam(box, PP_BACKGROUNDCOLOR, 0, nullptr, sizeof color, &color, QPF_NOINHERIT) ==
        sizeof color)
        PrfWriteProfileData(Profile, GlobalApp, ColorKey, &color, sizeof color);
}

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

} // namespace

NoteListWindow* TheNoteList() {
    return dynamic_cast<NoteListWindow*>(NoteListWindowObject);
}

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
    DragState.reset();
    SaveNotesListState();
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
}

void NoteListWindow::disableClose() {
    const HWND sysMenu = WinWindowFromID(FrameWindow, FID_SYSMENU);
    WinSendMsg(sysMenu, MM_SETITEMATTR, MPFROM2SHORT(SC_CLOSE, TRUE),
               MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED));
}

// At the bottom of the work area, so that no panel covers it; its size is the desktop's share.
void NoteListWindow::placeFrame() {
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
    WriteYesNo(Profile, GlobalApp, ShowStateKey, WinIsWindowVisible(FrameWindow));
    SaveFontParam(Profile, ListBox, GlobalApp, FontKey);
    storeListColor(ListBox);
}

void NoteListWindow::PresentNotesList() {
    WinShowWindow(FrameWindow, TRUE);
    WinSetWindowPos(FrameWindow, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
    WinSetFocus(HWND_DESKTOP, ListBox);
}

LONG NoteListWindow::LineOfNote(LONG n) const {
    const auto it = std::lower_bound(lines_.begin(), lines_.end(), n);
    return it != lines_.end() && *it == n ? static_cast<LONG>(it - lines_.begin()) : -1;
}

LONG NoteListWindow::NoteOfLine(LONG i) const {
    return i >= 0 && i < static_cast<LONG>(lines_.size()) ? lines_[static_cast<std::size_t>(i)] : NoNote;
}

LONG NoteListWindow::SelectedNote() const {
    return NoteOfLine(LONGFROMMR(WinSendMsg(ListBox, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0)));
}

void NoteListWindow::AddNoteLine(LONG n, const std::string& text) {
    const auto it = std::lower_bound(lines_.begin(), lines_.end(), n);
    if (it != lines_.end() && *it == n) {
        SetNoteLine(n, text);
        return;
    }
    const LONG index = static_cast<LONG>(it - lines_.begin());
    lines_.insert(it, n);
    WinSendMsg(ListBox, LM_INSERTITEM, MPFROMSHORT(static_cast<SHORT>(index)), MPFROMP(text.c_str()));
}

void NoteListWindow::SetNoteLine(LONG n, const std::string& text) {
    const LONG index = LineOfNote(n);
    if (index < 0) return; // built but not yet listed: its line comes with its name
    WinSendMsg(ListBox, LM_SETITEMTEXT, MPFROMSHORT(static_cast<SHORT>(index)), MPFROMP(text.c_str()));
}

void NoteListWindow::RemoveNoteLine(LONG n) {
    // A pending menu or drag must not reach a later note that gets the same number.
    if (MenuIndex == n) MenuIndex = NoNote;
    if (DragState) DragState->NoteRemoved(n);
    const LONG index = LineOfNote(n);
    if (index < 0) return;
    lines_.erase(lines_.begin() + index);
    WinSendMsg(ListBox, LM_DELETEITEM, MPFROMSHORT(static_cast<SHORT>(index)), 0);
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
        break;
    case WM_CLOSE:
        // Close is disabled; a close the window manager asks for only hides the list.
        WinShowWindow(FrameWindow, FALSE);
        return 0;
    case WMU_FINDCLOSED: findClosed(HWNDFROMMP(mp1)); break;
    default: break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

void NoteListWindow::fitListBox() {
    SWP client{};
    WinQueryWindowPos(ClientWindow, &client);
    WinSetWindowPos(ListBox, HWND_TOP, 0, 0, client.cx, client.cy, SWP_SIZE);
}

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
    if (PopupMenu) WinDestroyWindow(PopupMenu);
    PopupMenu = WinLoadMenu(FrameWindow, LanguageModule, MENU_NOTELIST);
    MENUITEM hideAll{};
    if (WinSendMsg(PopupMenu, MM_QUERYITEM, MPFROM2SHORT(IDM_HIDEALLMENU, FALSE), MPFROMP(&hideAll)))
        MakeConditionalCascade(hideAll.hwndSubMenu, IDM_HIDEALL);
    CheckMenuItem(PopupMenu, IDM_WORDWRAP, note->WordWrap);
    CheckMenuItem(PopupMenu, IDM_TITLEBAR, note->HasTitleBar);
    // The position is the client's; the frame is the menu's parent.
    POINTL at{coordinate(SHORT1FROMMP(position)), coordinate(SHORT2FROMMP(position))};
    WinMapWindowPoints(ClientWindow, FrameWindow, &at, 1);
    WinPopupMenu(FrameWindow, FrameWindow, PopupMenu, at.x, at.y, 0, PopupOptions);
    return 0;
}

void NoteListWindow::menuEnded(HWND menu) {
    if (!PopupMenu || menu != PopupMenu) return;
    WinDestroyWindow(PopupMenu);
    PopupMenu = NULLHANDLE;
    // The chosen item's command is already queued; without one the menu was dismissed.
    QMSG queued{};
    if (!WinPeekMsg(AnchorBlock, &queued, FrameWindow, WM_COMMAND, WM_COMMAND, PM_NOREMOVE))
        MenuIndex = NoNote;
}

void NoteListWindow::command(MPARAM mp1, MPARAM mp2) {
    const LONG n = std::exchange(MenuIndex, NoNote);
    if (n != NoNote && SHORT1FROMMP(mp2) == CMDSRC_MENU) {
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
        if (drag && LONGFROMMP(mp1) == DragFileTimerId) {
            drag->WatchOfferedFiles();
            return 0;
        }
        break;
    case WM_PRESPARAMCHANGED: presParamChanged(hwnd, ULONGFROMMP(mp1)); break;
    default: break;
    }
    return OldListBoxProc(hwnd, msg, mp1, mp2);
}

void NoteListWindow::RefillNotesList() {
    lines_.clear();
    WinSendMsg(ListBox, LM_DELETEALL, 0, 0);
    for (LONG n = 1; n <= MaxNoteNumber; ++n) {
        if (const NoteRecord* note = GetNote(n)) {
            AddNoteLine(n, NoteName(n));
            UpdateListEntry(*note);
        }
    }
    RecreateShowAllNotesWindow();
}

void FillNotesList() {
    if (!NoteListWindowObject) NoteListWindowObject = MakeObject<NoteListWindow>();
    TheNoteList()->RefillNotesList();
}

void DisposeNotesList() {
    DisposeObject(NoteListWindowObject);
    NoteListWindowObject = nullptr;
}
