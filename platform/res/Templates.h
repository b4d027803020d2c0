// The in-memory forms of resources: what the resource reader produces and what the window system
// builds menus, dialogs, accelerator tables and icons from. Texts are UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Types.h"

struct MenuItemTemplate {
    std::string text; // "~" marks the mnemonic, "\t" starts the key text
    USHORT id = 0;
    USHORT style = 0;                      // MIS_*
    USHORT attribute = 0;                  // MIA_*
    std::vector<MenuItemTemplate> submenu; // items of a MIS_SUBMENU item

    bool operator==(const MenuItemTemplate&) const = default;
};

struct MenuTemplate {
    USHORT id = 0;
    ULONG style = 0; // MS_*
    std::vector<MenuItemTemplate> items;

    bool operator==(const MenuTemplate&) const = default;
};

struct PresParamTemplate {
    ULONG id = 0;            // PP_*
    std::vector<BYTE> value; // as WinSetPresParam takes it (fonts with their NUL)

    bool operator==(const PresParamTemplate&) const = default;
};

// Positions and sizes in dialog units from the lower-left corner of the parent.
struct DialogItemTemplate {
    std::string className; // WC_* or a registered class
    std::string text;
    ULONG style = 0;
    USHORT id = 0;
    SHORT x = 0, y = 0, cx = 0, cy = 0;
    std::vector<PresParamTemplate> presParams;

    bool operator==(const DialogItemTemplate&) const = default;
};

struct DialogTemplate {
    USHORT id = 0;
    std::string title;
    ULONG style = 0;      // frame window style (WS_*, FS_*)
    ULONG frameFlags = 0; // FCF_*
    SHORT x = 0, y = 0, cx = 0, cy = 0;
    std::vector<PresParamTemplate> presParams;
    std::vector<DialogItemTemplate> items; // template order is the tab order

    bool operator==(const DialogTemplate&) const = default;
};

struct AcceleratorEntry {
    USHORT flags = 0; // AF_*
    USHORT key = 0;
    USHORT command = 0;

    bool operator==(const AcceleratorEntry&) const = default;
};

struct AcceleratorTableTemplate {
    USHORT id = 0;
    std::vector<AcceleratorEntry> entries;

    bool operator==(const AcceleratorTableTemplate&) const = default;
};

// One image of an icon: 32-bit ARGB pixels, rows from the top; transparent where the mask is set.
struct IconImage {
    USHORT width = 0, height = 0;
    USHORT hotX = 0, hotY = 0; // hot spot, pels from the lower-left corner
    std::vector<std::uint32_t> argb;

    bool operator==(const IconImage&) const = default;
};

struct IconTemplate {
    USHORT id = 0;
    std::vector<IconImage> images; // the same picture in several sizes

    bool operator==(const IconTemplate&) const = default;
};
