/*
 * Turns a note into the short texts that name it, and carries changes of look over to its windows.
 * The headline is made from the name and the first bytes of the edit control's text, and both the
 * frame's title and the notes list's line are taken from it. Fitting the frame uses the same
 * control: the text is exported line by line, each line is measured, and the sum becomes the new
 * frame size. The record is only read here, so changing its flags and storing them is left to the
 * callers.
 */
#include "note/NoteAppearance.h"

#include "core/Globals.h"
#include "core/NotesListLink.h"
#include "core/Strings.h"
#include "note/NoteIds.h"
#include "note/NoteWindow.h"
#include "platform/Pm.h"
#include "platform/gpi/Gpi.h"
#include "platform/text/Utf8.h"
#include "store/NoteNames.h"
#include "store/Settings.h"

#include <algorithm>
#include <vector>

namespace {

constexpr ULONG HeadlineBuffer = 50;

// The first bytes of the text in the control's present import/export format.
std::string exportStart(HWND edit, LONG length) {
    char buffer[HeadlineBuffer] = {};
    IPT position = 0;
    IPT count = std::min<LONG>(length, HeadlineBuffer);
    // The control is handed the address of this local buffer, so each export has to set its own
    // buffer first; the address means nothing once the function has returned.
    WinSendMsg(edit, MLM_SETIMPORTEXPORT, MPFROMP(buffer), HeadlineBuffer);
    const ULONG exported = ULONGFROMMP(WinSendMsg(edit, MLM_EXPORT, MPFROMP(&position), MPFROMP(&count)));
    // The length comes from the export's result, because a text that fills all 50 bytes leaves no
    // NUL in the buffer.
    return std::string(buffer, std::min(exported, HeadlineBuffer));
}

// Line ends become blanks, or end the text in headline mode.
void flattenLines(std::string& text) {
    // "Milk\r\nEggs" ends as "Milk" in headline mode; otherwise CR and LF are replaced one by one,
    // which leaves two blanks between the words.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        if (FirstLineIsHeadline) {
            text.resize(i);
            return;
        }
        text[i] = ' ';
    }
}

// The three windows only change their parent and are not destroyed, so the handles in the record
// stay good for attaching them again.
void reparentTitleBar(const NoteRecord& note, HWND parent) {
    WinSetParent(note.TitleBarWindow, parent, FALSE);
    WinSetParent(note.MinMaxWindow, parent, FALSE);
    WinSetParent(note.SysMenuWindow, parent, FALSE);
}

struct LineExtent {
    IPT next; // the position after the line, its line end included
    LONG width;
    LONG height;
};

// Measures the line at position; next does not advance when the control reports nothing there.
LineExtent measureLine(HWND edit, HPS ps, IPT position) {
    // One byte more than the line, for the NUL: a line of 20 bytes gives a size of 21 and an
    // export count of 20.
    const LONG size = LONGFROMMR(WinSendMsg(edit, MLM_QUERYFORMATLINELENGTH, MPFROMLONG(position), 0)) + 1;
    if (size <= 1) return {position, 0, 0};
    std::vector<char> buffer(static_cast<std::size_t>(size));
    // MLM_EXPORT moves next past what it exported, which gives the caller the start of the
    // following line.
    IPT next = position;
    IPT count = size - 1;
    WinSendMsg(edit, MLM_SETIMPORTEXPORT, MPFROMP(buffer.data()), MPFROMLONG(size));
    const ULONG exported = ULONGFROMMP(WinSendMsg(edit, MLM_EXPORT, MPFROMP(&next), MPFROMP(&count)));
    if (exported == 0) return {position, 0, 0};
    buffer.back() = '\0';
    POINTL box[TXTBOX_COUNT] = {};
    GpiQueryTextBox(ps, size, buffer.data(), TXTBOX_COUNT, box);
    return {next, box[TXTBOX_CONCAT].x, box[TXTBOX_TOPLEFT].y - box[TXTBOX_BOTTOMLEFT].y};
}

} // namespace

std::string NoteFileName(const NoteRecord& note) {
    return NoteFileName(note.NoteNumber);
}

std::string NoteAppName(const NoteRecord& note) {
    return NoteAppName(note.NoteNumber);
}

std::string NoteHeadline(const NoteRecord& note) {
    const LONG length = TextLength(note);
    if (length <= 0) return NoteName(note);
    std::string text = exportStart(note.EditWindow, length);
    if (text.empty()) return text;
    flattenLines(text);
    // The limit covers name, separator, opening quote and text together. A name of 7 bytes and the
    // 4 bytes after it leave 38 for the text; the closing quote then makes 50 at most.
    const std::string whole = NoteName(note) + " - \"" + text;
    return whole.substr(0, utf8::fitPrefix(whole, HeadlineLimit)) + '"';
}

