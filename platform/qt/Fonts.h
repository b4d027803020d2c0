// PM font presentation parameters ("points.face", NUL included or not) as Qt fonts. PM face names
// map to the closest families of this system; the system's own families are taken by their names.
#pragma once

#include "platform/Types.h"

#include <QFont>
#include <QStringList>
#include <string_view>

namespace pmqt {

// The layer's default font: what a window without a font of its own is drawn in.
QFont defaultFont();

// The Qt font for a font presentation parameter. Bytes after a NUL are ignored. A value that is
// empty or has no positive point size gives defaultFont(); an unknown face keeps the size with
// the default family. Attributes follow the face as ".Bold", ".Italic", ".Underscore",
// ".Strikeout", or as trailing words of the face ("Helv Bold").
QFont fontFromPresParam(std::string_view value);

// The font a window is drawn and measured in: its PP_FONTNAMESIZE, inherited from its owners
// and parents as PM does, else defaultFont().
QFont fontOfWindow(HWND hwnd);

// The families of this system under their own names, sorted, without duplicates.
QStringList systemFontFamilies();
// The PM faces that map to the closest of those families.
QStringList pmFaceNames();

} // namespace pmqt
