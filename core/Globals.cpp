/*
 * Defines the state shared across the program, with the values that hold until other code assigns
 * them. Handles and pointers start null, so a user can tell whether the thing behind them exists
 * yet.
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
bool UseNotesList = true;
bool NotesLoaded = true;

bool WordWrapIsStandard = true;
bool NewNotesHaveNoTitlebar = false;
bool NotesInWindowList = true;
bool SaveToIni = false;
bool ChangeWindowText = true;
bool MoveMB2 = true;
bool MoveMB3 = false;
bool UseBorderColor = false;
bool FirstLineIsHeadline = false;
bool NotesHaveScrollbar = false;
LONG CloseLastNote = 0;
// By default an empty note closes without a question.
LONG ConfirmNoteClose = 1;
FontParam StandardFont;
// The order is blue, green, red, so this is a pale yellow: full red and green with blue at 140.
RGBColor StandardBack = {140, 255, 255};
RGBColor StandardText = {0, 0, 0};
RGBColor BorderColor = {140, 255, 255};
