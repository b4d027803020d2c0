// Both resource sets against tables transcribed by hand from the product's resource tables: every
// string, menu item, accelerator entry and dialog control, in order. English is the program's own
// set (module NULLHANDLE), German the built MEMOLEAF.DLL loaded as a library.
#include "tests/support/CalledFrom.h"
#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "platform/res/Module.h"
#include "platform/res/Res.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialogs.h"
#include "platform/win/Menus.h"

namespace {

// Compares the loaded resources with the tables below, entry by entry, and then scans the whole
// 16-bit id range so that a resource nobody listed fails too. Menus are written as flat rows that
// expectedItems folds into the nested form of the templates, and several menus are derived from
// the one table noteMenu by inserting, picking or lifting rows. Dialog rows hold the English
// values with optional German exceptions. The parameterized fixture runs each comparison once per
// language and keeps the module handle that all lookups use. A changed resource therefore needs
// its row changed here, and some helpers address rows by their place in the table.
enum class Language { English, German };

// --- Strings ---------------------------------------------------------------------------------

struct StringRow {
    // Has to be unique in the table. The ids may have gaps, and each gap is checked to be empty:
    // 16 to 21 are not listed, so finding a string there is a failure.
    USHORT id;
    const char* english;
    const char* german;
};

// A row with empty texts, such as 0 or 31, still demands an entry: the lookup must return an empty
// string there, not a null pointer.
const StringRow strings[] = {
    {0, "", ""},
    {1, "Memoleaf - New Note", "Memoleaf - Neue Notiz"},
    {2, "Memoleaf - Show All Notes", "Memoleaf - Alle Notizen zeigen"},
    {3, "Memoleaf - Notes List", "Memoleaf - Liste der Notizen"},
    {4, "Note ", "Notiz "},
    {5, "New Note\tF2", "Neue Notiz\tF2"},
    {6, "Wordwrap\tF4", "Zeilenumbruch\tF4"},
    {7, "Titlebar\tF5", "Titelleiste\tF5"},
    {8, "Hide All Notes", "Alle Notizen verstecken"},
    {9, "Show All Notes", "Alle Notizen zeigen"},
    {10, " - Confirm Delete", " - Löschen bestätigen"},
    {11, "Do you really want to delete this note with all of its contents?",
     "Möchten Sie diese Notiz wirklich endgültig löschen?"},
    {12, "There are no notes left. Do you want to close the program?",
     "Es sind keine Notizen übrig. Soll das Programm beendet werden?"},
    {13, "Last Note Closed", "Keine Notizen übrig"},
    {14, "Sorry, there is a global limit of 9999 notes. You must delete a note before you can open another.",
     "Die Anzahl der Notizen ist leider als 9999 Stück beschränkt. Sie müssen eine Notiz löschen, bevor eine "
     "neue erzeugt werden kann."},
    {15, "Too Many Notes", "Zu viele Notizen"},
    {22,
     "You have chosen to store the contents of notes in the INI file. This will limit you to 32767 "
     "characters "
     "per note. Is that ok for you?",
     "Sie haben veranlasst, daß der Inhalt der Notizen in der INI-Datei gespeichert wird. Dadurch ist jede "
     "Notiz auf 32767 Zeichen begrenzt. Sind Sie damit einverstanden?"},
    {23, "Warning", "Warnung"},
    {24, "Notes ~List", "~Liste der Notizen"},
    {25, "Created ", "Erstellt am "},
    {26, "Printing Error", "Fehler beim Drucken"},
    {27, "An error has occured during printing. Please check and try again.",
     "Beim Drucken ist ein Fehler aufgetreten. Bitte überprüfen Sie die Ursache und versuchen Sie es "
     "erneut."},
    {28, "Could not find the search text.", "Der Suchtext konnte nicht gefunden werden."},
    {29, "Not Found", "Keine Fundstellen"},
    {30, "Best Size\tAlt+F9", "Optimale Größe\tAlt+F9"},
    {31, "", ""},
    {32, "Memoleaf - Storage", "Memoleaf - Speichern"},
    {33,
     "A note could not be saved. Its text stays in the note, and memoleaf tries to save it again every few "
     "seconds until it succeeds. File: ",
     "Eine Notiz konnte nicht gespeichert werden. Ihr Text bleibt in der Notiz, und Memoleaf versucht alle "
     "paar Sekunden erneut, ihn zu speichern. Datei: "},
    {34,
     "These notes did not fit into the INI file and were cut there. Their full texts are kept in these "
     "files:",
     "Diese Notizen passten nicht in die INI-Datei und wurden dort gekürzt. Ihre vollständigen Texte stehen "
     "in diesen Dateien:"},
    {35,
     "The profile MEMOLEAF.INI could not be read. The notes were loaded from their text files with the "
     "standard look. The old profile was kept as ",
     "Die Profildatei MEMOLEAF.INI war nicht lesbar. Die Notizen wurden aus ihren Textdateien mit dem "
     "Standardaussehen geladen. Die alte Profildatei wurde aufbewahrt als "},
    {36,
     "These dropped files were not made into notes:", "Diese abgelegten Dateien wurden nicht zu Notizen:"},
    {37, "Memoleaf - Dropped Files", "Memoleaf - Abgelegte Dateien"},
    {38, "These files were longer than a note can take. Each note holds the beginning of its file:",
     "Diese Dateien waren länger, als eine Notiz fassen kann. Jede Notiz enthält den Anfang ihrer Datei:"},
    {40, "This file exists already. Do you want to replace it?",
     "Diese Datei gibt es schon. Soll sie ersetzt werden?"},
    {41, "Print to File", "In Datei drucken"},
    {42,
     "These notes could not be read and were not loaded. Nothing of theirs is changed or removed, and a "
     "later start that can read them loads them as usual:",
     "Diese Notizen konnten nicht gelesen werden und wurden nicht geladen. Nichts davon wird geändert oder "
     "entfernt; ein späterer Start, der sie lesen kann, lädt sie wie gewohnt:"},
    {43, "no permission to read it", "keine Berechtigung zum Lesen"},
    {44, "not a plain file (a FIFO, socket or device)",
     "keine gewöhnliche Datei (ein FIFO, Socket oder Gerät)"},
    {45, "a link to a file that is missing (a disk that is not mounted?)",
     "ein Verweis auf eine fehlende Datei (ein nicht eingehängter Datenträger?)"},
    {46,
     "a link that memoleaf does not follow: another user made it, or its target lies where another user "
     "could change it",
     "ein Verweis, dem Memoleaf nicht folgt: ein anderer Benutzer hat ihn angelegt, oder sein Ziel liegt, wo "
     "andere es ändern können"},
    {47, "it could not be read", "sie konnte nicht gelesen werden"},
    {48,
     "Memoleaf is closing, but these notes could not be saved. If the disk is full, free some space now. "
     "Press OK to try once more; a text that still cannot be saved goes to a rescue copy outside the program "
     "directory.",
     "Memoleaf wird beendet, aber diese Notizen ließen sich nicht speichern. Ist der Datenträger voll, "
     "schaffen Sie jetzt Platz. OK versucht es noch einmal; was dann noch scheitert, kommt in eine "
     "Rettungskopie außerhalb des Programmverzeichnisses."},
    {49,
     "These notes could still not be saved. Their texts are kept in these rescue copies, and the next start "
     "of memoleaf in this directory brings them back:",
     "Diese Notizen ließen sich immer noch nicht speichern. Ihre Texte stehen in diesen Rettungskopien, und "
     "der nächste Start von Memoleaf in diesem Verzeichnis holt sie zurück:"},
    {50,
     "These notes could not be saved, and no rescue copy could be made either. Their latest changes are "
     "lost:",
     "Diese Notizen ließen sich nicht speichern, und auch eine Rettungskopie war nicht möglich. Ihre letzten "
     "Änderungen sind verloren:"},
    {51,
     "These notes were brought back from the rescue copies memoleaf made when it could not save them as it "
     "closed:",
     "Diese Notizen wurden aus den Rettungskopien zurückgeholt, die Memoleaf beim Beenden anlegte, weil sie "
     "sich nicht speichern ließen:"},
    {52, " as a new note, since the stored note had changed",
     " als neue Notiz, da sich die gespeicherte Notiz geändert hatte"},
    // Start at login.
    {60, "Memoleaf - Start at Login", "Memoleaf - Start bei der Anmeldung"},
    {61, "The file that starts Memoleaf when you log in could not be changed: ",
     "Die Datei, die Memoleaf bei der Anmeldung startet, ließ sich nicht ändern: "},
    // A note's own colour and font.
    {70, "Colo~ur", "~Farbe"},
    {71, "~Yellow", "~Gelb"},
    {72, "~Green", "G~rün"},
    {73, "~Blue", "~Blau"},
    {74, "~Pink", "R~osa"},
    {75, "~Orange", "Or~ange"},
    {76, "P~urple", "~Lila"},
    {77, "G~rey", "Gra~u"},
    {78, "~White", "~Weiß"},
    {79, "Ot~her...", "Ande~re..."},
    {80, "~Font...", "Sc~hriftart..."},
    {81, "Note Colour", "Farbe der Notiz"},
    {82, "Note Font", "Schriftart der Notiz"},
    // What is kept of notes: the trash, earlier versions, reminders.
    {85, "Recently Deleted", "Zuletzt gelöscht"},
    {86, "Earlier Versions - ", "Frühere Fassungen - "},
    {87, " bytes", " Bytes"},
    {88, "Remind Me", "Erinnern"},
    {89, "Please give the date as YYYY-MM-DD and the time as HH:MM, for example 2027-03-05 and 14:30.",
     "Bitte das Datum als JJJJ-MM-TT und die Uhrzeit als HH:MM angeben, zum Beispiel 2027-03-05 und 14:30."},
    {90, "This moment has passed. Please choose a later one.",
     "Dieser Zeitpunkt ist schon vorbei. Bitte einen späteren wählen."},
    {91,
     "The note could not be brought back: there are 9999 notes already, or it could not be written (is the "
     "disk full?).",
     "Die Notiz ließ sich nicht wiederherstellen: Es gibt schon 9999 Notizen, oder sie ließ sich nicht "
     "schreiben (ist der Datenträger voll?)."},
    // The tray's menu.
    {100, "~Font Palette", "~Schriftpalette"},
    {101, "~Color Palette", "~Farbpalette"},
    {102, "~Exit Memoleaf", "Memoleaf ~beenden"},
    {103, " (hidden)", " (versteckt)"},
    {110, "OK", "OK"},
    {111, "Cancel", "Abbrechen"},
    {112, "~Yes", "~Ja"},
    {113, "~No", "~Nein"},
    {120, "~Restore", "~Wiederherstellen"},
    {121, "~Move", "~Verschieben"},
    {122, "~Size", "~Größe ändern"},
    {123, "Mi~nimize", "Mi~nimieren"},
    {124, "Ma~ximize", "Ma~ximieren"},
    {125, "~Hide", "~Ausblenden"},
    {126, "~Close", "~Schließen"},
    {130, "Font Palette", "Schriftpalette"},
    {131, "Color Palette", "Farbpalette"},
    {132, "Drag this font onto a window", "Ziehen Sie diese Schrift auf ein Fenster"},
    {133, "Size:", "Größe:"},
    {134, "Drag a colour onto a window: background; with Ctrl held: text",
     "Ziehen Sie eine Farbe auf ein Fenster: Hintergrund; mit gedrückter Strg-Taste: Text"},
    {135, "Custom Color...", "Eigene Farbe..."},
    {136, "Drag a colour onto a window.\nHold Ctrl at the drop to colour the text.",
     "Ziehen Sie eine Farbe auf ein Fenster.\nHalten Sie beim Ablegen Strg gedrückt, um den Text zu färben."},
    {137, "Custom Color", "Eigene Farbe"},
    {138,
     "The palettes could not be opened: memoleaf-palette is missing beside memoleaf or cannot be started.",
     "Die Paletten konnten nicht geöffnet werden: memoleaf-palette fehlt neben memoleaf oder lässt sich "
     "nicht "
     "starten."},
};

// --- Accelerator tables ----------------------------------------------------------------------

const AcceleratorEntry noteKeys[] = {
    {AF_VIRTUALKEY, VK_F2, 1},
    {AF_VIRTUALKEY, VK_F4, 9},
    {AF_VIRTUALKEY, VK_F5, 10},
    {AF_VIRTUALKEY | AF_ALT, VK_F4, 2},
    {AF_VIRTUALKEY | AF_ALT, VK_F5, 18},
    {AF_VIRTUALKEY | AF_ALT, VK_F7, 12},
    {AF_VIRTUALKEY | AF_ALT, VK_F8, 19},
    {AF_VIRTUALKEY | AF_ALT, VK_F9, 21},
    {AF_VIRTUALKEY | AF_ALT, VK_F10, 17},
    {AF_VIRTUALKEY | AF_ALT, VK_F11, 11},
    {AF_CHAR | AF_ALT, 'x', 3},
    {AF_CHAR | AF_CONTROL, 'f', 20},
};

// The same three entries also stand in noteKeys; the other note keys must be absent here, because
// the sizes of the tables are compared as well.
const AcceleratorEntry listKeys[] = {
    {AF_VIRTUALKEY, VK_F2, 1},
    {AF_CHAR | AF_ALT, 'x', 3},
    {AF_CHAR | AF_CONTROL, 'f', 20},
};

// --- Menus -----------------------------------------------------------------------------------

enum class Kind { Item, Separator, Submenu };

// One line of a menu written flat: a submenu's items follow directly after the row that opens it,
// and the next row of depth 0 closes it.
struct MenuRow {
    int depth; // 1: an item of the submenu above it
    // Not unique: separators and the product submenu all carry 65535, so rows are matched by their
    // place and never by id.
    USHORT id;
    Kind kind;
    const char* english;
    // Null in the tables that serve English only; such rows must not be expanded for German, since
    // a std::string cannot be assigned from a null pointer.
    const char* german;
};

// Places in this table matter. Counted from 0, row 2 is item 2, rows 8 and 9 are the Hide All
// cascade and row 14 is the separator after item 152; withMoveWindow, hideAllCascade and
// TrashItemPlace rely on that, so a row added or removed near the top means changing them too.
const MenuRow noteMenu[] = {
    {0, 1, Kind::Item, "~New Note\tF2", "~Neue Notiz\tF2"},
    {0, 11, Kind::Item, "H~ide Note\tAlt+F11", "Notiz ~verstecken\tAlt+F11"},
    {0, 2, Kind::Item, "~Close & Delete Note\tAlt+F4", "Notiz ~schließen und löschen\tAlt+F4"},
    {0, 65535, Kind::Separator, "", ""},
    {0, 9, Kind::Item, "W~ordwrap\tF4", "~Zeilenumbruch\tF4"},
    {0, 10, Kind::Item, "~Titlebar\tF5", "~Titelleiste\tF5"},
    {0, 65535, Kind::Separator, "", ""},
    {0, 8, Kind::Submenu, "~Hide All Notes", "Alle Notizen ~verstecken"},
    {1, 14, Kind::Item, "Hide ~All", "~Alle Notizen"},
    {1, 15, Kind::Item, "Hide All ~But This", "Alle außer ~dieser"},
    {0, 7, Kind::Item, "~Show All Notes", "Alle Notizen ze~igen"},
    {0, 65535, Kind::Separator, "", ""},
    {0, 151, Kind::Item, "~Earlier Versions…", "Frühere Fass~ungen…"},
    {0, 152, Kind::Item, "~Remind Me…", "~Erinnern…"},
    {0, 65535, Kind::Separator, "", ""},
    {0, 65535, Kind::Submenu, "~Memoleaf", "~Memoleaf"},
    {1, 6, Kind::Item, "~Settings...", "~Einstellungen..."},
    {1, 20, Kind::Item, "~Find a Note...\tStrg+F", "Notiz ~suchen...\tStrg+F"},
    {1, 16, Kind::Item, "~Print...", "~Ausdrucken..."},
    {1, 5, Kind::Item, "~About Memoleaf...", "~Über Memoleaf..."},
    {1, 65535, Kind::Separator, "", ""},
    {1, 3, Kind::Item, "~Exit Memoleaf\tAlt+X", "Memoleaf ~beenden\tAlt+X"},
};

// The notes list's menu has the trash after the note's items.
const MenuRow trashItem = {0, 150, Kind::Item, "Recently ~Deleted", "Zuletzt ~gelöscht"};
// A place among the flat rows, with the cascade's two rows counted. Row 13 is item 152 and row 14
// the separator after it, so inserting at 14 puts the trash between the two.
constexpr std::ptrdiff_t TrashItemPlace = 14;

// Stands only in menu 2, which is otherwise the same as menu 1.
const MenuRow moveWindowItem = {0, 12, Kind::Item, "~Move Window\tAlt+F7", "~Fenster bewegen\tAlt+F7"};

// Written out in full because it cannot be derived from noteMenu: it has the extra item 13, and
// its texts lack most of the key names. The German notes list menu has neither difference and is
// built from noteMenu.
const MenuRow englishListMenu[] = {
    {0, 1, Kind::Item, "~New Note", nullptr},
    {0, 11, Kind::Item, "H~ide Note", nullptr},
    {0, 13, Kind::Item, "Sh~ow Note", nullptr},
    {0, 2, Kind::Item, "~Close & Delete Note", nullptr},
    {0, 65535, Kind::Separator, "", nullptr},
    {0, 9, Kind::Item, "W~ordwrap", nullptr},
    {0, 10, Kind::Item, "~Titlebar", nullptr},
    {0, 65535, Kind::Separator, "", nullptr},
    {0, 8, Kind::Submenu, "~Hide All Notes", nullptr},
    {1, 14, Kind::Item, "Hide ~All", nullptr},
    {1, 15, Kind::Item, "Hide All ~But This", nullptr},
    {0, 7, Kind::Item, "~Show All Notes", nullptr},
    {0, 65535, Kind::Separator, "", nullptr},
    {0, 151, Kind::Item, "~Earlier Versions…", nullptr},
    {0, 152, Kind::Item, "~Remind Me…", nullptr},
    {0, 150, Kind::Item, "Recently ~Deleted", nullptr},
    {0, 65535, Kind::Separator, "", nullptr},
    {0, 65535, Kind::Submenu, "~Memoleaf", nullptr},
    {1, 6, Kind::Item, "~Settings...", nullptr},
    {1, 20, Kind::Item, "~Find a Note...\tStrg+F", nullptr},
    {1, 16, Kind::Item, "~Print...", nullptr},
    {1, 5, Kind::Item, "~About Memoleaf...", nullptr},
    {1, 65535, Kind::Separator, "", nullptr},
    {1, 3, Kind::Item, "~Exit Memoleaf", nullptr},
};

// --- Dialogs ---------------------------------------------------------------------------------

struct Rect {
    // Signed 16-bit like the template's own fields. As usual in PM, y counts upwards from the
    // bottom, so a button with y 3 sits at the lower edge of its dialog.
    SHORT x, y, cx, cy;
};

// What is expected of one control. The German set is described by its differences, so an optional
// member left out means that German equals English.
struct ControlRow {
    USHORT id;
    PCSZ className;
    ULONG style; // without WS_VISIBLE, which every control has
    Rect position;
    const char* english;
    const char* german; // nullptr: the same as English
    // Given only where the German layout differs. Control 105 starts at x 156 in English and at
    // 157 in German, while most rows leave this empty.
    std::optional<Rect> germanPosition = std::nullopt;
    // When false, the control must have no presentation parameters at all; when true, exactly one
    // that sets the font.
    bool helvFont = false;
};

// Title and place of a dialog with its controls. The dialog's own rectangle has no German variant,
// so both languages must agree on it.
struct DialogRow {
    USHORT id;
    Rect position;
    const char* english;
    const char* german;
    // In the order of the English template, which is also the tab order. Ids must be unique within
    // a dialog, because the German order finds its rows by id.
    std::vector<ControlRow> controls;
    std::vector<USHORT> germanOrder; // empty: the English order
};

// These name the style combinations that recur below. As in the style column, WS_VISIBLE is left
// out and added at the comparison.
constexpr ULONG group = SS_GROUPBOX | WS_GROUP;
constexpr ULONG check = BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr ULONG radio = BS_AUTORADIOBUTTON | WS_TABSTOP;
constexpr ULONG push = BS_PUSHBUTTON | WS_TABSTOP;
// Sample text of the font and colour fields. It stays English in both sets, so its rows have a
// null German text.
const char* const fox = "The quick brown fox jumps over the lazy dog.";

// Only dialog 200 lists a German order: there the same eight controls come in another sequence,
// with 202 sixth and not second. An order given here must name each control once, since its length
// is what the number of items is checked against.
const DialogRow dialogs[] = {
    {100,
     {10, 10, 321, 205},
     "Memoleaf Settings",
     "Memoleaf Einstellungen",
     {
         {101,
          WC_STATIC,
          group,
          {5, 167, 145, 33},
          "Drop your preferred font here",
          "Gewünschte Schrift hier ablegen"},
         {102, WC_STATIC, SS_TEXT | DT_BOTTOM | DT_WORDBREAK | WS_GROUP, {10, 171, 133, 18}, fox, nullptr},
         {103, WC_STATIC, group, {5, 106, 145, 33}, "Drop note & text color here", "Fenster- und Textfarbe"},
         {1, WC_BUTTON, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP, {5, 3, 40, 14}, "~Ok", "~Ok"},
         {2, WC_BUTTON, push, {51, 3, 40, 14}, "~Cancel", "~Abbruch"},
         {105,
          WC_STATIC,
          group,
          {156, 106, 159, 94},
          "More settings",
          "Weitere Einstellungen",
          Rect{157, 106, 159, 94}},
         {106,
          WC_BUTTON,
          check,
          {162, 180, 153, 10},
          "Word wrapping is default",
          "Auto-Zeilenumbruch ist Standard"},
         {107,
          WC_BUTTON,
          check,
          {162, 170, 153, 10},
          "New notes have no titlebar",
          "Neue Notizen ohne Titelleiste"},
         {127,
          WC_BUTTON,
          check,
          {162, 160, 153, 10},
          "Notes have a scrollbar",
          "Notizen haben Schiebeleiste"},
         {104,
          WC_MLE,
          MLS_BORDER | MLS_READONLY | MLS_IGNORETAB | WS_GROUP,
          {10, 110, 133, 18},
          fox,
          nullptr},
         {108, WC_BUTTON, check, {162, 150, 153, 10}, "Use Memoleaf Notes List", "Memoleaf Notizen-Liste"},
         {109,
          WC_BUTTON,
          check,
          {162, 140, 153, 10},
          "Show notes in OS/2 Window List",
          "Notizen in der OS/2-Fensterliste"},
         {111, WC_BUTTON, check, {162, 130, 153, 10}, "Change titlebar text", "Titeltext veränderlich"},
         {118,
          WC_BUTTON,
          check,
          {162, 120, 153, 10},
          "First line is headline",
          "Erste Zeile enthält Überschrift"},
         {110,
          WC_BUTTON,
          check,
          {162, 110, 153, 10},
          "Store notes text in INI file",
          "Notizen-Inhalt in INI-Datei speich."},
         {112,
          WC_STATIC,
          group,
          {5, 68, 145, 33},
          "Drop preferred border color here",
          "Rahmenfarbe hier ablegen"},
         {114, WC_BUTTON, check, {10, 83, 133, 10}, "Use this color", "Rahmenfarbe benutzen"},
         {115,
          WC_STATIC,
          group,
          {156, 68, 160, 33},
          "Move notes without titlebar",
          "Notizen ohne Titelleiste bewegen"},
         {116, WC_BUTTON, check, {161, 81, 148, 10}, "Mouse button 2", "Maustaste 2"},
         {117, WC_BUTTON, check, {161, 71, 148, 10}, "Mouse button 2 on frame", "Maustaste 2 auf dem Rahmen"},
         {113, WC_STATIC, SS_TEXT | DT_BOTTOM | WS_GROUP, {10, 71, 133, 13}, "", ""},
         {119, WC_STATIC, group, {5, 23, 145, 43}, "Closing Notes Confirmation", "Notiz Schließen"},
         {120, WC_BUTTON, radio, {10, 46, 137, 10}, "Always", "Immer nachfragen"},
         {121, WC_BUTTON, radio, {10, 36, 137, 10}, "When note is not empty", "Nachfragen wenn nicht leer"},
         {122, WC_BUTTON, radio, {10, 26, 137, 10}, "Never", "Nicht nachfragen"},
         {123,
          WC_STATIC,
          group,
          {156, 23, 160, 43},
          "Closing Last Note Behavior",
          "Letzte Notiz geschlossen"},
         {124, WC_BUTTON, radio, {161, 46, 137, 10}, "Ask user", "Benutzer fragen"},
         {125, WC_BUTTON, radio, {161, 36, 137, 10}, "Close Memoleaf", "Memoleaf beenden"},
         {126, WC_BUTTON, radio, {161, 26, 137, 10}, "Create one empty note", "Leere Notiz erzeugen"},
         {128,
          WC_BUTTON,
          check,
          {156, 5, 160, 10},
          "Start Memoleaf when I log in",
          "Memoleaf bei der Anmeldung starten"},
     },
     {}},
    {200,
     {12, 15, 242, 115},
     "Print Notes",
     "Notizen ausdrucken",
     {
         {201, WC_LISTBOX, LS_MULTIPLESEL | LS_HORZSCROLL | WS_TABSTOP, {4, 29, 233, 68}, "", ""},
         {202,
          WC_STATIC,
          SS_TEXT | WS_GROUP,
          {4, 99, 168, 8},
          "Select notes to print",
          "Notizen auswählen",
          Rect{3, 98, 168, 8}},
         {203, WC_ENTRYFIELD, ES_AUTOSCROLL | ES_MARGIN | WS_TABSTOP, {150, 10, 87, 8}, "", ""},
         {204, WC_STATIC, SS_TEXT | DT_RIGHT | WS_GROUP, {92, 10, 54, 8}, "File to print to", "Zieldatei"},
         {1, WC_BUTTON, push, {3, 7, 40, 14}, "~Ok", "~Ok"},
         {2, WC_BUTTON, push, {48, 7, 40, 14}, "~Cancel", "~Abbruch"},
         {207, WC_BUTTON, push, {210, 99, 30, 8}, "None", "Keine", Rect{210, 98, 30, 8}, true},
         {205, WC_BUTTON, push, {178, 99, 30, 8}, "All", "Alle", Rect{177, 98, 30, 8}, true},
     },
     {201, 203, 204, 1, 2, 202, 207, 205}},
    {300,
     {6, 6, 252, 70},
     "Find a Note",
     "Notiz suchen",
     {
         {301, WC_STATIC, SS_TEXT | WS_GROUP, {6, 54, 45, 8}, "Find text:", "Suchtext:"},
         {302, WC_ENTRYFIELD, ES_AUTOSCROLL | ES_MARGIN | WS_TABSTOP, {55, 56, 188, 8}, "", ""},
         {303, WC_BUTTON, check, {6, 37, 181, 10}, "~Search all Notes", "~Alle Notizen durchsuchen"},
         {306, WC_BUTTON, check, {6, 27, 181, 10}, "~Ignore Case", "~Groß-/Kleinschreibung nicht beachten"},
         {304, WC_BUTTON, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP, {6, 7, 62, 14}, "~Find", "~Suchen"},
         {305, WC_BUTTON, push, {70, 7, 64, 14}, "Find ~Next", "~Weitersuchen"},
         {307, WC_BUTTON, push, {136, 7, 58, 14}, "Find ~All", "Alle ~zeigen"},
         {2, WC_BUTTON, push, {196, 7, 52, 14}, "~Dismiss", "S~chließen"},
     },
     {}},
    {700,
     {10, 10, 280, 140},
     "Recently Deleted",
     "Zuletzt gelöscht",
     {
         {701, WC_LISTBOX, LS_HORZSCROLL | WS_TABSTOP, {4, 26, 272, 110}, "", ""},
         {702,
          WC_BUTTON,
          BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP,
          {4, 6, 72, 14},
          "~Restore",
          "~Wiederherstellen"},
         {2, WC_BUTTON, push, {80, 6, 72, 14}, "~Close", "~Schließen"},
     },
     {}},
    {710,
     {10, 10, 232, 66},
     "Remind Me",
     "Erinnern",
     {
         {711,
          WC_STATIC,
          SS_TEXT | DT_RIGHT | WS_GROUP,
          {4, 48, 100, 8},
          "Date (YYYY-MM-DD):",
          "Datum (JJJJ-MM-TT):"},
         {712, WC_ENTRYFIELD, ES_AUTOSCROLL | ES_MARGIN | WS_TABSTOP, {110, 48, 60, 8}, "", ""},
         {713,
          WC_STATIC,
          SS_TEXT | DT_RIGHT | WS_GROUP,
          {4, 32, 100, 8},
          "Time (HH:MM):",
          "Uhrzeit (HH:MM):"},
         {714, WC_ENTRYFIELD, ES_AUTOSCROLL | ES_MARGIN | WS_TABSTOP, {110, 32, 36, 8}, "", ""},
         {1, WC_BUTTON, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP, {4, 6, 72, 14}, "~Set", "~Setzen"},
         {715, WC_BUTTON, push, {80, 6, 72, 14}, "~Remove", "~Entfernen"},
         {2, WC_BUTTON, push, {156, 6, 72, 14}, "~Cancel", "~Abbrechen"},
     },
     {}},
};

// --- Building the expected forms ---------------------------------------------------------------

std::vector<MenuItemTemplate> expectedItems(const std::vector<MenuRow>& rows, Language language) {
    // Holds the top level only; items of depth 1 go into the submenu of the entry added last.
    std::vector<MenuItemTemplate> items;
    for (const MenuRow& row : rows) {
        // A fresh item for each row, so the disabled attribute of a separator does not carry over
        // to the next one.
        MenuItemTemplate item;
        item.id = row.id;
        // Picks the column without a fallback to English, unlike pick in the fixture, so German
        // may only be asked for rows that have a German text.
        item.text = language == Language::English ? row.english : row.german;
        switch (row.kind) {
        case Kind::Item: item.style = MIS_TEXT; break;
        case Kind::Submenu: item.style = MIS_SUBMENU | MIS_TEXT; break;
        // A separator has to be disabled as well as styled as one, and it has no MIS_TEXT.
        case Kind::Separator:
            item.style = MIS_SEPARATOR;
            item.attribute = MIA_DISABLED;
            break;
        }
        // A row of depth 1 belongs to the last top-level item: 14 and 15 follow the row of item 8
        // and land in its submenu. The first row must therefore have depth 0, as back() on an
        // empty vector is undefined. The reference is taken anew for each row, because push_back
        // may move the items.
        auto& level = row.depth == 0 ? items : items.back().submenu;
        level.push_back(item);
    }
    return items;
}

// The template takes the length from the array type. The result is a copy, so callers can insert
// rows or change depths while the constant tables stay as they are.
template <std::size_t N>
std::vector<MenuRow> rowsOf(const MenuRow (&rows)[N]) {
    return {rows, rows + N};
}

std::vector<MenuRow> withMoveWindow() {
    auto rows = rowsOf(noteMenu);
    // Three rows stand before it, 1, 11 and 2, so the new row goes in front of the first
    // separator.
    rows.insert(rows.begin() + 3, moveWindowItem); // after item 2
    return rows;
}

// Menu 3 is the product submenu standing alone, so its rows are taken from noteMenu and not listed
// twice.
std::vector<MenuRow> productSubmenu() {
    std::vector<MenuRow> rows;
    // By value, since the depth is changed below and the table is constant.
    for (MenuRow row : noteMenu) {
        // Two submenus have rows of depth 1. Leaving out 14 and 15, the cascade under item 8,
        // keeps 6, 20, 16, 5, the separator and 3.
        if (row.depth == 1 && row.id != 14 && row.id != 15) {
            // Lifted to the top level: with depth 1 expectedItems would look for a parent that is
            // not there.
            row.depth = 0;
            rows.push_back(row);
        }
    }
    return rows;
}

// The rows keep depth 1, so a caller that wants them as a menu of their own has to lift them
// first.
std::vector<MenuRow> hideAllCascade() {
    return {noteMenu[8], noteMenu[9]};
}

// Maps a menu id to its rows. The language matters only for the notes list menu, whose English and
// German forms differ in more than their texts.
std::vector<MenuRow> expectedMenuRows(USHORT id, Language language) {
    switch (id) {
    case 1: return rowsOf(noteMenu);
    case 2: return withMoveWindow();
    case 3: {
        auto rows = productSubmenu();
        // Guards the filter: a new depth 1 row in noteMenu would slip into this menu unnoticed,
        // and the count reports it here.
        EXPECT_EQ(rows.size(), 6u);
        return rows;
    }
    // Menu 4 is the Hide All cascade loaded by itself, with its two items at depth 0.
    case 4: {
        auto rows = hideAllCascade();
        for (auto& r : rows)
            r.depth = 0;
        return rows;
    }
    // Reached for menu 10, the last of the ids the test asks for; any other id would be given the
    // notes list rows as well.
    default: {
        if (language == Language::English) return rowsOf(englishListMenu);
        auto rows = rowsOf(noteMenu);
        // German has the rows of noteMenu, key names included, plus the trash. The place was
        // counted in the unchanged table, so any further insertion has to come after this one.
        rows.insert(rows.begin() + TrashItemPlace, trashItem);
        return rows;
    }
    }
}

// Compares two levels of items and calls itself for each submenu. The default argument is
// evaluated where the function is called, so a failure can be traced to the calling test, and the
// recursion passes that place on instead of its own.
void expectMenuItems(const std::vector<MenuItemTemplate>& actual,
                     const std::vector<MenuItemTemplate>& expected,
                     const std::source_location where = std::source_location::current()) {
    const CalledFrom trace(where);
    // Ends this call when the counts differ, since the loop indexes both vectors. It leaves only
    // this function, so the calling test goes on with its next menu.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("item " + std::to_string(i) + " \"" + expected[i].text + "\"");
        EXPECT_EQ(actual[i].id, expected[i].id);
        EXPECT_EQ(actual[i].text, expected[i].text);
        EXPECT_EQ(actual[i].style, expected[i].style);
        EXPECT_EQ(actual[i].attribute, expected[i].attribute);
        // Called for plain items too: both submenus are then empty, the sizes agree at 0 and the
        // recursion ends. A submenu found where none is expected fails on its size.
        expectMenuItems(actual[i].submenu, expected[i].submenu, where);
    }
}

