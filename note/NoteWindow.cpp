// Building a note: its frame, the system-menu additions, the edit control over the client, the
// subclassing, the standard look and the stored state; and taking it apart again.
#include "note/NoteWindow.h"

#include "core/DesktopLinks.h"
#include "core/Globals.h"
#include "core/NoteTable.h"
#include "core/NotesListLink.h"
#include "core/ProfileRoutines.h"
#include "core/Strings.h"
#include "note/NoteAppearance.h"
#include "note/NoteIds.h"
#include "note/Reminders.h"
#include "platform/Pm.h"
#include "store/NoteStore.h"
#include "store/Settings.h"

// One pair for all notes, filled in by CreateWindow when it subclasses a note's edit control and
// frame.
PFNWP OldEditProc = nullptr;
PFNWP OldFrameProc = nullptr;
HWND HideAllSubmenu = NULLHANDLE;
HWND ProgramSubmenu = NULLHANDLE;

namespace {

constexpr PCSZ NoteClass = "NoteWindow";

// The store builds notes through the record's builder: every program with the note windows
// linked in builds them as NoteWindow.
struct BuilderInstaller {
    // The constructor of the static object below runs during static initialization, so the builder
    // is installed without any call from the program's start-up code.
    BuilderInstaller() {
        InstallNoteBuilder([](LONG n) -> NoteRecord* { return MakeObject<NoteWindow>(n); });
    }
} builderInstaller;

// The icon and the accelerator table are loaded by the frame's resource id, which is why Init sets
// ResourceId and ResourceModule before the windows are made.
ULONG frameFlags() {
    const ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_HIDEMAX | FCF_ICON | FCF_ACCELTABLE;
    return NotesInWindowList ? flags | FCF_TASKLIST : flags;
}

// The pull-down that the system menu's one item owns.
HWND systemPullDown(HWND sysMenu) {
    // MM_QUERYITEM wants an id, not a position, so the id of the item at position 0 is asked for
    // first. The item starts zeroed, so a failed query yields NULLHANDLE.
    const USHORT id = SHORT1FROMMR(WinSendMsg(sysMenu, MM_ITEMIDFROMPOSITION, 0, 0));
    MENUITEM item{};
    WinSendMsg(sysMenu, MM_QUERYITEM, MPFROM2SHORT(id, FALSE), MPFROMP(&item));
    return item.hwndSubMenu;
}

// The position is zero-based, or MIT_END to append; submenu is NULLHANDLE for a plain command.
void insertItem(HWND menu, SHORT position, USHORT id, HWND submenu, const std::string& text) {
    MENUITEM item{position, MIS_TEXT, 0, id, submenu, 0};
    WinSendMsg(menu, MM_INSERTITEM, MPFROMP(&item), MPFROMP(text.c_str()));
}

void addItem(USHORT id, ULONG text, HWND client) {
    AddSystemMenuItem(id, LoadResString(text).c_str(), client);
}

void addSeparator(HWND client) {
    AddSystemMenuItem(0, "", client);
}

} // namespace

void CheckMenuItem(HWND menu, USHORT id, bool checked) {
    // The first MIA_CHECKED is the mask: only the check mark changes, and other attributes such as
    // a disabled state are kept.
    WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(id, TRUE),
               MPFROM2SHORT(MIA_CHECKED, checked ? MIA_CHECKED : 0));
}

void MakeConditionalCascade(HWND submenu, USHORT defaultId) {
    // Mask and value are the same bit, so the rest of the menu's style is left alone.
    WinSetWindowBits(submenu, QWL_STYLE, MS_CONDITIONALCASCADE, MS_CONDITIONALCASCADE);
    WinSendMsg(submenu, MM_SETDEFAULTITEMID, MPFROMSHORT(defaultId), 0);
}

void FitEditToClient(const NoteRecord& note) {
    SWP client{};
    WinQueryWindowPos(note.ClientWindow, &client);
    // Only SWP_SIZE is given, so the zeros do not move the control and it keeps the offset inside
    // the border that it was created with.
    WinSetWindowPos(note.EditWindow, HWND_TOP, 0, 0, client.cx, client.cy, SWP_SIZE);
}

