// WC_MLE: the multi-line edit control. The text lives in MleText; the view mirrors it and reports
// the user's edits through mleUserEdit. Every change of the text sends MLN_CHANGE to the owner
// before the call that made it returns.
#include <algorithm>

#include "platform/win/ControlState.h"
#include "platform/win/DialogKeys.h"

namespace win {
namespace {

MleData* data(HWND hwnd) {
    return classData<MleData>(hwnd, WC_MLE);
}

// WinQueryWindowText of the control answers with its text (line breaks as LF).
void mirrorWindowText(HWND hwnd, MleData& d) {
    // Setting the window text brings WM_SETWINDOWPARAMS back to this control; the flag makes
    // setWindowText ignore it, so the mirrored text is not taken for a new one.
    d.mirroring = true;
    WinSetWindowText(hwnd, d.text.text().c_str());
    d.mirroring = false;
}

// The owner is told last, so a handler of MLN_CHANGE that asks for the window text already gets
// the new one. That handler can run any code, so callers return a value worked out beforehand and
// leave d alone afterwards; keep it that way.
void changed(HWND hwnd, MleData& d) {
    d.changed = true;
    mirrorWindowText(hwnd, d);
    WinRefreshView(hwnd);
    notifyOwner(hwnd, MLN_CHANGE);
}

// Text handed over as a string takes CR LF, a lone CR or a lone LF as a line break.
std::string toLf(std::string_view text) {
    std::string lf;
    // A CR right before an LF is dropped and the LF stands for both. "a\r\nb\rc" becomes
    // "a\nb\nc", and "\r\r\n" gives two line breaks.
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            lf += text[i] == '\r' ? '\n' : text[i];
    return lf;
}

std::string queryText(HWND hwnd) {
    std::string text(static_cast<size_t>(WinQueryWindowTextLength(hwnd)) + 1, '\0');
    // The buffer has one byte more for the terminating zero; the returned length cuts it off
    // again.
    text.resize(static_cast<size_t>(WinQueryWindowText(hwnd, static_cast<LONG>(text.size()), text.data())));
    return toLf(text);
}

// The text given at creation (a dialog template's, say) is the control's first text.
MRESULT create(HWND hwnd) {
    auto d = std::make_unique<MleData>();
    ULONG style = WinQueryWindowULong(hwnd, QWL_STYLE);
    d->readOnly = style & MLS_READONLY;
    d->wrap = style & MLS_WORDWRAP;
    d->text.replace(0, 0, queryText(hwnd));
    // Inserting at 0 pushed both ends of the selection behind the text, so they are set back to
    // the start.
    d->text.select(0, 0);
    MleData& created = *d;
    // The data must be attached before mirroring, because the message that mirroring causes looks
    // it up to find the flag. The reference stays good after the move, since only ownership of the
    // object changes hands.
    WinSetClassData(hwnd, std::move(d));
    mirrorWindowText(hwnd, created);
    return FALSE;
}

MRESULT import(HWND hwnd, MleData& d, IPT* at, ULONG count) {
    if (!at || !d.buffer) return 0;
    IPT before = d.text.length();
    ULONG taken = d.text.import(*at, std::string_view(d.buffer, std::min(count, d.bufferSize)));
    // An import can take bytes without storing any, for instance the LF that completes an earlier
    // CR. The text is then unchanged and no MLN_CHANGE goes out.
    if (d.text.length() != before) changed(hwnd, d);
    return taken;
}

MRESULT exportText(MleData& d, IPT* pos, IPT* count) {
    if (!pos || !count || !d.buffer) return 0;
    return d.text.exportTo(*pos, *count, d.buffer, d.bufferSize);
}

MRESULT erase(HWND hwnd, MleData& d, IPT start, IPT count) {
    IPT removed = d.text.erase(start, count);
    if (removed > 0) changed(hwnd, d);
    return removed;
}

// Replaces the selection, whichever end is the anchor, and leaves the cursor behind the new text.
// The result counts stored bytes: "a\r\nb" gives 3 when the limit allows it.
MRESULT insert(HWND hwnd, MleData& d, PCSZ text) {
    if (!text) return 0;
    IPT a = std::min(d.text.anchor(), d.text.cursor()), b = std::max(d.text.anchor(), d.text.cursor());
    size_t n = d.text.replace(a, b, toLf(text));
    d.text.select(a + static_cast<IPT>(n), a + static_cast<IPT>(n));
    changed(hwnd, d);
    return n;
}

MRESULT search(HWND hwnd, MleData& d, ULONG flags, MLE_SEARCHDATA* s) {
    if (!s) return FALSE;
    s->cchFound = 0;
    // With -1 and MLFSEARCH_SELECTMATCH a caller can step through the matches, as the cursor ends
    // up behind each one: in "ab ab", "ab" is found at 0 and then, from 2, at 3. iptStart receives
    // the match, so it must be set to -1 again before each call.
    IPT start = s->iptStart == -1 ? d.text.cursor() : s->iptStart;
    std::string_view what(s->pchFind ? s->pchFind : "", s->pchFind && s->cchFind > 0 ? s->cchFind : 0);
    IPT at = d.text.find(what, start, s->iptStop, flags & MLFSEARCH_CASESENSITIVE);
    if (at < 0) return FALSE;
    s->iptStart = at;
    s->cchFound = static_cast<USHORT>(what.size());
    if (flags & MLFSEARCH_SELECTMATCH) {
        d.text.select(at, at + static_cast<IPT>(what.size()));
        WinRefreshView(hwnd);
    }
    return TRUE;
}

MRESULT querySelection(const MleData& d, USHORT mode) {
    IPT a = d.text.anchor(), c = d.text.cursor();
    switch (mode) {
    case MLFQS_MINSEL: return MRFROMLONG(std::min(a, c));
    case MLFQS_MAXSEL: return MRFROMLONG(std::max(a, c));
    case MLFQS_ANCHORSEL: return MRFROMLONG(a);
    case MLFQS_CURSORSEL: return MRFROMLONG(c);
    // Each half holds 16 bits, so position 70000 would come back as 4464; longer texts need the
    // modes that return a single position.
    default: return MRFROM2SHORT(static_cast<USHORT>(std::min(a, c)), static_cast<USHORT>(std::max(a, c)));
    }
}

MRESULT setting(HWND hwnd, bool& field, bool value) {
    bool old = field;
    field = value;
    WinRefreshView(hwnd);
    return old;
}

// WinSetWindowText replaces the whole text.
MRESULT setWindowText(HWND hwnd, MleData& d) {
    if (d.mirroring) return TRUE;
    const std::string text = queryText(hwnd);
    // Setting the same text again leaves the selection alone and sends no MLN_CHANGE. The
    // comparison is made in LF form, so a difference in line ends alone does not count.
    if (text == d.text.text()) return TRUE;
    d.text.replace(0, d.text.length(), text);
    changed(hwnd, d);
    return TRUE;
}

// An empty text has one line, and a line break at the very end opens one more.
MRESULT lineCount(const MleData& d) {
    return static_cast<MRESULT>(std::count(d.text.text().begin(), d.text.text().end(), '\n') + 1);
}

MRESULT message(HWND hwnd, MleData& d, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case MLM_SETTEXTLIMIT: d.text.setLimit(LONGFROMMP(mp1)); return TRUE;
    case MLM_QUERYTEXTLIMIT: return MRFROMLONG(d.text.limit());
    case MLM_SETWRAP: return setting(hwnd, d.wrap, mp1 != 0);
    case MLM_QUERYWRAP: return d.wrap;
    case MLM_QUERYTEXTLENGTH: return MRFROMLONG(d.text.length());
    case MLM_QUERYFORMATTEXTLENGTH: return d.text.formatLength(LONGFROMMP(mp1), LONGFROMMP(mp2));
    case MLM_QUERYFORMATLINELENGTH: return d.text.formatLineLength(LONGFROMMP(mp1));
    case MLM_FORMAT: d.text.setFormat(ULONGFROMMP(mp1)); return TRUE;
    case MLM_SETIMPORTEXPORT:
        // Only the pointer is kept, so the caller's buffer must stay valid for every later
        // MLM_IMPORT and MLM_EXPORT until another one is set.
        d.buffer = static_cast<char*>(PVOIDFROMMP(mp1));
        d.bufferSize = ULONGFROMMP(mp2);
        return TRUE;
    case MLM_IMPORT: return import(hwnd, d, static_cast<IPT*>(PVOIDFROMMP(mp1)), ULONGFROMMP(mp2));
    case MLM_EXPORT:
        return exportText(d, static_cast<IPT*>(PVOIDFROMMP(mp1)), static_cast<IPT*>(PVOIDFROMMP(mp2)));
    case MLM_DELETE: return erase(hwnd, d, LONGFROMMP(mp1), LONGFROMMP(mp2));
    case MLM_SEARCH: return search(hwnd, d, ULONGFROMMP(mp1), static_cast<MLE_SEARCHDATA*>(PVOIDFROMMP(mp2)));
    case MLM_SETSEL:
        d.text.select(LONGFROMMP(mp1), LONGFROMMP(mp2));
        WinRefreshView(hwnd);
        return TRUE;
    case MLM_QUERYSEL: return querySelection(d, SHORT1FROMMP(mp1));
    case MLM_SETREADONLY: return setting(hwnd, d.readOnly, mp1 != 0);
    case MLM_QUERYREADONLY: return d.readOnly;
    case MLM_INSERT: return insert(hwnd, d, static_cast<PCSZ>(PVOIDFROMMP(mp1)));
    case MLM_QUERYLINECOUNT: return lineCount(d);
    case MLM_SETCHANGED: return setting(hwnd, d.changed, mp1 != 0);
    case MLM_QUERYCHANGED: return d.changed;
    case WM_PRESPARAMCHANGED: WinRefreshView(hwnd); return 0;
    case WM_CHAR:
        // Each step runs only if the one before it returned zero, so dialog keys come before the
        // native handling. The || also reduces the result to 0 or 1.
        return passDialogKey(hwnd, KeyUser::MultiLineEdit, mp1, mp2) || WinRunNativeDefault(hwnd, msg) ||
               WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_SETWINDOWPARAMS: return setWindowText(hwnd, d);
    case WM_BUTTON1DOWN:
        WinSetFocus(HWND_DESKTOP, hwnd);
        WinRunNativeDefault(hwnd, msg);
        return TRUE;
    case WM_BUTTON1UP:
    case WM_BUTTON1DBLCLK:
    case WM_MOUSEMOVE: WinRunNativeDefault(hwnd, msg); return TRUE;
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

MRESULT mleProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CREATE) return create(hwnd);
    MleData* d = data(hwnd);
    if (!d) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    return message(hwnd, *d, msg, mp1, mp2);
}

} // namespace

void registerMleClass() {
    WinRegisterSystemClass(WC_MLE, mleProc, 0, 0);
}

const MleText* mleText(HWND mle) {
    const MleData* d = data(mle);
    return d ? &d->text : nullptr;
}

bool mleWraps(HWND mle) {
    const MleData* d = data(mle);
    return d && d->wrap;
}

bool mleReadOnly(HWND mle) {
    const MleData* d = data(mle);
    return d && d->readOnly;
}

// The read-only flag holds back only these edits; messages such as MLM_INSERT still change the
// text. The text must already use LF, as toLf is not applied here. The result can be smaller than
// the text when the limit cuts it.
size_t mleUserEdit(HWND mle, IPT start, IPT end, std::string_view text) {
    MleData* d = data(mle);
    if (!d || d->readOnly) return 0;
    size_t n = d->text.replace(start, end, text);
    if (n > 0 || end > start) changed(mle, *d);
    return n;
}

void mleUserSelect(HWND mle, IPT anchor, IPT cursor) {
    if (MleData* d = data(mle)) d->text.select(anchor, cursor);
}

} // namespace win