// Becomes the last part of the test names, so it may hold only letters, digits and underscores, as
// GoogleTest demands.
std::string moduleDescription(Language language) {
    return language == Language::English ? "English" : "German";
}

// Its parameter is the language, and the module handle follows from it: NULLHANDLE for English,
// the loaded library for German. Tests pass module_ to the lookups and read the expected texts
// with GetParam or pick.
class ResourceTables : public ::testing::TestWithParam<Language> {
protected:
    void SetUp() override {
        if (GetParam() == Language::German) {
            module_ = WinLoadLibrary(NULLHANDLE, MEMOLEAF_GERMAN_IMAGE);
            // A fatal failure in SetUp keeps the test body from running. Otherwise the handle
            // would stay NULLHANDLE and the German expectations would be compared with the English
            // set.
            ASSERT_NE(module_, NULLHANDLE) << "cannot load " << MEMOLEAF_GERMAN_IMAGE;
        }
    }
    // Also runs for English, where the handle is NULLHANDLE; the result is ignored, so no branch
    // is needed.
    void TearDown() override { WinDeleteLibrary(NULLHANDLE, module_); }

    // A null German text falls back to the English one, as with the sample text of control 102. An
    // empty German text does not: it is expected as it is.
    const char* pick(const char* english, const char* german) const {
        return GetParam() == Language::English || german == nullptr ? english : german;
    }