// The order matters: the slot is taken first, the windows are built, default state is set, and
// only then is the stored note loaded over it. Menu marks, wrapping and title bar follow the load
// because they show the state it leaves behind.
void NoteWindow::Init(LONG n) {
    SetNote(n, this);
    ResourceId = NoteResourceId;
    ResourceModule = LanguageModule;
    const std::string title = NoteName(n);
    WindowObject::Init(title.c_str(), NoteClass, frameFlags());
    Notes.countIn(n);
    NoteNumber = n;
    // Its Window List entry follows those of all notes; a load puts it after the last one.
    if (NotesInWindowList && NotesLoaded) RecreateShowAllNotes();
    // A starting size only: a sixth of each side, so 320 by 180 on a desktop of 1920 by 1080.
    WinSetWindowPos(FrameWindow, NULLHANDLE, 0, 0, DesktopWidth / 6, DesktopHeight / 6, SWP_SIZE);
    RestoreFirstPos(*this);
    initialState();
    // Written only when none is stored, so a note built again from its stored data keeps its first
    // date.
    if (ReadCreationDate(*this).empty()) WriteCreationDate(*this);
    // The handles are fetched while the controls are still children of the frame; once
    // HideTitleBar has moved them away, WinWindowFromID would no longer find them there.
    TitleBarWindow = WinWindowFromID(FrameWindow, FID_TITLEBAR);
    MinMaxWindow = WinWindowFromID(FrameWindow, FID_MINMAX);
    SysMenuWindow = WinWindowFromID(FrameWindow, FID_SYSMENU);
    LoadNote(*this);
    ArmReminder(*this);
    WinSendMsg(EditWindow, MLM_SETWRAP, MPFROMLONG(WordWrap()), MPVOID);
    CheckMenuItem(NoteMenu, IDM_WORDWRAP, WordWrap());
    CheckMenuItem(NoteMenu, IDM_TITLEBAR, HasTitleBar());
    applyTitleBarState();
    WriteYesNo(Profile, NoteAppName(*this).c_str(), "WordWrap", WordWrap());
    // Comes after the load because the headline is made from the text.
    UpdateTitle(*this);
}

void NoteWindow::initialState() {
    // The setting is phrased as a negative, so it is inverted: false there gives new notes a title
    // bar.
    startFresh(!NewNotesHaveNoTitlebar, WordWrapIsStandard);
}

void NoteWindow::applyTitleBarState() {
    // frameFlags always asks for the title bar controls, so a new frame already has them and only
    // their absence takes work.
    if (HasTitleBar()) return;
    HideTitleBar(*this);
    WinSendMsg(FrameWindow, WM_UPDATEFRAME, MPFROMULONG(NoteFrameControls), 0);
    FitEditToClient(*this);
}

void NoteWindow::Done() {
    // Marked before anything else, so that a handler returning from a modal loop learns from its
    // NoteGuard that the record must not be used.
    markDisposed();
    // The text lives in the edit control, so the last save has to come before the windows are
    // destroyed.
    SaveNoteForDisposal(*this);
    if (NotesListLink* list = NotesList()) list->RemoveNoteLine(NoteNumber);
    // The slot is emptied before the windows go, so messages sent during their destruction no
    // longer find this note in the table.
    ClearNote(NoteNumber);
    WinDestroyWindow(EditWindow);
    WinDestroyWindow(FrameWindow);
    WindowObject::Done();
}

void NoteWindow::RegisterClass() {
    // CS_SIZEREDRAW repaints the whole client when its size changes, and CS_MOVENOTIFY makes it
    // hear of moves through WM_MOVE.
    WinRegisterClass(AnchorBlock, NoteClass, CommonWindowProc, CS_SIZEREDRAW | CS_MOVENOTIFY, 4);
}

