#include "aux/SettingsDialog.h"

#include "aux/NoteListWindow.h"
#include "core/Globals.h"
#include "core/NoteTable.h"
#include "core/Strings.h"
#include "note/NoteAppearance.h"
#include "note/NoteIds.h"
#include "note/NoteRecord.h"
#include "platform/Pm.h"
#include "resources/settings"
#include "store/NoteStore.h"
#include "store/Settings.h"

#include <array>
#include <cstring>
#include <utility>

namespace {

struct CheckBox {
    USHORT id;
    bool* setting;
    bool rebuilds;  // a change rebuilds every note
    bool takenOver; // read back with the others; word wrap and title bar come first, SaveToIni
                    // has its own step with a warning
};

// In the order they are checked when the dialog is filled and read back.
const std::array<CheckBox, 11> CheckBoxes = {{
    {SET_WORDWRAP, &WordWrapIsStandard, false, false},
    {SET_NO_TITLEBAR, &NewNotesHaveNoTitlebar, false, false},
    {SET_WINDOW_LIST, &NotesInWindowList, true, true},
    {SET_NOTES_LIST, &UseNotesList, false, true},
    {SET_SAVE_TO_INI, &SaveToIni, true, false},
    {SET_CHANGE_TITLE, &ChangeWindowText, true, true},
    {SET_MOVE_MB2, &MoveMB2, false, true},
    {SET_MOVE_MB2_FRAME, &MoveMB3, false, true},
    {SET_USE_BORDER, &UseBorderColor, false, true},
    {SET_HEADLINE, &FirstLineIsHeadline, true, true},
    {SET_SCROLLBAR, &NotesHaveScrollbar, true, true},
}};

constexpr std::array<USHORT, 3> ConfirmButtons = {SET_CONFIRM_ALWAYS, SET_CONFIRM_NOT_EMPTY,
                                                  SET_CONFIRM_NEVER};
constexpr std::array<USHORT, 3> LastNoteButtons = {SET_LAST_ASK, SET_LAST_EXIT, SET_LAST_NEW_NOTE};

// The dialog while it is open: a second settings command brings it forward.
HWND OpenDialog = NULLHANDLE;

bool isChecked(HWND dialog, USHORT id) {
    return SHORT1FROMMR(WinSendDlgItemMsg(dialog, id, BM_QUERYCHECK, 0, 0)) == 1;
}

void check(HWND dialog, USHORT id) {
    WinSendDlgItemMsg(dialog, id, BM_SETCHECK, MPFROMSHORT(1), 0);
}

void setColor(HWND control, ULONG presParam, const RGBColor& color) {
    WinSetPresParam(control, presParam, sizeof color, &color);
}

// A colour the control has not got of its own leaves the setting as it is.
void readColor(HWND control, ULONG presParam, RGBColor& color) {
    RGBColor own{};
    if (WinQueryPresParam(control, presParam, 0, nullptr, sizeof own, &own, QPF_NOINHERIT) == sizeof own)
        color = own;
}

// The template puts each group box above the sample inside it: the samples go on top, so that a
// font or colour dropped on a sample reaches the sample.
void raiseSamples(HWND dialog) {
    for (USHORT id : {SET_FONT_SAMPLE, SET_COLOR_SAMPLE, SET_BORDER_SAMPLE})
        WinSetWindowPos(WinWindowFromID(dialog, id), HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
}

void fillSamples(HWND dialog) {
    raiseSamples(dialog);
    WinSetPresParam(WinWindowFromID(dialog, SET_FONT_SAMPLE), PP_FONTNAMESIZE, StandardFont.length,
                    StandardFont.bytes.data());
    const HWND colors = WinWindowFromID(dialog, SET_COLOR_SAMPLE);
    // The sample sentence is wider than the sample: it wraps, as the font sample does.
    WinSendMsg(colors, MLM_SETWRAP, MPFROMLONG(TRUE), 0);
    setColor(colors, PP_BACKGROUNDCOLOR, StandardBack);
    setColor(colors, PP_FOREGROUNDCOLOR, StandardText);
    setColor(WinWindowFromID(dialog, SET_BORDER_SAMPLE), PP_BACKGROUNDCOLOR, BorderColor);
}

void checkRadio(HWND dialog, const std::array<USHORT, 3>& buttons, LONG value) {
    if (value >= 0 && value < static_cast<LONG>(buttons.size())) check(dialog, buttons[value]);
}

void fillControls(HWND dialog) {
    for (const CheckBox& box : CheckBoxes)
        if (*box.setting) check(dialog, box.id);
    checkRadio(dialog, ConfirmButtons, ConfirmNoteClose);
    checkRadio(dialog, LastNoteButtons, CloseLastNote);
}

void readSamples(HWND dialog) {
    StandardFont.length =
        WinQueryPresParam(WinWindowFromID(dialog, SET_FONT_SAMPLE), PP_FONTNAMESIZE, 0, nullptr,
                          StandardFont.bytes.size(), StandardFont.bytes.data(), QPF_NOINHERIT);
    SaveStandardFont();
    const HWND colors = WinWindowFromID(dialog, SET_COLOR_SAMPLE);
    readColor(colors, PP_BACKGROUNDCOLOR, StandardBack);
    readColor(colors, PP_FOREGROUNDCOLOR, StandardText);
    readColor(WinWindowFromID(dialog, SET_BORDER_SAMPLE), PP_BACKGROUNDCOLOR, BorderColor);
    SaveStandardColors();
}

bool rebuildNeeded(HWND dialog) {
    for (const CheckBox& box : CheckBoxes)
        if (box.rebuilds && isChecked(dialog, box.id) != *box.setting) return true;
    return false;
}

// With none of the group checked the setting keeps its value.
void readRadio(HWND dialog, const std::array<USHORT, 3>& buttons, LONG& value) {
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (isChecked(dialog, buttons[i])) value = static_cast<LONG>(i);
}

void takeOver(HWND dialog) {
    for (const CheckBox& box : CheckBoxes)
        if (box.takenOver) *box.setting = isChecked(dialog, box.id);
    readRadio(dialog, ConfirmButtons, ConfirmNoteClose);
    readRadio(dialog, LastNoteButtons, CloseLastNote);
}

// Only the system menu of the note that opened the dialog changes; a note deleted meanwhile has
// no menu left to change.
void switchNotesList(NoteRecord* origin) {
    if (UseNotesList && !NoteListWindowObject) {
        FillNotesList();
        if (origin) AddNotesListItem(*origin, origin->NoteMenu);
    } else if (!UseNotesList && NoteListWindowObject) {
        DisposeNotesList();
        if (origin) WinSendMsg(origin->NoteMenu, MM_DELETEITEM, MPFROM2SHORT(IDM_NOTESLIST, FALSE), 0);
    }
}

bool storageConfirmed() {
    return WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, LoadResString(IDS_SAVE_TO_INI_WARNING).c_str(),
                         LoadResString(IDS_SAVE_TO_INI_WARNING_TITLE).c_str(), 0,
                         MB_YESNO | MB_WARNING | MB_MOVEABLE) == MBID_YES;
}

void switchStorage(HWND dialog) {
    const bool wanted = isChecked(dialog, SET_SAVE_TO_INI);
    SaveToIni = wanted && (SaveToIni || storageConfirmed());
}

// Reads everything back; true when every note must be rebuilt.
bool acceptSettings(HWND dialog, NoteRecord* origin) {
    readSamples(dialog);
    WordWrapIsStandard = isChecked(dialog, SET_WORDWRAP);
    NewNotesHaveNoTitlebar = isChecked(dialog, SET_NO_TITLEBAR);
    const bool rebuild = rebuildNeeded(dialog);
    takeOver(dialog);
    switchNotesList(origin);
    switchStorage(dialog);
    return rebuild;
}

bool ownEquals(HWND editor, ULONG presParam, const void* standard, ULONG length) {
    std::array<BYTE, 255> own{};
    const ULONG cb = WinQueryPresParam(editor, presParam, 0, nullptr, own.size(), own.data(), QPF_NOINHERIT);
    // An editor without a value of its own shows the inherited one and follows the standard.
    return cb == 0 || (cb == length && std::memcmp(own.data(), standard, cb) == 0);
}

class OpenGuard {
public:
    explicit OpenGuard(HWND dialog) { OpenDialog = dialog; }
    ~OpenGuard() { OpenDialog = NULLHANDLE; }
    OpenGuard(const OpenGuard&) = delete;
    OpenGuard& operator=(const OpenGuard&) = delete;
};

} // namespace

