/*
 * Defines the process-wide variables with the values they hold until start-up fills them: null
 * handles, a month-day-year date order with a slash, and no window objects or find dialog yet.
 */
#include "core/Globals.h"

std::string ProgramDirectory;
std::string SharedMemoryName;
ControlBlock* TheControlBlock = nullptr;
HEV ReplyEvent = NULLHANDLE;
HMTX NotesMutex = NULLHANDLE;
HMTX ServerMutex = NULLHANDLE;
TID ServerThreadId = 0;
HMODULE LanguageModule = NULLHANDLE;
char DateSeparator = '/';
USHORT DateOrder = 0;
LONG DesktopWidth = 0;
LONG DesktopHeight = 0;
HINI Profile = NULLHANDLE;

WindowObject* NewNoteWindowObject = nullptr;
WindowObject* ShowAllNotesWindowObject = nullptr;
WindowObject* NoteListWindowObject = nullptr;
HWND FindDialog = NULLHANDLE;
LONG FindOriginNote = 0;
bool NotesLoaded = true;
