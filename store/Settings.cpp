/*
 * Moves the program-wide settings between their global variables and the GlobalApp section of the
 * profile. Reading yes/no settings is driven by a table that also holds their defaults, while
 * writing names each one, so a new setting needs a table row and a write line with the same key.
 * Integers and colours are read straight into their globals, with no default given here. The upper
 * bound of note numbers can also be stored alone.
 */
#include "store/Settings.h"

#include "core/Globals.h"
#include "core/NoteTable.h"
#include "core/ProfileRoutines.h"
#include "platform/prf/Prf.h"

#include <algorithm>

namespace {

// One yes/no setting: value points to the global that ReadGlobalSettings overwrites, with
// defaultValue passed on for the reader to fall back on.
struct YesNoSetting {
    PCSZ key;
    bool* value;
    bool defaultValue;
};

// In the order they are read.
const YesNoSetting YesNoSettings[] = {
    {"WordWrapIsStandard", &WordWrapIsStandard, true},
    {"NewNotesHaveNoTitlebar", &NewNotesHaveNoTitlebar, false},
    {"NotesInWindowList", &NotesInWindowList, true},
    {"SaveToIni", &SaveToIni, false},
    {"ChangeWindowText", &ChangeWindowText, true},
    {"MoveMB2", &MoveMB2, true},
    {"MoveMB3", &MoveMB3, false},
    {"UseBorderColor", &UseBorderColor, false},
    {"FirstLineIsHeadline", &FirstLineIsHeadline, false},
    {"NotesHaveScrollbar", &NotesHaveScrollbar, false},
};

void readInteger(PCSZ key, LONG& value) {
    // Holds the buffer's capacity on entry, so a longer stored value cannot run past the variable.
    ULONG cb = sizeof value;
    PrfQueryProfileData(Profile, GlobalApp, key, &value, &cb);
}

void writeInteger(PCSZ key, LONG value) {
    PrfWriteProfileData(Profile, GlobalApp, key, &value, sizeof value);
}

void readColor(PCSZ key, RGBColor& color) {
    ULONG cb = sizeof color;
    PrfQueryProfileData(Profile, GlobalApp, key, &color, &cb);
}

void writeColor(PCSZ key, const RGBColor& color) {
    PrfWriteProfileData(Profile, GlobalApp, key, &color, sizeof color);
}

void writeYesNo(PCSZ key, bool value) {
    WriteYesNo(Profile, GlobalApp, key, value);
}

} // namespace

// Must run before the notes are loaded, since LoadAllNotes takes its loop bound from
// MaxNoteNumber. The clamp turns a stored -5 into 0.
void ReadGlobalSettings() {
    NoteCount = 0;
    readInteger("MaxNoteNumber", MaxNoteNumber);
    // A stored bound outside the table would send every loop over all notes past its end.
    MaxNoteNumber = std::clamp<LONG>(MaxNoteNumber, 0, NoteNumberLimit);
    for (const YesNoSetting& setting : YesNoSettings)
        *setting.value = ReadYesNo(Profile, GlobalApp, setting.key, setting.defaultValue);
    readInteger("CloseLastNote", CloseLastNote);
    readInteger("ConfirmNoteClose", ConfirmNoteClose);
    LoadStandardFont();
    LoadStandardColors();
}

// Kept out of the table because no global flag stands behind it: the caller gets the answer
// directly.
bool ReadNotesListSetting() {
    return ReadYesNo(Profile, GlobalApp, "NotesList", true);
}

void WriteGlobalSettings() {
    SaveStandardFont();
    SaveStandardColors();
    writeYesNo("WordWrapIsStandard", WordWrapIsStandard);
    writeYesNo("NewNotesHaveNoTitlebar", NewNotesHaveNoTitlebar);
    writeYesNo("NotesInWindowList", NotesInWindowList);
    writeYesNo("SaveToIni", SaveToIni);
    writeYesNo("ChangeWindowText", ChangeWindowText);
    // Saved from whether the list window exists at this moment, so writing after that object is
    // gone stores a no.
    writeYesNo("NotesList", NoteListWindowObject != nullptr);
    writeYesNo("MoveMB2", MoveMB2);
    writeYesNo("MoveMB3", MoveMB3);
    writeYesNo("UseBorderColor", UseBorderColor);
    writeYesNo("FirstLineIsHeadline", FirstLineIsHeadline);
    writeYesNo("NotesHaveScrollbar", NotesHaveScrollbar);
    writeInteger("ConfirmNoteClose", ConfirmNoteClose);
    writeInteger("CloseLastNote", CloseLastNote);
    StoreMaxNoteNumber();
}

// Separate from WriteGlobalSettings so that saving a note can store a raised bound without
// rewriting the other settings.
void StoreMaxNoteNumber() {
    writeInteger("MaxNoteNumber", MaxNoteNumber);
}

void LoadStandardFont() {
    ULONG cb = StandardFont.bytes.size();
    PrfQueryProfileData(Profile, GlobalApp, "StandardFont", StandardFont.bytes.data(), &cb);
    // Starts at 0, so a query that sets nothing leaves the standard font with length 0.
    ULONG size = 0;
    PrfQueryProfileSize(Profile, GlobalApp, "StandardFont", &size);
    // A longer value arrives cut to the buffer; its length must not pass the buffer either.
    StandardFont.length = std::min<ULONG>(size, StandardFont.bytes.size());
}

// Writes only the bytes in use, so the stored size gives the length back at the next load.
void SaveStandardFont() {
    PrfWriteProfileData(Profile, GlobalApp, "StandardFont", StandardFont.bytes.data(), StandardFont.length);
}

// The border colour travels with the two note colours; keys here and in SaveStandardColors must
// match.
void LoadStandardColors() {
    readColor("StandardBack", StandardBack);
    readColor("StandardText", StandardText);
    readColor("BorderColor", BorderColor);
}

void SaveStandardColors() {
    writeColor("StandardBack", StandardBack);
    writeColor("StandardText", StandardText);
    writeColor("BorderColor", BorderColor);
}
