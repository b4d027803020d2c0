// Start at login: the desktop's autostart entry ($XDG_CONFIG_HOME/autostart/memoleaf.desktop,
// ~/.config/autostart/ without it), which names the copy that wrote it: its executable, and its
// notes' directory where that is not the one the executable keeps by itself.
#pragma once

#include <string>
#include <string_view>

// Where the entry lives; empty when neither XDG_CONFIG_HOME nor HOME names a directory.
std::string AutostartPath(const char* configHome, const char* home);

// The entry that starts the executable on the notes of programDirectory (empty: its own).
std::string AutostartEntry(std::string_view executable, std::string_view programDirectory);

// For this process: whether the entry exists and starts this copy on these notes.
bool AutostartStartsThisCopy();
// Writes or removes the entry; the problem, or empty.
std::string SetAutostart(bool on);