    HMODULE module_ = NULLHANDLE;
};

TEST_P(ResourceTables, StringTableHasEveryEntryAndNoOther) {
    // Collects the ids that were found, so the scan below can tell the gaps from the entries.
    std::set<USHORT> listed;
    for (const StringRow& row : strings) {
        SCOPED_TRACE("string " + std::to_string(row.id));
        const std::string* text = ResFindString(module_, row.id);
        // Fatal, because the next line reads through the pointer.
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(*text, pick(row.english, row.german));
        listed.insert(row.id);
    }
    // The counter is wider than the ids on purpose: a USHORT would wrap from 65535 to 0 and the
    // loop would never end.
    for (ULONG id = 0; id <= 0xFFFF; ++id) {
        if (!listed.count(static_cast<USHORT>(id))) {
            EXPECT_EQ(ResFindString(module_, id), nullptr) << "unexpected string " << id;
        }
    }
}

TEST_P(ResourceTables, AcceleratorTablesMatchEntryByEntry) {
    // The fatal checks return from the lambda only, so a faulty first table does not keep the
    // second from being checked.
    auto expectTable = [&](ULONG id, const std::vector<AcceleratorEntry>& expected) {
        SCOPED_TRACE("accelerator table " + std::to_string(id));
        const AcceleratorTableTemplate* table = ResFindAccelTable(module_, id);
        ASSERT_NE(table, nullptr);
        // Both tables are indexed together below, so their lengths must agree first. This also
        // catches an entry too many.
        ASSERT_EQ(table->entries.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(table->entries[i].key, expected[i].key) << "entry " << i;
            EXPECT_EQ(table->entries[i].flags, expected[i].flags) << "entry " << i;
            EXPECT_EQ(table->entries[i].command, expected[i].command) << "entry " << i;
        }
    };
    // 11000 is the table for note windows and 12000 the shorter one for the notes list; neither
    // differs between the languages.
    expectTable(11000, {std::begin(noteKeys), std::end(noteKeys)});
    expectTable(12000, {std::begin(listKeys), std::end(listKeys)});
}

