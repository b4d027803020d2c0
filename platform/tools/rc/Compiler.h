// The resource compiler: a resource script (and what it includes) into a ResourceSet.
//
// The language, in UTF-8 (strings know \t \n \r \0 \\ \" escapes; // and /* */ are comments):
//   #include "file"        a .rc file is read as script; any other file as a C++ header, whose
//                          "constexpr TYPE NAME = value;" lines and "#define NAME value" lines
//                          define symbols (this is how WS_VISIBLE, MIS_TEXT, VK_F2 ... get their
//                          values from the platform headers)
//   #define NAME expr
//   STRINGTABLE BEGIN id[,] "text" ... END
//   MENU id[, style] BEGIN items END
//       MENUITEM "text", id[, style[, attribute]]   style defaults to MIS_TEXT
//       MENUITEM SEPARATOR                          MIS_SEPARATOR, MIA_DISABLED, id 65535
//       SUBMENU "text", id[, style[, attribute]] BEGIN items END   MIS_SUBMENU is added
//   DLGTEMPLATE id BEGIN
//       DIALOG "title", id, x, y, cx, cy, style, frame flags BEGIN
//           PRESPARAMS pp, value                    of the dialog frame
//           CONTROL "text", id, x, y, cx, cy, class, style [BEGIN PRESPARAMS ... END]
//       END
//   END
//   ACCELTABLE id BEGIN key, command, flags[, flags] ... END   key: "c" (one character) or expr
//   POINTER id "file"        an icon file (see IconFile.h), relative to the script
//   DLGINCLUDE id "file"
// Expressions: numbers, symbols, strings, ( ), unary - and ~, + and -, | (lowest).
// BEGIN and END may be written { and }. A PRESPARAMS value that is a string is stored with its
// NUL; a number is stored as a 3-byte colour (blue, green, red).
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/res/ResourceSet.h"

struct RcResult {
    ResourceSet set;
    std::vector<std::filesystem::path> inputs; // every file read, for the build's dependencies
};

// Throw RcError ("file:line: what is wrong") for the first fault.
RcResult RcCompileFile(const std::filesystem::path& script,
                       const std::vector<std::filesystem::path>& includeDirs);
RcResult RcCompileText(std::string_view text, const std::filesystem::path& name,
                       const std::vector<std::filesystem::path>& includeDirs);
