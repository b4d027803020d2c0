#include "aux/SettingsDialog.h"

#include "aux/Autostart.h"
#include "aux/NoteListWindow.h"
#include "core/Globals.h"
#include "core/NoteTable.h"
#include "core/Strings.h"
#include "note/NoteAppearance.h"
#include "note/NoteIds.h"
#include "note/NoteWindow.h"
#include "platform/Pm.h"
#include "resources/settings"
#include "store/NoteStore.h"
#include "store/Settings.h"

#include <array>
#include <cstring>
#include <type_traits>
#include <variant>

namespace {

constexpr ULONG IDS_AUTOSTART_TITLE = 60;
constexpr ULONG IDS_AUTOSTART_FAILED = 61;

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
void prepareSamples(HWND dialog) {
    for (USHORT id : {SET_FONT_SAMPLE, SET_COLOR_SAMPLE, SET_BORDER_SAMPLE})
        WinSetWindowPos(WinWindowFromID(dialog, id), HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
    // The sample sentence is wider than the sample: it wraps, as the font sample does.
    WinSendMsg(WinWindowFromID(dialog, SET_COLOR_SAMPLE), MLM_SETWRAP, MPFROMLONG(TRUE), 0);
}

void fillControl(HWND dialog, const SettingControl& control, const SettingValue& value) {
    const HWND window = WinWindowFromID(dialog, control.id);
    std::visit(
        [&](const auto& v) {
            using Value = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<Value, SettingSlot<bool>>) {
                if (*v.variable) check(dialog, control.id);
            } else if constexpr (std::is_same_v<Value, SettingSlot<LONG>>) {
                if (*v.variable >= 0 && *v.variable < control.choices)
                    check(dialog, static_cast<USHORT>(control.id + *v.variable));
            } else if constexpr (std::is_same_v<Value, SettingSlot<RGBColor>>) {
                setColor(window, control.presParam, *v.variable);
            } else if constexpr (std::is_same_v<Value, SettingSlot<FontParam>>) {
                WinSetPresParam(window, control.presParam, v.variable->length, v.variable->bytes.data());
            }
        },
        value);
}

void fillControls(HWND dialog) {
    prepareSamples(dialog);
    for (const GlobalSetting& setting : GlobalSettingsTable())
        if (setting.control.id) fillControl(dialog, setting.control, setting.value);
    if (AutostartStartsThisCopy()) check(dialog, SET_AUTOSTART);
}

// With none of a radio group checked the setting keeps its value; so does a colour the sample
// has not got of its own. A sample without a font of its own gives an empty font.
void readControl(HWND dialog, const SettingControl& control, const SettingValue& value) {
    const HWND window = WinWindowFromID(dialog, control.id);
    std::visit(
        [&](const auto& v) {
            using Value = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<Value, SettingSlot<bool>>) {
                *v.variable = isChecked(dialog, control.id);
            } else if constexpr (std::is_same_v<Value, SettingSlot<LONG>>) {
                for (USHORT i = 0; i < control.choices; ++i)
                    if (isChecked(dialog, static_cast<USHORT>(control.id + i))) *v.variable = i;
            } else if constexpr (std::is_same_v<Value, SettingSlot<RGBColor>>) {
                readColor(window, control.presParam, *v.variable);
            } else if constexpr (std::is_same_v<Value, SettingSlot<FontParam>>) {
                FontParam& font = *v.variable;
                font.length = WinQueryPresParam(window, control.presParam, 0, nullptr, font.bytes.size(),
                                                font.bytes.data(), QPF_NOINHERIT);
            }
        },
        value);
}

void takeOver(HWND dialog, TakenOver when) {
    for (const GlobalSetting& setting : GlobalSettingsTable())
        if (setting.control.id && setting.control.taken == when)
            readControl(dialog, setting.control, setting.value);
}

bool rebuildNeeded(HWND dialog) {
    for (const GlobalSetting& setting : GlobalSettingsTable())
        if (setting.control.rebuilds &&
            isChecked(dialog, setting.control.id) != *std::get<SettingSlot<bool>>(setting.value).variable)
            return true;
    return false;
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

// The autostart entry is the setting: written or removed only when the box changed, so that an
// entry of another copy stays unless the user asks for this one.
void switchAutostart(HWND dialog) {
    const bool wanted = isChecked(dialog, SET_AUTOSTART);
    if (wanted == AutostartStartsThisCopy()) return;
    if (const std::string problem = SetAutostart(wanted); !problem.empty())
        WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, (LoadResString(IDS_AUTOSTART_FAILED) + problem).c_str(),
                      LoadResString(IDS_AUTOSTART_TITLE).c_str(), 0, MB_OK | MB_ERROR | MB_MOVEABLE);
}

// Reads everything back; true when every note must be rebuilt.
bool acceptSettings(HWND dialog, NoteRecord* origin) {
    takeOver(dialog, TakenOver::First);
    SaveStandardFont();
    SaveStandardColors();
    const bool rebuild = rebuildNeeded(dialog);
    takeOver(dialog, TakenOver::WithTheOthers);
    switchNotesList(origin);
    switchStorage(dialog);
    switchAutostart(dialog);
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
        note->setStandardLook(
            ownEquals(note->EditWindow, PP_FONTNAMESIZE, StandardFont.bytes.data(), StandardFont.length),
            ownEquals(note->EditWindow, PP_BACKGROUNDCOLOR, &StandardBack, sizeof StandardBack),
            ownEquals(note->EditWindow, PP_FOREGROUNDCOLOR, &StandardText, sizeof StandardText));
    }
}

void ApplyStandardLook() {
    for (LONG n = 1; n <= MaxNoteNumber; ++n) {
        const NoteRecord* note = GetNote(n);
        if (!note) continue;
        if (note->UsesStandardFont()) ApplyStandardFont(note->EditWindow);
        if (note->UsesStandardBack()) setColor(note->EditWindow, PP_BACKGROUNDCOLOR, StandardBack);
        if (note->UsesStandardText()) setColor(note->EditWindow, PP_FOREGROUNDCOLOR, StandardText);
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
    fillControls(dialog);
    const bool accepted = WinProcessDlg(dialog) == DID_OK;
    // What the user dropped on notes while the dialog ran counts as their own.
    RecordStandardUse();
    const bool rebuild = accepted && acceptSettings(dialog, guard.gone() ? nullptr : &note);
    WinDestroyWindow(dialog);
    ApplyStandardLook();
    if (rebuild) RebuildAllNotes();
}