TEST_P(ResourceTables, MenusMatchItemByItem) {
    // The ids for which expectedMenuRows has rows; that no other menu exists is left to
    // NoResourceBeyondTheListedOnes.
    for (USHORT id : {1, 2, 3, 4, 10}) {
        SCOPED_TRACE("menu " + std::to_string(id));
        const MenuTemplate* menu = ResFindMenu(module_, id);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->style, 0u);
        // The language goes in twice: the inner call chooses the rows, the outer one the text
        // column. Both must be the same, or the English list rows would be read for their null
        // German texts.
        expectMenuItems(menu->items, expectedItems(expectedMenuRows(id, GetParam()), GetParam()));
    }
}

TEST_P(ResourceTables, DialogsMatchControlByControlInTabOrder) {
    for (const DialogRow& want : dialogs) {
        SCOPED_TRACE("dialog " + std::to_string(want.id));
        const DialogTemplate* dialog = ResFindDialog(module_, want.id);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->title, pick(want.english, want.german));
        EXPECT_EQ(dialog->style, WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER);
        EXPECT_EQ(dialog->frameFlags, FCF_TITLEBAR | FCF_SYSMENU);
        // The four numbers are compared as vectors, so a failure prints both rectangles whole.
        EXPECT_EQ((std::vector<SHORT>{dialog->x, dialog->y, dialog->cx, dialog->cy}),
                  (std::vector<SHORT>{want.position.x, want.position.y, want.position.cx, want.position.cy}));
        EXPECT_TRUE(dialog->presParams.empty());

        std::vector<USHORT> order;
        bool german = GetParam() == Language::German;
        // An empty German order means that the controls come as in English, which holds for every
        // dialog but 200.
        if (german && !want.germanOrder.empty()) {
            order = want.germanOrder;
        } else {
            for (const ControlRow& row : want.controls)
                order.push_back(row.id);
        }
        // Must hold before the loop, which reads an item for each place in the order.
        ASSERT_EQ(dialog->items.size(), order.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            // The order gives only ids, so the row is searched for by id. Each id in it has to
            // occur in the controls, since the result is dereferenced without a check for the end.
            const ControlRow& row = *std::find_if(want.controls.begin(), want.controls.end(),
                                                  [&](const ControlRow& r) { return r.id == order[i]; });
            // Taken by place, not by id: a control at the wrong place fails here even if the
            // dialog has it elsewhere.
            const DialogItemTemplate& item = dialog->items[i];
            SCOPED_TRACE("control " + std::to_string(row.id) + " at place " + std::to_string(i));
            // In dialog 200 control 202 is expected at {4, 99} in English and at {3, 98} in
            // German; control 203 has no German rectangle and keeps {150, 10} in both.
            Rect at = german && row.germanPosition ? *row.germanPosition : row.position;
            EXPECT_EQ(item.id, row.id);
            EXPECT_EQ(item.className, row.className);
            // Adds the bit that the table leaves out, so a control that is not visible fails.
            EXPECT_EQ(item.style, row.style | WS_VISIBLE);
            EXPECT_EQ((std::vector<SHORT>{item.x, item.y, item.cx, item.cy}),
                      (std::vector<SHORT>{at.x, at.y, at.cx, at.cy}));
            EXPECT_EQ(item.text, pick(row.english, row.german));
            if (row.helvFont) {
                ASSERT_EQ(item.presParams.size(), 1u);
                EXPECT_EQ(item.presParams[0].id, PP_FONTNAMESIZE);
                // The value is the font name as a C string, so the closing zero byte belongs to
                // it: seven bytes for "8.Helv".
                EXPECT_EQ(item.presParams[0].value, (std::vector<BYTE>{'8', '.', 'H', 'e', 'l', 'v', 0}));
            } else {
                EXPECT_TRUE(item.presParams.empty());
            }
        }
    }
}

