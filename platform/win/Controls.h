// Control classes: multi-line edit, list box, buttons, static text and entry field.
// Edit-control positions, counts, lengths and limits are bytes of UTF-8 text in which a line
// break is one byte (LF); a position never falls inside a character.
#pragma once

#include "platform/win/Win.h"

// ---------------------------------------------------------------------------------------------
// Multi-line edit (WC_MLE).
inline constexpr ULONG MLS_WORDWRAP = 0x0001;
inline constexpr ULONG MLS_BORDER = 0x0002;
inline constexpr ULONG MLS_VSCROLL = 0x0004;
inline constexpr ULONG MLS_HSCROLL = 0x0008;
inline constexpr ULONG MLS_READONLY = 0x0010;
inline constexpr ULONG MLS_IGNORETAB = 0x0020;

using IPT = LONG; // insertion point

inline constexpr ULONG MLM_SETTEXTLIMIT = 0x01B0;
inline constexpr ULONG MLM_QUERYTEXTLIMIT = 0x01B1;
inline constexpr ULONG MLM_SETWRAP = 0x01B2;
inline constexpr ULONG MLM_QUERYWRAP = 0x01B3;
inline constexpr ULONG MLM_QUERYTEXTLENGTH = 0x01B4;
inline constexpr ULONG MLM_QUERYFORMATTEXTLENGTH = 0x01B5;
inline constexpr ULONG MLM_QUERYFORMATLINELENGTH = 0x01B6;
inline constexpr ULONG MLM_FORMAT = 0x01B7;
inline constexpr ULONG MLM_SETIMPORTEXPORT = 0x01B8;
inline constexpr ULONG MLM_IMPORT = 0x01B9;
inline constexpr ULONG MLM_EXPORT = 0x01BA;
inline constexpr ULONG MLM_DELETE = 0x01BB;
inline constexpr ULONG MLM_SEARCH = 0x01BC;
inline constexpr ULONG MLM_SETSEL = 0x01BD;
inline constexpr ULONG MLM_QUERYSEL = 0x01BE;
inline constexpr ULONG MLM_SETREADONLY = 0x01BF;
inline constexpr ULONG MLM_QUERYREADONLY = 0x01C0;
inline constexpr ULONG MLM_INSERT = 0x01C1;
inline constexpr ULONG MLM_QUERYLINECOUNT = 0x01C2;
inline constexpr ULONG MLM_SETCHANGED = 0x01C3;
inline constexpr ULONG MLM_QUERYCHANGED = 0x01C4;

// MLM_FORMAT: line ends as CR LF (the default) or as a lone LF.
inline constexpr ULONG MLFIE_CFTEXT = 0;
inline constexpr ULONG MLFIE_NOTRANS = 1;

// MLM_QUERYSEL modes.
inline constexpr USHORT MLFQS_MINMAXSEL = 0;
inline constexpr USHORT MLFQS_MINSEL = 1;
inline constexpr USHORT MLFQS_MAXSEL = 2;
inline constexpr USHORT MLFQS_ANCHORSEL = 3;
inline constexpr USHORT MLFQS_CURSORSEL = 4;

inline constexpr ULONG MLFSEARCH_CASESENSITIVE = 0x0001;
inline constexpr ULONG MLFSEARCH_SELECTMATCH = 0x0002;
inline constexpr ULONG MLFSEARCH_CHANGEALL = 0x0004;

// The caller may set cb to 26, the size of the record in its 32-bit form; cb is not checked.
struct MLE_SEARCHDATA {
    USHORT cb;
    PCHAR pchFind;
    PCHAR pchReplace;
    SHORT cchFind;
    SHORT cchReplace;
    IPT iptStart; // -1: the cursor; the match's start after a hit
    IPT iptStop;
    USHORT cchFound;
};

// WM_CONTROL notification codes (mp1 high) of the edit control.
inline constexpr USHORT MLN_CHANGE = 7;
inline constexpr USHORT MLN_SETFOCUS = 8;
inline constexpr USHORT MLN_KILLFOCUS = 9;

// ---------------------------------------------------------------------------------------------
// List box (WC_LISTBOX).
inline constexpr ULONG LS_MULTIPLESEL = 0x0001;
inline constexpr ULONG LS_NOADJUSTPOS = 0x0004;
inline constexpr ULONG LS_HORZSCROLL = 0x0008;
inline constexpr ULONG LS_EXTENDEDSEL = 0x0010;