void UpdateTitle(const NoteRecord& note) {
    if (ChangeWindowText) WinSetWindowText(note.FrameWindow, NoteHeadline(note).c_str());
}

void UpdateListEntry(const NoteRecord& note) {
    if (NotesListLink* list = NotesList()) list->SetNoteLine(note.NoteNumber, NoteHeadline(note));
}

void AddNotesListItem(const NoteRecord&, HWND menu) {
    const std::string text = LoadResString(IDS_NOTES_LIST_ITEM);
    const LONG showAll =
        LONGFROMMR(WinSendMsg(menu, MM_ITEMPOSITIONFROMID, MPFROM2SHORT(IDM_SHOWALL, FALSE), 0));
    // MM_ITEMPOSITIONFROMID answers -1 for a missing item, which makes the position 0, the top; an
    // item found at 7 gives 8.
    MENUITEM item{static_cast<SHORT>(showAll + 1), MIS_TEXT, 0, IDM_NOTESLIST, NULLHANDLE, 0};
    WinSendMsg(menu, MM_INSERTITEM, MPFROMP(&item), MPFROMP(text.c_str()));
}

// Children of HWND_OBJECT are never displayed but go on existing, so this hides the controls
// without losing them.
void HideTitleBar(const NoteRecord& note) {
    reparentTitleBar(note, HWND_OBJECT);
    CheckMenuItem(note.NoteMenu, IDM_TITLEBAR, false);
}

void ShowTitleBar(const NoteRecord& note) {
    reparentTitleBar(note, note.FrameWindow);
    CheckMenuItem(note.NoteMenu, IDM_TITLEBAR, true);
}

void HideNote(const NoteRecord& note) {
    WinShowWindow(note.FrameWindow, FALSE);
}

void ShowNote(const NoteRecord& note) {
    WinShowWindow(note.FrameWindow, TRUE);
    // With SWP_ZORDER alone the zeros for place and size are ignored.
    WinSetWindowPos(note.FrameWindow, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
    WinSetFocus(HWND_DESKTOP, note.EditWindow);
}

TextExtent MeasureText(const NoteRecord& note) {
    TextExtent extent{0, 8};
    const HPS ps = WinGetPS(note.EditWindow);
    // Line lengths and exports both follow the control's format, so it is set before the first
    // line is measured.
    WinSendMsg(note.EditWindow, MLM_FORMAT, MPFROMULONG(MLFIE_NOTRANS), 0);
    const IPT total = TextLength(note);
    IPT position = 0;
    while (position < total) {
        const LineExtent line = measureLine(note.EditWindow, ps, position);
        // A line that reports no length or exports nothing would hold the loop at one place.
        if (line.next <= position) break;
        position = line.next;
        extent.width = std::max(extent.width, line.width + 12);
        extent.height += line.height + 2;
    }
    WinReleasePS(ps);
    return extent;
}

// The text's room in the edit control is the control less its scroll bar.
void BestSize(const NoteRecord& note) {
    SWP frame{}, edit{}, desktop{};
    WinQueryWindowPos(note.FrameWindow, &frame);
    WinQueryWindowPos(note.EditWindow, &edit);
    const TextExtent text = MeasureText(note);
    const bool scrollBar = WinQueryWindowULong(note.EditWindow, QWL_STYLE) & MLS_VSCROLL;
    // The frame's excess over the edit control is kept: frame 300, control 280, text 212 and a
    // scroll bar of 20 give 252.
    LONG cx =
        frame.cx + text.width - edit.cx + (scrollBar ? WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL) : 0);
    LONG cy = frame.cy + text.height - edit.cy;
    WinQueryWindowPos(HWND_DESKTOP, &desktop);
    cx = std::min(cx, desktop.cx);
    cy = std::min(cy, desktop.cy);
    // The size is limited first, so moving the frame back cannot make x or y negative: at 1000
    // with a width of 252 on a desktop of 1200 it goes to 948.
    const LONG x = frame.x + cx > desktop.cx ? desktop.cx - cx : frame.x;
    const LONG y = frame.y + cy > desktop.cy ? desktop.cy - cy : frame.y;
    WinSetWindowPos(note.FrameWindow, NULLHANDLE, x, y, cx, cy, SWP_SIZE | SWP_MOVE);
}
