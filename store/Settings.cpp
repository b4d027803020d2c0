/*
 * Moves the program's global settings between their variables and the profile, driven by one
 * constexpr table. A row's value is a variant, and visiting it picks the readSetting or
 * writeSetting overload that knows the stored format, so the public functions only choose which
 * rows to process and in what order. The variables defined here take their initial values from the
 * same rows, and compile-time checks keep the write order and stored forms consistent. Reads,
 * writes and the reset of variables work on shared globals without a lock and so first require the
 * window thread.
 */
#include "store/Settings.h"

#include "core/NoteTable.h"
#include "core/ProfileRoutines.h"
#include "core/WindowThread.h"
#include "platform/prf/Prf.h"
#include "platform/win/Win.h"
#include "resources/settings"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>
#include <type_traits>

namespace {

// Called through the NotesList row each time that setting is written, so the answer reflects the
// moment of writing.
bool notesListOpen() {
    return NoteListWindowObject != nullptr;
}

// Members run blue, green, red: 140 blue with full green and red gives the yellow.
constexpr RGBColor PaleYellow = {140, 255, 255};
constexpr RGBColor Black = {0, 0, 0};

// The radio buttons of a setting follow one another, one per value.
static_assert(SET_CONFIRM_NOT_EMPTY == SET_CONFIRM_ALWAYS + 1 && SET_CONFIRM_NEVER == SET_CONFIRM_ALWAYS + 2);
static_assert(SET_LAST_EXIT == SET_LAST_ASK + 1 && SET_LAST_NEW_NOTE == SET_LAST_ASK + 2);

// The table holds addresses of variables, not their values, which lets it be constexpr and be
// checked below. A new stored row needs a writtenAt of its own with no gap left; MaxNoteNumber
// holds the last place, so adding a row means moving it up to stay last. StandardBack and
// StandardText share one sample control and differ there only in presParam.
constexpr GlobalSetting Settings[] = {
    {.key = "MaxNoteNumber",
     .value = SettingSlot<LONG>{&MaxNoteNumber, 0},
     .form = StoredForm::Integer,
     .writtenAt = 17,
     // A bound outside the table would send every loop over all notes past its end.
     .lowest = 0,
     .highest = NoteNumberLimit},
    {.key = "WordWrapIsStandard",
     .value = SettingSlot<bool>{&WordWrapIsStandard, true},
     .form = StoredForm::YesNo,
     .writtenAt = 4,
     .control = {.id = SET_WORDWRAP, .taken = TakenOver::First}},
    {.key = "NewNotesHaveNoTitlebar",
     .value = SettingSlot<bool>{&NewNotesHaveNoTitlebar, false},
     .form = StoredForm::YesNo,
     .writtenAt = 5,
     .control = {.id = SET_NO_TITLEBAR, .taken = TakenOver::First}},
    {.key = "NotesInWindowList",
     .value = SettingSlot<bool>{&NotesInWindowList, true},
     .form = StoredForm::YesNo,
     .writtenAt = 6,
     .control = {.id = SET_WINDOW_LIST, .rebuilds = true}},
    {.key = nullptr,
     .value = SettingSlot<bool>{&UseNotesList, true},
     .form = StoredForm::None,
     .control = {.id = SET_NOTES_LIST}},
    {.key = "SaveToIni",
     .value = SettingSlot<bool>{&SaveToIni, false},
     .form = StoredForm::YesNo,
     .writtenAt = 7,
     .control = {.id = SET_SAVE_TO_INI, .taken = TakenOver::OwnStep, .rebuilds = true}},
    {.key = "ChangeWindowText",
     .value = SettingSlot<bool>{&ChangeWindowText, true},
     .form = StoredForm::YesNo,
     .writtenAt = 8,
     .control = {.id = SET_CHANGE_TITLE, .rebuilds = true}},
    {.key = "NotesList",
     .value = StateSetting{notesListOpen, true},
     .form = StoredForm::YesNo,
     .writtenAt = 9},
    {.key = "MoveMB2",
     .value = SettingSlot<bool>{&MoveMB2, true},
     .form = StoredForm::YesNo,
     .writtenAt = 10,
     .control = {.id = SET_MOVE_MB2}},
    {.key = "MoveMB3",
     .value = SettingSlot<bool>{&MoveMB3, false},
     .form = StoredForm::YesNo,
     .writtenAt = 11,
     .control = {.id = SET_MOVE_MB2_FRAME}},
    {.key = "UseBorderColor",
     .value = SettingSlot<bool>{&UseBorderColor, false},
     .form = StoredForm::YesNo,
     .writtenAt = 12,
     .control = {.id = SET_USE_BORDER}},
    {.key = "FirstLineIsHeadline",
     .value = SettingSlot<bool>{&FirstLineIsHeadline, false},
     .form = StoredForm::YesNo,
     .writtenAt = 13,
     .control = {.id = SET_HEADLINE, .rebuilds = true}},
    {.key = "NotesHaveScrollbar",
     .value = SettingSlot<bool>{&NotesHaveScrollbar, false},
     .form = StoredForm::YesNo,
     .writtenAt = 14,
     .control = {.id = SET_SCROLLBAR, .rebuilds = true}},
    {.key = "CloseLastNote",
     .value = SettingSlot<LONG>{&CloseLastNote, 0},
     .form = StoredForm::Integer,
     .writtenAt = 16,
     .control = {.id = SET_LAST_ASK, .choices = 3}},
    {.key = "ConfirmNoteClose",
     .value = SettingSlot<LONG>{&ConfirmNoteClose, 1},
     .form = StoredForm::Integer,
     .writtenAt = 15,
     .control = {.id = SET_CONFIRM_ALWAYS, .choices = 3}},
    {.key = "StandardFont",
     .value = SettingSlot<FontParam>{&StandardFont, {}},
     .form = StoredForm::Font,
     .writtenAt = 0,
     .control = {.id = SET_FONT_SAMPLE, .presParam = PP_FONTNAMESIZE, .taken = TakenOver::First}},
    {.key = "StandardBack",
     .value = SettingSlot<RGBColor>{&StandardBack, PaleYellow},
     .form = StoredForm::Colour,
     .writtenAt = 1,
     .control = {.id = SET_COLOR_SAMPLE, .presParam = PP_BACKGROUNDCOLOR, .taken = TakenOver::First}},
    {.key = "StandardText",
     .value = SettingSlot<RGBColor>{&StandardText, Black},
     .form = StoredForm::Colour,
     .writtenAt = 2,
     .control = {.id = SET_COLOR_SAMPLE, .presParam = PP_FOREGROUNDCOLOR, .taken = TakenOver::First}},
    {.key = "BorderColor",
     .value = SettingSlot<RGBColor>{&BorderColor, PaleYellow},
     .form = StoredForm::Colour,
     .writtenAt = 3,
     .control = {.id = SET_BORDER_SAMPLE, .presParam = PP_BACKGROUNDCOLOR, .taken = TakenOver::First}},
};

// Counts the rows that have a place: 19 rows less UseNotesList give 18, so valid places run from 0
// to 17.
constexpr std::size_t WrittenCount = static_cast<std::size_t>(std::count_if(
    std::begin(Settings), std::end(Settings), [](const GlobalSetting& s) { return s.writtenAt >= 0; }));

// True when the places 0 to WrittenCount - 1 are each used exactly once. Two rows both at 4 would
// make seen[4] equal 2 and leave another place at 0, and the build stops. WriteGlobalSettings
// relies on this to find a row for each place.
constexpr bool writeOrderIsComplete() {
    std::array<int, WrittenCount> seen{};
    for (const GlobalSetting& setting : Settings) {
        if (setting.writtenAt < 0) continue;
        // The range test has to come before the index into seen. A row with a place also needs a
        // key, because the shutdown writes it under that key.
        if (!setting.key || static_cast<std::size_t>(setting.writtenAt) >= WrittenCount) return false;
        ++seen[static_cast<std::size_t>(setting.writtenAt)];
    }
    return std::ranges::all_of(seen, [](int n) { return n == 1; });
}
static_assert(writeOrderIsComplete(), "every stored setting needs its own place in the write order");

// Maps a variant alternative to the form its overloads read and write. StateSetting counts as
// YesNo because its function returns a bool that is written with WriteYesNo.
template <class T>
constexpr StoredForm formOf() {
    if constexpr (std::is_same_v<T, SettingSlot<bool>> || std::is_same_v<T, StateSetting>)
        return StoredForm::YesNo;
    if constexpr (std::is_same_v<T, SettingSlot<LONG>>) return StoredForm::Integer;
    if constexpr (std::is_same_v<T, SettingSlot<RGBColor>>) return StoredForm::Colour;
    if constexpr (std::is_same_v<T, SettingSlot<FontParam>>) return StoredForm::Font;
    // Reached by a type with no mapping above; a keyed row of such a type then fails
    // formsFitValues unless its form is None too.
    return StoredForm::None;
}

// A row without a key must say None whatever its type, which is how the bool UseNotesList passes.
// The form matters beyond documentation: writeEach selects rows by it.
constexpr bool formsFitValues() {
    return std::ranges::all_of(Settings, [](const GlobalSetting& s) {
        const StoredForm fits =
            std::visit([](const auto& v) { return formOf<std::decay_t<decltype(v)>>(); }, s.value);
        return s.key ? s.form == fits : s.form == StoredForm::None;
    });
}
static_assert(formsFitValues(), "a setting's stored form follows from its variable");

// The built-in default of a setting's variable, for its definition below. Found by the variable's
// address, which a build that moves globals apart (the address sanitizer) cannot compare at
// compile time, so the definitions are not constinit.
template <class T>
constexpr T builtIn(const T& variable) {
    // get_if skips rows of another type, so only pointers of the same type are compared.
    for (const GlobalSetting& setting : Settings)
        if (const auto* slot = std::get_if<SettingSlot<T>>(&setting.value);
            slot && slot->variable == &variable)
            return slot->builtIn;
    // During constant evaluation this throw rules out a compile-time result; at start-up it would
    // leave a global's initializer and end the program.
    throw "a setting that is not in the table";
}

// Unlike the overloads for numbers and colours, this one passes the built-in default along, so the
// variable's earlier value plays no part.
void readSetting(const GlobalSetting& setting, SettingSlot<bool> slot) {
    *slot.variable = ReadYesNo(Profile, GlobalApp, setting.key, slot.builtIn);
}

// The clamp runs whether or not the key was found, so the value already in memory is held to the
// range too. For MaxNoteNumber a stored -5 becomes 0, and anything above NoteNumberLimit becomes
// that limit. Rows that give no bounds have the full LONG range, where the clamp changes nothing.
void readSetting(const GlobalSetting& setting, SettingSlot<LONG> slot) {
    ULONG cb = sizeof *slot.variable;
    PrfQueryProfileData(Profile, GlobalApp, setting.key, slot.variable, &cb);
    *slot.variable = std::clamp(*slot.variable, setting.lowest, setting.highest);
}

void readSetting(const GlobalSetting& setting, SettingSlot<RGBColor> slot) {
    ULONG cb = sizeof *slot.variable;
    PrfQueryProfileData(Profile, GlobalApp, setting.key, slot.variable, &cb);
}

// Takes two queries: one fills the buffer, the other asks for the full stored size, from which the
// length is set. As size starts at 0, a query that finds no key and leaves it alone gives length
// 0.
void readSetting(const GlobalSetting& setting, const SettingSlot<FontParam>& slot) {
    FontParam& font = *slot.variable;
    ULONG cb = font.bytes.size();
    PrfQueryProfileData(Profile, GlobalApp, setting.key, font.bytes.data(), &cb);
    ULONG size = 0;
    PrfQueryProfileSize(Profile, GlobalApp, setting.key, &size);
    // A longer value arrives cut to the buffer; its length must not pass the buffer either.
    font.length = std::min<ULONG>(size, font.bytes.size());
}

// Read on its own, once the notes are loaded.
void readSetting(const GlobalSetting&, StateSetting) {}

void writeSetting(const GlobalSetting& setting, SettingSlot<bool> slot) {
    WriteYesNo(Profile, GlobalApp, setting.key, *slot.variable);
}

// Asks for the state now, so the shutdown must write this before the notes list window goes; once
// NoteListWindowObject is null, NO is stored.
void writeSetting(const GlobalSetting& setting, StateSetting state) {
    WriteYesNo(Profile, GlobalApp, setting.key, state.value());
}

// Stores only the bytes in use, not the whole buffer, so the stored size gives the length back at
// the next read.
void writeSetting(const GlobalSetting& setting, const SettingSlot<FontParam>& slot) {
    PrfWriteProfileData(Profile, GlobalApp, setting.key, slot.variable->bytes.data(), slot.variable->length);
}

// Serves LONG and RGBColor, whose bytes are stored as they lie in memory. For bool and FontParam
// the non-template overloads above win; without the bool one, a raw byte would be stored in place
// of YES or NO.
template <class T>
void writeSetting(const GlobalSetting& setting, SettingSlot<T> slot) {
    PrfWriteProfileData(Profile, GlobalApp, setting.key, slot.variable, sizeof *slot.variable);
}

// The row must have a key, as the overloads use it unchecked; callers filter out rows without one.
void read(const GlobalSetting& setting) {
    RequireWindowThread("a setting read");
    std::visit([&](const auto& value) { readSetting(setting, value); }, setting.value);
}

void write(const GlobalSetting& setting) {
    RequireWindowThread("a setting written");
    std::visit([&](const auto& value) { writeSetting(setting, value); }, setting.value);
}

// Uses the stored form to pick a group of rows, written in table order: Font matches one row,
// Colour three.
void writeEach(StoredForm form) {
    for (const GlobalSetting& setting : Settings)
        if (setting.key && setting.form == form) write(setting);
}

// Finds a row by its variable's address, compared as void pointers so that one search covers all
// value types. The variable must be in the table, because the result is dereferenced without a
// test.
const GlobalSetting& settingOf(const void* variable) {
    return *std::ranges::find_if(Settings, [variable](const GlobalSetting& s) {
        return std::visit(
            [variable](const auto& value) {
                // StateSetting has no variable member, so this must be if constexpr: a plain if
                // would not compile.
                if constexpr (std::is_same_v<std::decay_t<decltype(value)>, StateSetting>)
                    return false;
                else
                    return static_cast<const void*>(value.variable) == variable;
            },
            s.value);
    });
}

// Compares the key's text, not its pointer. The null test comes first because a string_view must
// not be built from the null key of UseNotesList. The key must exist in the table.
const GlobalSetting& settingNamed(PCSZ key) {
    return *std::ranges::find_if(
        Settings, [key](const GlobalSetting& s) { return s.key && std::string_view(s.key) == key; });
}

} // namespace

