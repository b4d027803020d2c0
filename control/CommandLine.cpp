/*
 * Turns the argument words of memoleaf and leafctl into option records and builds both usage
 * texts. Both parsers recognise the directory option through dirValue, which moves the caller's
 * index past the words it took. Nothing here prints or exits: a bad option comes back as text in
 * the record's problem field, which the caller has to check.
 */
#include "control/CommandLine.h"

#include <optional>

namespace {

constexpr std::string_view DirOption = "--dir";

// "--dir DIR" or "--dir=DIR" at args[i]: the directory, with i moved past it; nullopt when args[i]
// is another word. An empty directory comes back as such, for the caller to refuse.
std::optional<std::string> dirValue(std::span<const std::string> args, std::size_t& i) {
    // Bound to the element, not to the index, so it still names the option word after i has moved
    // on.
    const std::string& arg = args[i];
    if (arg == DirOption) {
        ++i;
        // The next word is taken whatever it looks like: "--dir --help" names a directory
        // "--help". With "--dir" as the last word, i stops at args.size() and the result is empty.
        return i < args.size() ? args[i++] : std::string();
    }
    // The "=" belongs to the prefix, so "--directory" is not mistaken for the option. "--dir=a"
    // gives "a"; "--dir=" gives an empty string, as substr may start at the very end.
    if (arg.starts_with(std::string(DirOption) + "=")) {
        ++i;
        return arg.substr(DirOption.size() + 1);
    }
    return std::nullopt;
}

} // namespace

MemoleafOptions ParseMemoleafOptions(std::span<const std::string> args) {
    MemoleafOptions options;
    // The header has no increment because each pass consumes one or two words itself. The first
    // problem ends the loop, so the message names the earliest bad word; of several directories
    // the last wins.
    for (std::size_t i = 0; i < args.size() && options.problem.empty();) {
        // Tests whether the option was there, not whether its text is empty; an empty directory
        // must get in here to be refused.
        if (auto dir = dirValue(args, i)) {
            options.dir = *dir;
            if (dir->empty()) options.problem = "--dir needs a directory";
            continue;
        }
        const std::string& arg = args[i++];
        if (arg == "--show-all")
            options.showAll = true;
        else if (arg == "--notes-list")
            options.notesList = true;
        else if (arg == "--help" || arg == "-h")
            options.help = true;
        else
            options.problem = "unknown option " + arg;
    }
    return options;
}

std::string MemoleafUsage() {
    return "Usage: memoleaf [--dir DIR] [--show-all] [--notes-list]\n"
           "Starts the note manager, or reaches the one that runs for the same notes:\n"
           "  (no option)    a running memoleaf opens a new note\n"
           "  --show-all     shows every note\n"
           "  --notes-list   opens the notes list\n"
           "  --dir DIR      the notes in DIR instead of the usual place (beside the program;\n"
           "                 for an installed copy $XDG_DATA_HOME/memoleaf, ~/.local/share/memoleaf)\n"
           "See memoleaf(1) and leafctl(1).\n";
}

LeafctlOptions SplitLeafctlOptions(std::span<const std::string> args) {
    LeafctlOptions options;
    std::size_t i = 0;
    // Stops at the first word that is not the directory option: "--dir a SHOW 3" gives dir "a" and
    // words SHOW, 3. A "--dir" after the command word stays among the words.
    while (i < args.size()) {
        const auto dir = dirValue(args, i);
        if (!dir) break;
        options.dir = *dir;
        if (dir->empty()) options.problem = "--dir needs a directory";
    }
    options.words.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
    return options;
}

bool WantsLeafctlUsage(std::span<const std::string> words) {
    // The empty test must come first, as it guards words[0].
    return words.empty() || words[0] == "--help" || words[0] == "-h";
}

std::string LeafctlUsage(std::string_view programDirectory) {
    std::string usage =
        "Usage: leafctl [--dir DIR] COMMAND [NOTE [TEXT1 [TEXT2]]]\n"
        "Sends one request to the running memoleaf and exits with its result (the system keeps the\n"
        "low 8 bits; commands that yield a value also print it whole on standard output).\n"
        "  CREATE [NOTE]          a hidden new note, numbered NOTE or the lowest free; its number\n"
        "  DELETE NOTE            deletes the note (never the last one); its number, else 0\n"
        "  SHOW NOTE              shows the note on top with the focus\n"
        "  DISPLAY NOTE           shows the note at the bottom\n"
        "  HIDE NOTE              hides the note\n"
        "  CENTER NOTE            moves the note to the centre of the desktop\n"
        "  SETPOSX|SETPOSY NOTE N, SETPOSXY NOTE X Y\n"
        "                         moves the note (pels from the lower left corner)\n"
        "  SETSIZEX|SETSIZEY NOTE N, SETSIZEXY NOTE W H\n"
        "                         sizes the note\n"
        "  GETPOSX|GETPOSY|GETSIZEX|GETSIZEY NOTE\n"
        "                         the note's place or size\n"
        "  GETDESKTOPX, GETDESKTOPY\n"
        "                         the desktop's width or height\n"
        "  EXIST NOTE             the note's number when it exists, else 0\n"
        "  LOAD NOTE FILE         puts the file's text at the note's beginning; its number\n"
        "  APPENDTEXT NOTE TEXT   appends the text (at most 255 bytes); its number\n"
        "  EMPTY NOTE             deletes the note's text; its number\n"
        "  NOOP                   does nothing\n"
        "  EXIT                   ends memoleaf\n"
        "  WAIT                   waits until memoleaf runs\n"
        "  --dir DIR              talks to the memoleaf of the notes in DIR\n"
        "This leafctl talks to the memoleaf of ";
    // Completes the sentence the literal above leaves open.
    usage += programDirectory.empty() ? std::string_view("the current directory") : programDirectory;
    usage += "\nSee leafctl(1).\n";
    return usage;
}
