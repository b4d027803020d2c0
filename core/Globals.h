// Process-wide state of memoleaf, set up at start-up and owned by the window thread (the control
// server reads the desktop size and the semaphores).
#pragma once

#include "platform/Types.h"

#include <array>
#include <string>

struct ControlBlock;
class WindowObject;

// A colour as stored and as presentation parameters carry it: blue, green, red.
struct RGBColor {
    BYTE blue;
    BYTE green;
    BYTE red;
    friend bool operator==(const RGBColor&, const RGBColor&) = default;
};
static_assert(sizeof(RGBColor) == 3);

// A raw font presentation parameter ("8.Helv" and its NUL); length 0 means none.
struct FontParam {
    std::array<BYTE, 255> bytes{};
    ULONG length = 0;
};

inline constexpr PCSZ GlobalApp = "Memoleaf";

extern std::string ProgramDirectory; // directory of the executable, with its trailing '/'
extern std::string SharedMemoryName;
extern ControlBlock* TheControlBlock;
extern HEV ReplyEvent;   // posted by the window thread when a handed-over request is done
extern HMTX NotesMutex;  // guards the note table
extern HMTX ServerMutex; // held while a request is served, and while the notes are loaded
extern TID ServerThreadId;
extern HMODULE LanguageModule; // every resource comes from it; NULLHANDLE: the program's own
extern char DateSeparator;
extern USHORT DateOrder; // 0 month-day-year, 1 day-month-year, 2 year-month-day
extern LONG DesktopWidth;
extern LONG DesktopHeight;
extern HINI Profile;

extern WindowObject* NewNoteWindowObject;
extern WindowObject* ShowAllNotesWindowObject;
extern WindowObject* NoteListWindowObject;
extern HWND FindDialog;
extern LONG FindOriginNote; // the note a find was started from
extern bool NotesLoaded;
