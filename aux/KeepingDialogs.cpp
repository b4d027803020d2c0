/*
 * Runs three modal dialogs: two lists of kept texts that share one template and procedure, and the
 * reminder dialog. Each Run function builds its data on the stack and passes its address through
 * WinDlgBox; the dialog procedure stores that pointer in QWL_USER at WM_INITDLG and reads it back
 * for each command it handles. This holds because WinDlgBox returns only after the dialog is
 * dismissed. Messages are still served meanwhile, so the functions that work on a note hold a
 * NoteGuard and test it before they touch the note again.
 */
#include "aux/KeepingDialogs.h"

#include "core/Globals.h"
#include "core/NoteRecord.h"
#include "core/NoteTable.h"
#include "core/Strings.h"
#include "note/NoteAppearance.h"
#include "note/Reminders.h"
#include "platform/Pm.h"
#include "store/Keeping.h"
#include "store/Trash.h"
#include "store/Versions.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr std::size_t DateFieldLimit = 10;
constexpr std::size_t TimeFieldLimit = 5;

// What a list dialog shows and what its Restore does with the chosen line.
struct KeptList {
    std::string title;
    std::vector<std::string> lines;
    // Gets the index of the chosen line, so the caller's own vector must stay in the same order as
    // lines.
    std::function<void(std::size_t)> restore;
};

void tell(HWND owner, ULONG text, ULONG title) {
    WinMessageBox(HWND_DESKTOP, owner, LoadResString(text).c_str(), LoadResString(title).c_str(), 0,
                  MB_OK | MB_WARNING | MB_MOVEABLE);
}

void fillKeptList(HWND dialog, const KeptList& list) {
    WinSetWindowText(dialog, list.title.c_str());
    // Appended at the end, not sorted, so that a position in the list box is also the index into
    // lines.
    for (const std::string& line : list.lines)
        WinSendDlgItemMsg(dialog, KEPT_LIST, LM_INSERTITEM, MPFROMSHORT(static_cast<USHORT>(LIT_END)),
                          MPFROMP(line.c_str()));
    if (!list.lines.empty())
        WinSendDlgItemMsg(dialog, KEPT_LIST, LM_SELECTITEM, MPFROMSHORT(0), MPFROMLONG(TRUE));
    WinEnableWindow(WinWindowFromID(dialog, KEPT_RESTORE), !list.lines.empty());
}

void restoreChosen(HWND dialog, const KeptList& list) {
    const LONG chosen = LONGFROMMR(WinSendDlgItemMsg(dialog, KEPT_LIST, LM_QUERYSELECTION,
                                                     MPFROMSHORT(static_cast<USHORT>(LIT_FIRST)), 0));
    // With nothing validly selected the dialog stays open and nothing is restored.
    if (chosen < 0 || static_cast<std::size_t>(chosen) >= list.lines.size()) return;
    // Dismissed first, so that the restored note or a failure box does not come up behind the
    // list. The list data stays valid: it belongs to the caller of WinDlgBox, which has not
    // returned yet.
    WinDismissDlg(dialog, DID_OK);
    list.restore(static_cast<std::size_t>(chosen));
}

MRESULT keptListProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_INITDLG:
        WinSetWindowPtr(dialog, QWL_USER, PVOIDFROMMP(mp2));
        fillKeptList(dialog, *static_cast<const KeptList*>(PVOIDFROMMP(mp2)));
        return MRFROMLONG(FALSE);
    case WM_COMMAND:
        // Other commands, Cancel among them, go to WinDefDlgProc, which dismisses the dialog
        // without a restore.
        if (SHORT1FROMMP(mp1) != KEPT_RESTORE) break;
        restoreChosen(dialog, *static_cast<const KeptList*>(WinQueryWindowPtr(dialog, QWL_USER)));
        return 0;
    default: break;
    }
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}

void runKeptList(HWND owner, KeptList& list) {
    WinDlgBox(HWND_DESKTOP, owner, keptListProc, LanguageModule, KEPT_DIALOG, &list);
}

// A reminder dialog's answer: the moment to set, or 0 to remove the reminder.
struct ReminderAnswer {
    NoteRecord* note = nullptr;
    std::time_t when = 0;
};

std::string fieldText(HWND dialog, USHORT id) {
    char text[64] = {};
    WinQueryDlgItemText(dialog, id, sizeof text, text);
    return text;
}