// Naming a variable in its own initializer is sound here, as builtIn uses only its address. Where
// the compiler cannot compute the result, the variable holds zero until this file's initializers
// run, so static initializers elsewhere must not depend on it.
bool WordWrapIsStandard = builtIn(WordWrapIsStandard);
bool NewNotesHaveNoTitlebar = builtIn(NewNotesHaveNoTitlebar);
bool NotesInWindowList = builtIn(NotesInWindowList);
bool SaveToIni = builtIn(SaveToIni);
bool ChangeWindowText = builtIn(ChangeWindowText);
bool MoveMB2 = builtIn(MoveMB2);
bool MoveMB3 = builtIn(MoveMB3);
bool UseBorderColor = builtIn(UseBorderColor);
bool FirstLineIsHeadline = builtIn(FirstLineIsHeadline);
bool NotesHaveScrollbar = builtIn(NotesHaveScrollbar);
LONG CloseLastNote = builtIn(CloseLastNote);
LONG ConfirmNoteClose = builtIn(ConfirmNoteClose);
FontParam StandardFont = builtIn(StandardFont);
RGBColor StandardBack = builtIn(StandardBack);
RGBColor StandardText = builtIn(StandardText);
RGBColor BorderColor = builtIn(BorderColor);
bool UseNotesList = builtIn(UseNotesList);

