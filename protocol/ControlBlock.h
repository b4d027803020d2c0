// The block of named shared memory through which leafctl drives the running memoleaf, shared by
// both programs: its layout, its name, the command codes and the hand-over messages.
#pragma once

#include "platform/Types.h"

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::size_t ControlTextSize = 256;

// A length-prefixed string: byte 0 holds the length (0 to 255), bytes 1 to 255 the characters.
struct ControlText {
    UCHAR length;
    CHAR chars[ControlTextSize - 1];

    std::string_view view() const { return {chars, length}; }
    // Keeps at most 255 bytes, never part of a character.
    void assign(std::string_view text);
};
static_assert(sizeof(ControlText) == ControlTextSize);

// Every field is 32 bits little-endian (the only byte order we build for), at the offsets both
// programs agree on; the static_asserts below pin them.
struct ControlBlock {
    HWND TargetWindow; // New Note launcher frame; 0 until it exists
    HEV RequestEvent;  // posted by the client, reset by the server when done
    HEV DoneEvent;     // reset by the client, posted by the server when done
    HMTX RequestMutex; // held by one client for a whole request
    LONG CommandCode;  // 0 stops the server; 1 to 24 see ControlCommand
    LONG NoteNumber;   // 1 to 9999; 0 = none given
    LONG Number1;      // numeric value of Text1
    LONG Number2;      // numeric value of Text2
    ControlText Text1; // file name or text
    ControlText Text2; // read by no command
    LONG Result;       // 0 from the client; the value where a command yields one
    ULONG Version;     // always ControlVersion
};

static_assert(sizeof(ControlBlock) == 552);
static_assert(offsetof(ControlBlock, TargetWindow) == 0);
static_assert(offsetof(ControlBlock, RequestEvent) == 4);
static_assert(offsetof(ControlBlock, DoneEvent) == 8);
static_assert(offsetof(ControlBlock, RequestMutex) == 12);
static_assert(offsetof(ControlBlock, CommandCode) == 16);
static_assert(offsetof(ControlBlock, NoteNumber) == 20);
static_assert(offsetof(ControlBlock, Number1) == 24);
static_assert(offsetof(ControlBlock, Number2) == 28);
static_assert(offsetof(ControlBlock, Text1) == 32);
static_assert(offsetof(ControlBlock, Text2) == 288);
static_assert(offsetof(ControlBlock, Result) == 544);
static_assert(offsetof(ControlBlock, Version) == 548);

inline constexpr ULONG ControlVersion = 1;

// After a LOAD the server leaves in Number2 whether the file went into the note whole; a client
// that does not look sees the protocol unchanged.
inline constexpr LONG LoadWhole = 0;
inline constexpr LONG LoadCut = 1;
inline constexpr ULONG ControlBlockSize = sizeof(ControlBlock);

// Command codes of the protocol. Code 0 is the note manager's own stop request.
enum ControlCommand : LONG {
    CMD_STOP = 0,
    CMD_CREATE = 1,
    CMD_DELETE = 2,
    CMD_SHOW = 3,
    CMD_HIDE = 4,
    CMD_CENTER = 5,
    CMD_SETSIZEX = 6,
    CMD_SETSIZEY = 7,
    CMD_SETSIZEXY = 8,
    CMD_SETPOSX = 9,
    CMD_SETPOSY = 10,
    CMD_SETPOSXY = 11,
    CMD_GETSIZEX = 12,
    CMD_GETSIZEY = 13,
    CMD_GETPOSX = 14,
    CMD_GETPOSY = 15,
    CMD_GETDESKTOPX = 16,
    CMD_GETDESKTOPY = 17,
    CMD_NOOP = 18,
    CMD_EXIT = 19,
    CMD_EXIST = 20,
    CMD_LOAD = 21,
    CMD_EMPTY = 22,
    CMD_DISPLAY = 23,
    CMD_APPENDTEXT = 24,
    // Beyond leafctl's table: the desktop entry's actions, sent by `memoleaf --show-all` and
    // `memoleaf --notes-list` to the memoleaf that runs. A server that does not know them answers 0.
    CMD_DESKTOP_SHOWALL = 25,
    CMD_DESKTOP_NOTESLIST = 26,
};
inline constexpr LONG CMD_LAST = CMD_DESKTOP_NOTESLIST;

// Messages the control server posts to TargetWindow (mp1 = note number, mp2 = 0) so that the
// window thread does the work; each handler ends by posting ReplyEvent.
inline constexpr ULONG WMU_CREATENOTE = 0x1000 + 1001;
inline constexpr ULONG WMU_DELETENOTE = 0x1000 + 1002;
inline constexpr ULONG WMU_LOADNOTE = 0x1000 + 1003;
inline constexpr ULONG WMU_EMPTYNOTE = 0x1000 + 1004;
inline constexpr ULONG WMU_APPENDTEXT = 0x1000 + 1006;
// Posted to TargetWindow for CMD_DESKTOP_SHOWALL and CMD_DESKTOP_NOTESLIST; nothing waits for them.
inline constexpr ULONG WMU_SHOWALLNOTES = 0x1000 + 1008;
inline constexpr ULONG WMU_OPENNOTESLIST = 0x1000 + 1009;

// The longest start of text that has at most limit bytes and does not end inside a character.
std::string_view CutAtCharacter(std::string_view text, std::size_t limit);

// The directory of an executable path, with its trailing '/': the path is shortened from the end
// until its last character is a '/'; a path without one gives the empty string.
std::string ProgramDirectoryOf(std::string_view executablePath);

// "\SHAREMEM\" + directory + "MEMOLEAF" where that names the directory alone: no ':' in it and
// no cut at 255 bytes. Otherwise (the colon rule and the cut would let two directories share one
// block) "\SHAREMEM\#" + a hash of the whole directory + "\MEMOLEAF"; no directory name starts
// with '#', so the two forms never meet.
std::string ControlBlockName(std::string_view programDirectory);
