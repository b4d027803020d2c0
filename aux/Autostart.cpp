#include "aux/Autostart.h"

#include "control/ProgramPlace.h"
#include "core/Globals.h"
#include "platform/dos/Dos.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// A word of an Exec line: quoted when it holds a character the launcher's split reserves, with
// the characters that stay special inside quotes escaped; then escaped as a string value (a
// backslash doubled) and '%' kept from meaning a field code.
std::string execWord(std::string_view word) {
    const bool plain = word.find_first_of(" \t\"'\\><~|&;$*?#()`") == std::string_view::npos;
    std::string quoted;
    if (!plain) quoted += '"';
    for (const char c : word) {
        if (!plain && (c == '"' || c == '`' || c == '$' || c == '\\')) quoted += '\\';
        quoted += c;
    }
    if (!plain) quoted += '"';
    std::string value;
    for (const char c : quoted) {
        if (c == '\\') value += '\\';
        if (c == '%') value += '%';
        value += c;
    }
    return value;
}

std::string executable() {
    char path[4096] = {};
    DosQueryExecutablePath(sizeof path, path);
    return path;
}

// The directory as --dir must name it: none when the executable keeps these notes by itself.
std::string ownDirectory() {
    const ProgramPlace usual = ThisProgramPlace({});
    return usual.directory == ProgramDirectory ? std::string() : ProgramDirectory;
}

std::string thisEntry() {
    return AutostartEntry(executable(), ownDirectory());
}

std::string thisPath() {
    return AutostartPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

std::string problem(const std::string& path, const std::error_code& error) {
    return path + ": " + error.message();
}

// Written beside the entry and renamed over it: a login never finds half an entry.
std::string writeEntry(const std::string& path, const std::string& entry) {
    std::error_code error;
    fs::create_directories(fs::path(path).parent_path(), error);
    if (error) return problem(path, error);
    const std::string temporary = path + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << entry;
        out.flush();
        if (!out) return path + ": cannot be written";
    }
    fs::rename(temporary, path, error);
    if (error) {
        fs::remove(temporary);
        return problem(path, error);
    }
    return {};
}

} // namespace

std::string AutostartPath(const char* configHome, const char* home) {
    if (configHome && configHome[0] == '/')
        return (fs::path(configHome) / "autostart/memoleaf.desktop").string();
    if (home && home[0] == '/') return (fs::path(home) / ".config/autostart/memoleaf.desktop").string();
    return {};
}

std::string AutostartEntry(std::string_view executable, std::string_view programDirectory) {
    std::string exec = execWord(executable);
    if (!programDirectory.empty()) exec += " --dir " + execWord(programDirectory);
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Memoleaf\n"
           "Comment=Sticky notes, started at login by Memoleaf's Settings\n"
           "Exec=" +
           exec +
           "\n"
           "Icon=memoleaf\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

bool AutostartStartsThisCopy() {
    const std::string path = thisPath();
    if (path.empty()) return false;
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return in && text.str() == thisEntry();
}

std::string SetAutostart(bool on) {
    const std::string path = thisPath();
    if (path.empty()) return "neither XDG_CONFIG_HOME nor HOME names a directory";
    if (on) return writeEntry(path, thisEntry());
    std::error_code error;
    fs::remove(path, error);
    return error ? problem(path, error) : std::string();
}