inline constexpr ULONG LM_QUERYITEMCOUNT = 0x0160;
inline constexpr ULONG LM_INSERTITEM = 0x0161;
inline constexpr ULONG LM_DELETEITEM = 0x0162;
inline constexpr ULONG LM_SELECTITEM = 0x0163;
inline constexpr ULONG LM_QUERYSELECTION = 0x0164;
inline constexpr ULONG LM_SETITEMTEXT = 0x0165;
inline constexpr ULONG LM_QUERYITEMTEXTLENGTH = 0x0166;
inline constexpr ULONG LM_QUERYITEMTEXT = 0x0167;
inline constexpr ULONG LM_DELETEALL = 0x0168;
inline constexpr ULONG LM_SETTOPINDEX = 0x0169;
inline constexpr ULONG LM_QUERYTOPINDEX = 0x016A;
// Hides items from the view only: indexes, texts and the other messages keep counting every
// item. mp1: the number of flags, which must be the item count; mp2: one BYTE per item, nonzero
// hides it. A hidden item is deselected. FALSE when the count does not match.
inline constexpr ULONG LM_SETHIDDENITEMS = 0x0178;
// TRUE when the item of index mp1 is hidden.
inline constexpr ULONG LM_QUERYITEMHIDDEN = 0x0179;

inline constexpr LONG LIT_END = -1;
inline constexpr LONG LIT_NONE = -1;
inline constexpr LONG LIT_FIRST = -1;
inline constexpr LONG LIT_ERROR = -3;

inline constexpr USHORT LN_SELECT = 1;
inline constexpr USHORT LN_SETFOCUS = 2;
inline constexpr USHORT LN_KILLFOCUS = 3;
inline constexpr USHORT LN_ENTER = 5;

// ---------------------------------------------------------------------------------------------
// Buttons (WC_BUTTON).
inline constexpr ULONG BS_PUSHBUTTON = 0x0000;
inline constexpr ULONG BS_CHECKBOX = 0x0001;
inline constexpr ULONG BS_AUTOCHECKBOX = 0x0002;
inline constexpr ULONG BS_RADIOBUTTON = 0x0003;
inline constexpr ULONG BS_AUTORADIOBUTTON = 0x0004;
inline constexpr ULONG BS_DEFAULT = 0x0400;

inline constexpr ULONG BM_CLICK = 0x0120;
inline constexpr ULONG BM_QUERYCHECK = 0x0121;
inline constexpr ULONG BM_SETCHECK = 0x0122;
inline constexpr ULONG BM_SETDEFAULT = 0x0123;

inline constexpr USHORT BN_CLICKED = 1;

// ---------------------------------------------------------------------------------------------
// Static text and group box (WC_STATIC); DT_ bits choose the text alignment.
inline constexpr ULONG SS_TEXT = 0x0001;
inline constexpr ULONG SS_GROUPBOX = 0x0002;
inline constexpr ULONG SS_ICON = 0x0003;
inline constexpr ULONG SS_FGNDRECT = 0x0004;

inline constexpr ULONG DT_LEFT = 0x0000;
inline constexpr ULONG DT_CENTER = 0x0100;
inline constexpr ULONG DT_RIGHT = 0x0200;
inline constexpr ULONG DT_TOP = 0x0000;
inline constexpr ULONG DT_VCENTER = 0x0400;
inline constexpr ULONG DT_BOTTOM = 0x0800;
inline constexpr ULONG DT_WORDBREAK = 0x1000;
inline constexpr ULONG DT_MNEMONIC = 0x2000;

// ---------------------------------------------------------------------------------------------
// Entry field (WC_ENTRYFIELD).
inline constexpr ULONG ES_LEFT = 0x0000;
inline constexpr ULONG ES_AUTOSCROLL = 0x0004;
inline constexpr ULONG ES_MARGIN = 0x0008;
inline constexpr ULONG ES_READONLY = 0x0010;

inline constexpr ULONG EM_QUERYCHANGED = 0x0140;
inline constexpr ULONG EM_QUERYSEL = 0x0141;
inline constexpr ULONG EM_SETSEL = 0x0142;
inline constexpr ULONG EM_SETTEXTLIMIT = 0x0143;

inline constexpr USHORT EN_SETFOCUS = 1;
inline constexpr USHORT EN_KILLFOCUS = 2;
inline constexpr USHORT EN_CHANGE = 4;
