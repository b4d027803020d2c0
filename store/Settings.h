// The global settings in the profile's "Memoleaf" application. One table gives each setting its
// key, variable, built-in default, stored form and control in the settings dialog; reading at
// start-up, writing at shutdown, the dialog and the return to the built-in defaults all go by it.
#pragma once

#include "core/Globals.h"

#include <limits>
#include <span>
#include <variant>

// The settings, named after their keys.
extern bool WordWrapIsStandard;
extern bool NewNotesHaveNoTitlebar;
extern bool NotesInWindowList;
extern bool SaveToIni;
extern bool ChangeWindowText;
extern bool MoveMB2; // dragging with mouse button 2 (the right button) in a note's text moves it
// Pressing mouse button 2 on a note's frame moves the note. The name is the stored key's, kept
// for the profiles that have it; mouse button 2 is the right button.
extern bool MoveMB3;
extern bool UseBorderColor;
extern bool FirstLineIsHeadline;
extern bool NotesHaveScrollbar;
extern LONG CloseLastNote;    // 0 ask the user, 1 close the program, 2 create one empty note
extern LONG ConfirmNoteClose; // 0 always, 1 when the note is not empty, 2 never
extern FontParam StandardFont;
extern RGBColor StandardBack;
extern RGBColor StandardText;
extern RGBColor BorderColor;
extern bool UseNotesList; // the dialog's choice to have a notes list; never stored

// How a value is kept in the profile.
enum class StoredForm {
    None,    // in memory only
    YesNo,   // the string "YES" or "NO"
    Integer, // 4 bytes, little-endian
    Colour,  // 3 bytes: blue, green, red
    Font,    // a font presentation parameter's bytes, its NUL included
};

// When the settings dialog takes a control's state over after OK.
enum class TakenOver {
    First,         // before the test whether the notes must be rebuilt
    WithTheOthers, // after that test
    OwnStep,       // by a step of its own (storing texts in the profile asks first)
};

template <class T>
struct SettingSlot {
    T* variable;
    T builtIn;
};

// A value that is written from the program's state and never read into a variable.
struct StateSetting {
    bool (*value)();
    bool builtIn;
};

using SettingValue = std::variant<SettingSlot<bool>, SettingSlot<LONG>, SettingSlot<RGBColor>,
                                  SettingSlot<FontParam>, StateSetting>;

// A setting's control in the settings dialog: a check box for a boolean, consecutive radio buttons
// (one per value, from 0) for an integer, a sample carrying a font or colour presentation
// parameter. Id 0: not in the dialog.
struct SettingControl {
    USHORT id = 0;
    USHORT choices = 0;  // radio buttons
    ULONG presParam = 0; // samples
    TakenOver taken = TakenOver::WithTheOthers;
    bool rebuilds = false; // a changed check box rebuilds every note
};

// A row of the table. The rows stand in the order the settings are read at start-up and shown in
// the dialog; the shutdown writes them in the order of writtenAt, which is another one (the bytes
// of a fresh profile follow it).
struct GlobalSetting {
    PCSZ key; // null: not stored
    SettingValue value;
    StoredForm form;
    int writtenAt = -1; // -1: not written at shutdown
    SettingControl control{};
    LONG lowest = std::numeric_limits<LONG>::min(); // a stored integer is held to this range when it is read
    LONG highest = std::numeric_limits<LONG>::max();
};

std::span<const GlobalSetting> GlobalSettingsTable();

// MaxNoteNumber and every setting stored in the table's order; a missing key leaves the value in
// memory (a boolean its built-in default). NotesList is read on its own.
void ReadGlobalSettings();
// Every setting stored, in the shutdown's order (NotesList: whether the notes list window exists
// now), MaxNoteNumber last.
void WriteGlobalSettings();
// Every setting back to its built-in default.
void ResetGlobalSettings();
// Writes MaxNoteNumber to the profile; unchanged bytes cost no file write. Called whenever the
// bound changes (construction raises it, a deletion trims it), so that a note made without a
// focus change afterwards (by leafctl, by a drop) is found at the next start, and at shutdown.
void StoreMaxNoteNumber();
// The NotesList setting: whether the notes list window was open last time.
bool ReadNotesListSetting();

// Write the standard font, and the three colours, as the settings dialog does at once.
void SaveStandardFont();
void SaveStandardColors();