TEST_P(ResourceTables, NoResourceBeyondTheListedOnes) {
    // The other tests look up what they know; this one asks for every 16-bit id and collects the
    // hits, so a resource that was added without a row shows up as an extra number.
    std::set<ULONG> menus, dialogIds, accels, icons;
    for (ULONG id = 0; id <= 0xFFFF; ++id) {
        if (ResFindMenu(module_, id)) menus.insert(id);
        if (ResFindDialog(module_, id)) dialogIds.insert(id);
        if (ResFindAccelTable(module_, id)) accels.insert(id);
        if (ResFindIcon(module_, id)) icons.insert(id);
    }
    // Compared as whole sets, so missing ids and surplus ones are both reported in one failure.
    EXPECT_EQ(menus, (std::set<ULONG>{1, 2, 3, 4, 10}));
    EXPECT_EQ(dialogIds, (std::set<ULONG>{100, 200, 300, 700, 710}));
    EXPECT_EQ(accels, (std::set<ULONG>{11000, 12000}));
    EXPECT_EQ(icons, (std::set<ULONG>{11000, 12000}));
}

// Both icon ids hold one picture, in 32 and 40 pels, each with a mask and at most 16 colours.
TEST_P(ResourceTables, BothIconsAreTheSameMaskedPictureInTwoSizes) {
    const IconTemplate* notes = ResFindIcon(module_, 11000);
    const IconTemplate* list = ResFindIcon(module_, 12000);
    // Fatal, as both pointers are read from here on.
    ASSERT_TRUE(notes && list);
    // With equal images it is enough to examine those of the first icon below.
    EXPECT_EQ(notes->images, list->images);
    // Fixes the number before the loop indexes the images; the smaller size is expected first.
    ASSERT_EQ(notes->images.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const IconImage& image = notes->images[i];
        // Sets the hot spot as well: the middle of the picture, 16 for 32 pels and 20 for 40.
        USHORT side = i == 0 ? 32 : 40;
        SCOPED_TRACE("image of " + std::to_string(side) + " pels");
        EXPECT_EQ(image.width, side);
        EXPECT_EQ(image.height, side);
        EXPECT_EQ(image.hotX, side / 2);
        EXPECT_EQ(image.hotY, side / 2);
        // A set, so its size is the number of different colours and not of pels.
        std::set<std::uint32_t> opaque;
        std::size_t transparent = 0;
        for (std::uint32_t pel : image.argb) {
            // Only a pel that is zero in all four bytes counts as transparent. Opaque black has
            // its alpha byte set and is counted as a colour.
            if (pel == 0)
                ++transparent;
            else
                opaque.insert(pel);
        }
        EXPECT_GT(transparent, 0u);
        // More than one colour, so a picture filled with a single one does not pass.
        EXPECT_GT(opaque.size(), 1u);
        EXPECT_LE(opaque.size(), 16u);
        EXPECT_EQ(image.argb[0], 0u) << "the corner is outside the note";
        // The pels are stored row by row, so the middle one is at 16 * 32 + 16 = 528 in the small
        // image and at 20 * 40 + 20 = 820 in the large one. The top byte is alpha, and 0xFF there
        // means fully opaque.
        EXPECT_EQ(image.argb[(side / 2) * side + side / 2] >> 24, 0xFFu) << "the middle is the note";
    }
}

// Runs every TEST_P above once per language. The last argument turns the parameter into a readable
// suffix, so a failing test ends in English or German and not in a number.
INSTANTIATE_TEST_SUITE_P(BothLanguages, ResourceTables,
                         ::testing::Values(Language::English, Language::German),
                         [](const auto& info) { return moduleDescription(info.param); });

// A plain test without the fixture, because it needs both sets at once while the fixture holds the
// module of one language.
TEST(ResourceTables, TheIconIsTheSameInBothLanguages) {
    HMODULE german = WinLoadLibrary(NULLHANDLE, MEMOLEAF_GERMAN_IMAGE);
    ASSERT_NE(german, NULLHANDLE);
    // Checked before the comparison, which reads through both results.
    ASSERT_TRUE(ResFindIcon(german, 11000) && ResFindIcon(NULLHANDLE, 11000));
    EXPECT_EQ(ResFindIcon(german, 11000)->images, ResFindIcon(NULLHANDLE, 11000)->images);
    // Comes after the comparison, since the German icon is read from the loaded library.
    WinDeleteLibrary(NULLHANDLE, german);
}

} // namespace