void NoteWindow::CreateWindow() {
    SysMenuWindow = WinWindowFromID(FrameWindow, FID_SYSMENU);
    // Needed before the items are added, as several of them are inserted straight into this
    // pull-down.
    NoteMenu = systemPullDown(SysMenuWindow);
    addSystemMenuItems();
    createEditControl();
    // One procedure serves every note: a note whose window could not be made must not take it
    // away from the others.
    if (const PFNWP editProc = WinSubclassWindow(EditWindow, EditSubclassProc)) OldEditProc = editProc;
    if (const PFNWP frameProc = WinSubclassWindow(FrameWindow, FrameSubclassProc)) OldFrameProc = frameProc;
    // The limit applies only while notes are kept in the profile.
    if (SaveToIni) WinSendMsg(EditWindow, MLM_SETTEXTLIMIT, MPFROMLONG(ProfileTextLimit), 0);
    ApplyStandardFont(EditWindow);
    ApplyStandardColors(EditWindow);
    // Active and inactive colour are set alike, so the border looks the same with and without the
    // focus.
    if (UseBorderColor) {
        WinSetPresParam(FrameWindow, PP_ACTIVECOLOR, sizeof BorderColor, &BorderColor);
        WinSetPresParam(FrameWindow, PP_INACTIVECOLOR, sizeof BorderColor, &BorderColor);
    }
    WinSetFocus(HWND_DESKTOP, EditWindow);
}

void NoteWindow::addSystemMenuItems() {
    addSeparator(ClientWindow);
    addItem(IDM_NEWNOTE, IDS_NEW_NOTE_ITEM, ClientWindow);
    addSeparator(ClientWindow);
    addItem(IDM_WORDWRAP, IDS_WORDWRAP_ITEM, ClientWindow);
    addItem(IDM_TITLEBAR, IDS_TITLEBAR_ITEM, ClientWindow);
    addSeparator(ClientWindow);
    addHideAllCascade();
    // Position 3 makes this the fourth entry of the pull-down and moves the ones behind it down by
    // one.
    insertItem(NoteMenu, 3, IDM_BESTSIZE, NULLHANDLE, LoadResString(IDS_BEST_SIZE_ITEM));
    addItem(IDM_SHOWALL, IDS_SHOWALL_ITEM, ClientWindow);
    addSeparator(ClientWindow);
    addProductSubmenu();
    // Has to follow the Show All Notes item, whose position it looks up to place itself right
    // behind it.
    if (UseNotesList) AddNotesListItem(*this, NoteMenu);
}

// Choosing the cascade's item itself runs its default, Hide All.
void NoteWindow::addHideAllCascade() {
    // Loaded anew for each note, so the global holds the submenu of the latest note only.
    HideAllSubmenu = WinLoadMenu(NoteMenu, LanguageModule, MENU_HIDEALL);
    MakeConditionalCascade(HideAllSubmenu, IDM_HIDEALL);
    insertItem(NoteMenu, MIT_END, 0, HideAllSubmenu, LoadResString(IDS_HIDEALL_ITEM));
}

void NoteWindow::addProductSubmenu() {
    ProgramSubmenu = WinLoadMenu(NoteMenu, LanguageModule, MENU_PRODUCT);
    insertItem(NoteMenu, MIT_END, IDM_PRODUCTMENU, ProgramSubmenu, GlobalApp);
}

// A child of the frame lying over the client, which owns it and hears its notifications.
void NoteWindow::createEditControl() {
    SWP client{};
    WinQueryWindowPos(ClientWindow, &client);
    POINTL border{};
    // In the frame's coordinates, which start at the bottom left, the client begins just inside
    // the border, so the border's width and height serve as the control's position.
    WinSendMsg(FrameWindow, WM_QUERYBORDERSIZE, MPFROMP(&border), 0);
    const ULONG style = WS_VISIBLE | (NotesHaveScrollbar ? MLS_VSCROLL : 0);
    EditWindow = WinCreateWindow(FrameWindow, WC_MLE, "", style, border.x, border.y, client.cx, client.cy,
                                 ClientWindow, HWND_TOP, NoteEditId, nullptr, nullptr);
}
