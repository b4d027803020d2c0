/*
 * Adds a colour submenu and a font item to a note's menu and carries out their commands.
 * AddAppearanceItems builds the items; a chosen id later goes to RunAppearanceCommand, which sets
 * a presentation parameter on the editor window and then calls SaveNote. A dialog that returns
 * false ends the command before either step. The Ctrl key, read while the command runs, turns a
 * colour choice from the background to the text.
 */
#include "note/AppearanceMenu.h"

#include "core/Strings.h"
#include "note/NoteIds.h"
#include "platform/Pm.h"
#include "platform/res/Templates.h"
#include "store/NoteStore.h"

#include <array>
#include <cstring>

namespace {

// Blue, green, red; the default note yellow first.
constexpr std::array<RGBColor, IDM_COLOUR_COUNT> Colours{{
    {140, 255, 255}, // yellow
    {170, 255, 200}, // green
    {255, 220, 180}, // blue
    {220, 190, 255}, // pink
    {140, 200, 255}, // orange
    {255, 190, 215}, // purple
    {215, 215, 215}, // grey
    {255, 255, 255}, // white
}};

constexpr std::size_t FontBuffer = 256;

bool ctrlHeld() {
    // The high bit tells that the key is down; the other bits are masked off.
    return (WinGetKeyState(HWND_DESKTOP, VK_CTRL) & 0x8000) != 0;
}

HWND colourSubmenu(HWND menu) {
    MenuTemplate submenu;
    // String ids, command ids and the entries of Colours run in parallel by k, so a colour added
    // or moved must change in all three.
    for (USHORT k = 0; k < IDM_COLOUR_COUNT; ++k)
        submenu.items.push_back({LoadResString(IDS_COLOUR_FIRST + k),
                                 static_cast<USHORT>(IDM_COLOUR_FIRST + k),
                                 MIS_TEXT,
                                 0,
                                 {}});
    submenu.items.push_back({"", 0, MIS_SEPARATOR, 0, {}});
    submenu.items.push_back({LoadResString(IDS_COLOUR_OTHER), IDM_COLOUR_OTHER, MIS_TEXT, 0, {}});
    return WinCreateMenu(menu, submenu);
}

void insertItem(HWND menu, SHORT position, USHORT id, ULONG text, HWND submenu) {
    const std::string label = LoadResString(text);
    MENUITEM item{position, static_cast<USHORT>(MIS_TEXT | (submenu ? MIS_SUBMENU : 0)), 0, id, submenu, 0};
    WinSendMsg(menu, MM_INSERTITEM, MPFROMP(&item), MPFROMP(label.c_str()));
}

void setColour(NoteRecord& note, const RGBColor& colour, bool text) {
    WinSetPresParam(note.EditWindow, text ? PP_FOREGROUNDCOLOR : PP_BACKGROUNDCOLOR, sizeof colour, &colour);
    SaveNote(note);
}

// The dialog starts from the colour the note shows.
void otherColour(NoteRecord& note, bool text) {
    const ULONG param = text ? PP_FOREGROUNDCOLOR : PP_BACKGROUNDCOLOR;
    // Starts as zeros, which is black, in case the query finds no colour to write here.
    RGBColor colour{};
    ULONG found = 0;
    WinQueryPresParam(note.EditWindow, param, 0, &found, sizeof colour, &colour, 0);
    // The dialog gets the address of the first of three adjacent bytes, which relies on RGBColor
    // being exactly three bytes long.
    if (WinChooseColor(note.FrameWindow, LoadResString(IDS_COLOUR_TITLE).c_str(), &colour.blue))
        setColour(note, colour, text);
}

void chooseFont(NoteRecord& note) {
    char font[FontBuffer] = {};
    ULONG found = 0;
    // One byte less than the buffer is offered, so the zeroed last byte still ends the string when
    // the name fills the rest.
    WinQueryPresParam(note.EditWindow, PP_FONTNAMESIZE, 0, &found, sizeof font - 1, font, 0);
    if (!WinChooseFont(note.FrameWindow, LoadResString(IDS_FONT_TITLE).c_str(), font, sizeof font)) return;
    // The length counts the closing NUL: "8.Helv" is set as 7 bytes.
    WinSetPresParam(note.EditWindow, PP_FONTNAMESIZE, static_cast<ULONG>(std::strlen(font) + 1), font);
    SaveNote(note);
}

} // namespace

void AddAppearanceItems(HWND menu) {
    const LONG titleBar =
        LONGFROMMR(WinSendMsg(menu, MM_ITEMPOSITIONFROMID, MPFROM2SHORT(IDM_TITLEBAR, FALSE), 0));
    // With the title bar item at position 3, the colour submenu goes to 4 and the font item to 5.
    const SHORT at = static_cast<SHORT>(titleBar + 1);
    insertItem(menu, at, IDM_COLOURMENU, IDS_COLOUR_MENU, colourSubmenu(menu));
    insertItem(menu, static_cast<SHORT>(at + 1), IDM_FONT, IDS_FONT_ITEM, NULLHANDLE);
}

// An id below the range is mapped to the table's size, so the one test on k catches ids on both
// sides, and they get the first colour.
RGBColor MenuColour(USHORT id) {
    const std::size_t k = id >= IDM_COLOUR_FIRST ? id - IDM_COLOUR_FIRST : Colours.size();
    return k < Colours.size() ? Colours[k] : Colours[0];
}

// An empty result tells the caller that the id is not an appearance command; 0 means it was
// handled, even if the user left the dialog without a choice.
std::optional<MRESULT> RunAppearanceCommand(NoteRecord& note, USHORT id) {
    if (id >= IDM_COLOUR_FIRST && id < IDM_COLOUR_FIRST + IDM_COLOUR_COUNT)
        setColour(note, MenuColour(id), ctrlHeld());
    else if (id == IDM_COLOUR_OTHER)
        otherColour(note, ctrlHeld());
    else if (id == IDM_FONT)
        chooseFont(note);
    else
        return std::nullopt;
    return 0;
}