void RecordStandardUse() {
    for (LONG n = 1; n <= MaxNoteNumber; ++n) {
        NoteRecord* note = GetNote(n);
        if (!note) continue;
        note->UsesStandardFont =
            ownEquals(note->EditWindow, PP_FONTNAMESIZE, StandardFont.bytes.data(), StandardFont.length);
        note->UsesStandardBack =
            ownEquals(note->EditWindow, PP_BACKGROUNDCOLOR, &StandardBack, sizeof StandardBack);
        note->UsesStandardText =
            ownEquals(note->EditWindow, PP_FOREGROUNDCOLOR, &StandardText, sizeof StandardText);
    }
}

void ApplyStandardLook() {
    for (LONG n = 1; n <= MaxNoteNumber; ++n) {
        const NoteRecord* note = GetNote(n);
        if (!note) continue;
        if (note->UsesStandardFont) ApplyStandardFont(note->EditWindow);
        if (note->UsesStandardBack) setColor(note->EditWindow, PP_BACKGROUNDCOLOR, StandardBack);
        if (note->UsesStandardText) setColor(note->EditWindow, PP_FOREGROUNDCOLOR, StandardText);
    }
}

void RunSettingsDialog(NoteRecord& note) {
    if (OpenDialog) {
        WinSetWindowPos(OpenDialog, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
        return;
    }
    SaveNote(note);
    const NoteGuard guard(note);
    const HWND dialog =
        WinLoadDlg(HWND_DESKTOP, note.ClientWindow, WinDefDlgProc, LanguageModule, SET_DIALOG, nullptr);
    if (!dialog) return;
    const OpenGuard open(dialog);
    fillSamples(dialog);
    fillControls(dialog);
    const bool accepted = WinProcessDlg(dialog) == DID_OK;
    // What the user dropped on notes while the dialog ran counts as their own.
    RecordStandardUse();
    const bool rebuild = accepted && acceptSettings(dialog, guard.gone() ? nullptr : &note);
    WinDestroyWindow(dialog);
    ApplyStandardLook();
    if (rebuild) RebuildAllNotes();
}