void initReminder(HWND dialog, const ReminderAnswer& answer) {
    // 0 means that the note has no reminder. The proposal for a new one drops the seconds: a clock
    // of 1000 gives 1000 / 60 = 16, then (16 + 60) * 60 = 4560, which is 3560 seconds ahead.
    const std::time_t set = QueryReminder(*answer.note);
    // A new reminder starts an hour from now, on the full minute.
    const std::time_t shown = set ? set : (KeepingClock() / 60 + 60) * 60;
    WinSendDlgItemMsg(dialog, REMIND_DATE, EM_SETTEXTLIMIT, MPFROMSHORT(DateFieldLimit), 0);
    WinSendDlgItemMsg(dialog, REMIND_TIME, EM_SETTEXTLIMIT, MPFROMSHORT(TimeFieldLimit), 0);
    WinSetDlgItemText(dialog, REMIND_DATE, LocalDate(shown).c_str());
    WinSetDlgItemText(dialog, REMIND_TIME, LocalTime(shown).c_str());
    WinEnableWindow(WinWindowFromID(dialog, REMIND_REMOVE), set != 0);
}

// A refused entry leaves the dialog open with the fields as typed. A moment equal to the present
// counts as passed, so an accepted answer lies in the future.
void acceptReminder(HWND dialog, ReminderAnswer& answer) {
    const std::optional<std::time_t> when =
        LocalMoment(fieldText(dialog, REMIND_DATE), fieldText(dialog, REMIND_TIME));
    if (!when) return tell(dialog, IDS_REMIND_INVALID, IDS_REMIND_TITLE);
    if (*when <= KeepingClock()) return tell(dialog, IDS_REMIND_PASSED, IDS_REMIND_TITLE);
    answer.when = *when;
    WinDismissDlg(dialog, DID_OK);
}

MRESULT reminderProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_INITDLG:
        WinSetWindowPtr(dialog, QWL_USER, PVOIDFROMMP(mp2));
        initReminder(dialog, *static_cast<const ReminderAnswer*>(PVOIDFROMMP(mp2)));
        return MRFROMLONG(FALSE);
    case WM_COMMAND: {
        auto& answer = *static_cast<ReminderAnswer*>(WinQueryWindowPtr(dialog, QWL_USER));
        switch (SHORT1FROMMP(mp1)) {
        // Must not reach WinDefDlgProc, which would dismiss the dialog even when acceptReminder
        // has refused the entry.
        case DID_OK: acceptReminder(dialog, answer); return 0;
        case REMIND_REMOVE: WinDismissDlg(dialog, REMIND_REMOVE); return 0;
        default: break;
        }
        break;
    }
    default: break;
    }
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}

} // namespace

void RunRecentlyDeletedDialog(HWND owner) {
    const std::vector<TrashEntry> entries = TrashEntries();
    KeptList list{LoadResString(IDS_RECENTLY_DELETED), {}, {}};
    for (const TrashEntry& entry : entries)
        list.lines.push_back(LocalDateTime(entry.deleted) + "   " + NoteName(entry.number) + ": " +
                             entry.headline);
    // Captures entries by reference, which is sound because restore runs only inside runKeptList,
    // while entries still lives. The note is restored by the entry's id, and the number it gets
    // comes back as n, with 0 for failure.
    list.restore = [&entries, owner](std::size_t i) {
        const LONG n = RestoreFromTrash(entries[i].id);
        if (n == 0) return tell(owner, IDS_RESTORE_FAILED, IDS_RECENTLY_DELETED);
        if (NoteRecord* note = GetNote(n)) ShowNote(*note);
    };
    runKeptList(owner, list);
}

void RunEarlierVersionsDialog(NoteRecord& note) {
    std::vector<NoteVersion> versions = NoteVersions(note.NoteNumber);
    // Reversed before the lines are built, so that versions[i] is the version shown on line i.
    std::reverse(versions.begin(), versions.end());
    KeptList list{LoadResString(IDS_EARLIER_VERSIONS) + NoteName(note), {}, {}};
    for (const NoteVersion& version : versions)
        list.lines.push_back(LocalDateTime(version.when) + "   " + std::to_string(version.text.size()) +
                             LoadResString(IDS_BYTES) + "   " + Headline(version.text));
    // The note can be disposed while the dialog is up, which would leave the reference dangling;
    // the guard is made before the dialog starts and asked before the restore.
    const NoteGuard guard(note);
    list.restore = [&](std::size_t i) {
        if (!guard.gone()) RestoreVersion(note, versions[i]);
    };
    runKeptList(note.ClientWindow, list);
}

void RunReminderDialog(NoteRecord& note) {
    ReminderAnswer answer{&note, 0};
    const NoteGuard guard(note);
    // The result is the id given to WinDismissDlg: DID_OK sets answer.when, REMIND_REMOVE clears
    // the reminder, and any other, such as Cancel, leaves it as it was.
    const ULONG result =
        WinDlgBox(HWND_DESKTOP, note.ClientWindow, reminderProc, LanguageModule, REMIND_DIALOG, &answer);
    if (guard.gone()) return;
    if (result == DID_OK)
        SetReminder(note, answer.when);
    else if (result == REMIND_REMOVE)
        SetReminder(note, 0);
}