std::span<const GlobalSetting> GlobalSettingsTable() {
    return Settings;
}

// Also zeroes NoteCount, so a call made after notes were counted loses that count. Rows without a
// key are passed over, which leaves UseNotesList as it is.
void ReadGlobalSettings() {
    NoteCount = 0;
    for (const GlobalSetting& setting : Settings)
        if (setting.key) read(setting);
}

// A missing key gives the row's default, true, so a fresh profile counts as having had the list
// open. std::get throws if the row stops being a StateSetting.
bool ReadNotesListSetting() {
    const GlobalSetting& setting = settingNamed("NotesList");
    return ReadYesNo(Profile, GlobalApp, setting.key, std::get<StateSetting>(setting.value).builtIn);
}

// Looks up the row for each place in turn: StandardFont at 0, the three colours at 1 to 3,
// WordWrapIsStandard at 4, and so on. The search cannot fail, since writeOrderIsComplete is
// asserted at compile time.
void WriteGlobalSettings() {
    for (std::size_t place = 0; place < WrittenCount; ++place)
        write(*std::ranges::find(Settings, static_cast<int>(place), &GlobalSetting::writtenAt));
}

// Changes memory only; the profile keeps the old values until something writes them. MaxNoteNumber
// goes back to 0 as well, so loops bounded by it visit no notes until it is raised again, and
// UseNotesList is reset although it is never stored.
void ResetGlobalSettings() {
    RequireWindowThread("the settings reset");
    for (const GlobalSetting& setting : Settings)
        std::visit(
            [](const auto& value) {
                // NotesList has no variable to set back, so its row is skipped.
                if constexpr (!std::is_same_v<std::decay_t<decltype(value)>, StateSetting>)
                    *value.variable = value.builtIn;
            },
            setting.value);
}

void StoreMaxNoteNumber() {
    write(settingOf(&MaxNoteNumber));
}

void SaveStandardFont() {
    writeEach(StoredForm::Font);
}

// Writes StandardBack, StandardText and BorderColor from memory, so the new colours must be in the
// variables before the call. A further row of the Colour form would be included without a change
// here.
void SaveStandardColors() {
    writeEach(StoredForm::Colour);
}
