/*
 * Decides which directory holds the notes and which language library goes with it.
 * ThisProgramPlace and ThisLanguageLibrary gather the executable path and what else they need from
 * this process, then pass it as arguments to DecideProgramPlace and LanguageLibraryPath, which
 * hold the rules. MakeProgramDirectory is a separate step that takes the directory so decided. The
 * directory must keep its trailing slash throughout, since file names are appended to it directly.
 */
#include "control/ProgramPlace.h"

#include "platform/dos/Dos.h"
#include "protocol/ControlBlock.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view InstalledPrefix = "/usr/";

std::string withSlash(std::string path) {
    if (!path.ends_with('/')) path += '/';
    return path;
}

// Absolute, without "." and "..", and through the links that exist: two spellings of one
// directory must give one control block.
std::string settled(const fs::path& path, std::string_view current) {
    // With current "/home/u/x", the path "../n" becomes "/home/u/x/../n" and then "/home/u/n": the
    // dots are removed as text, before links are followed. A directory that does not exist yet is
    // accepted too; only its existing leading part is resolved. On an error the path stays
    // absolute, with its links unresolved.
    fs::path absolute = path.is_absolute() ? path : fs::path(current) / path;
    std::error_code error;
    fs::path real = fs::weakly_canonical(absolute.lexically_normal(), error);
    return withSlash((error ? absolute.lexically_normal() : real).string());
}

bool usable(const char* value) {
    // Only an absolute path counts, as the base directory rules say.
    return value && value[0] == '/';
}

// A relative XDG_DATA_HOME counts as unset, so HOME is tried next.
ProgramPlace dataDirectory(const ProgramPlaceInputs& in) {
    if (usable(in.dataHome)) return {settled(fs::path(in.dataHome) / "memoleaf", in.current), {}};
    if (usable(in.home)) return {settled(fs::path(in.home) / ".local/share/memoleaf", in.current), {}};
    return {{}, "neither XDG_DATA_HOME nor HOME names a directory for the notes; name one with --dir DIR"};
}

} // namespace

bool IsInstalledExecutable(std::string_view executable) {
    return executable.starts_with(InstalledPrefix);
}

ProgramPlace DecideProgramPlace(const ProgramPlaceInputs& in) {
    if (!in.dirOption.empty()) {
        if (!in.dirOption.starts_with('/') && in.current.empty())
            return {{}, "the current directory is unknown, so --dir needs an absolute directory"};
        return {settled(fs::path(in.dirOption), in.current), {}};
    }
    if (IsInstalledExecutable(in.executable)) return dataDirectory(in);
    return {ProgramDirectoryOf(in.executable), {}};
}

ProgramPlace ThisProgramPlace(std::string_view dirOption) {
    char path[4096] = {};
    DosQueryExecutablePath(sizeof path, path);
    char current[4096] = {};
    // A failed getcwd is passed on as an empty string, which matters only for a relative --dir.
    const bool haveCurrent = getcwd(current, sizeof current) != nullptr;
    return DecideProgramPlace(
        {path, dirOption, haveCurrent ? current : "", std::getenv("XDG_DATA_HOME"), std::getenv("HOME")});
}

std::string MakeProgramDirectory(const std::string& directory) {
    std::error_code error;
    if (fs::is_directory(directory, error)) return {};
    // The trailing slash makes parent_path give the directory itself: "/home/u/n/" gives
    // "/home/u/n". Without the slash it would give "/home/u".
    const fs::path target = fs::path(directory).parent_path();
    // The parents as the system makes them; the notes' own directory for the user alone.
    fs::create_directories(target.parent_path(), error);
    // EEXIST is no failure here, as another process may have made the directory since the check
    // above. The check below catches a plain file of that name.
    if (!error && mkdir(target.c_str(), 0700) != 0 && errno != EEXIST)
        error.assign(errno, std::generic_category());
    if (error || !fs::is_directory(target)) {
        const std::string why = error ? error.message() : std::string("it is not a directory");
        return "cannot make the notes' directory " + directory + ": " + why;
    }
    return {};
}

std::string LanguageLibraryPath(std::string_view programDirectory, std::string_view executable,
                                bool ownLibraryExists, std::string_view messagesLocale) {
    const std::string own = std::string(programDirectory) + "MEMOLEAF.DLL";
    // "de", "de_DE.UTF-8" and "de@euro" count as German; "den" does not, because its third
    // character is not a separator.
    const bool german = messagesLocale.starts_with("de") &&
                        (messagesLocale.size() == 2 || std::strchr("_.@", messagesLocale[2]));
    if (ownLibraryExists || !german || !IsInstalledExecutable(executable)) return own;
    // <prefix>/bin/memoleaf: the library lies in <prefix>/share/memoleaf/.
    const fs::path prefix = fs::path(executable).parent_path().parent_path();
    return (prefix / "share/memoleaf/MEMOLEAF.DLL").string();
}

std::string MessagesLocale() {
    // The first variable that is not empty decides; one set to an empty string is passed over like
    // an unset one.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(name); value && *value) return value;
    return {};
}

std::string ThisLanguageLibrary(std::string_view programDirectory) {
    char path[4096] = {};
    DosQueryExecutablePath(sizeof path, path);
    std::error_code error;
    const bool own = fs::exists(std::string(programDirectory) + "MEMOLEAF.DLL", error);
    return LanguageLibraryPath(programDirectory, path, own, MessagesLocale());
}
