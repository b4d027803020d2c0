// Layout of the binary resource image, shared by its reader and writer. All numbers are
// little-endian.
//
//   header     magic "MLRS", u16 version, u16 entry count, u32 image size (the whole image)
//   directory  per entry: u16 type, u16 id, u32 offset, u32 length; sorted by type, then id
//   payloads   each entry's bytes, inside the image and after the directory
//
// Payloads (str = u16 length + UTF-8 bytes; presparams = u16 count, each u32 id, u16 length, bytes):
//   string      the UTF-8 text, the whole payload
//   menu        u32 style, items; items = u16 count, each u16 id, u16 style, u16 attribute, str
//               text, items of its submenu
//   dialog      str title, u32 style, u32 frame flags, i16 x, y, cx, cy, presparams, u16 count,
//               each control: str class, str text, u32 style, u16 id, i16 x, y, cx, cy, presparams
//   accel       u16 count, each u16 flags, u16 key, u16 command
//   icon        u16 count, each image: u16 width, height, hot x, hot y, 16 palette colours of
//               3 bytes (red, green, blue), rows from the top of 4-bit pels (high nibble first,
//               rows padded to a byte), then rows of the 1-bit mask (most significant bit
//               first, padded to a byte; 1 = transparent)
//   dlginclude  the header's name, the whole payload
#pragma once

#include <cstddef>

#include "platform/Types.h"

namespace resimage {

inline constexpr BYTE Magic[4] = {'M', 'L', 'R', 'S'};
inline constexpr USHORT Version = 1;
inline constexpr std::size_t HeaderSize = 12;
inline constexpr std::size_t EntrySize = 12;

enum class Type : USHORT { String = 1, Menu = 2, Dialog = 3, AccelTable = 4, Icon = 5, DialogInclude = 6 };

// Lists of menu items nest no deeper than this (the top level is 1); it bounds the reader's
// recursion on hostile input.
inline constexpr int MaxMenuDepth = 8;
inline constexpr int MaxIconSide = 256;
inline constexpr int PaletteSize = 16;

} // namespace resimage

namespace resimage {} // namespace resimage
